// What the tests of online play between runner processes share: free ports, a runner playing a script in a
// process of its own, what it prints, and a raw client of its game port on the loopback.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace online {

// Whether a runner's resident memory says what it holds. Under the race detector it also holds the detector's
// shadow of every byte the VM's copies touch, which grows with the traffic: memory is judged in the other
// builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsJudged = false;
#else
constexpr bool kResidentMemoryIsJudged = true;
#endif

using Clock = std::chrono::steady_clock;

// A port for a runner to bind (type: SOCK_STREAM or SOCK_DGRAM): free now, and below the range the system
// hands out to sockets that bind no port of their own, so no other program's passing socket takes it before
// the runner binds it.
int freePort(int type);

// 16 random hexadecimal digits, the shape of a runner's id and of its tokens.
std::string randomHex();

// The runners of one test look for each other in a quick-play group of their own: another test's runners
// on this machine, even on the same discovery port, never pair with them.
std::vector<std::string> hostArgs(int discovery);

// One runner process playing a script, its output in files of its own folder.
class RunnerProcess {
public:
    RunnerProcess(const std::string& name, const std::string& script, const std::vector<std::string>& args);
    ~RunnerProcess();
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    // The exit status, or -1 when it did not end in time (it is killed then).
    int wait(double seconds);
    void signal(int number);
    pid_t pid() const { return pid_; }

    std::vector<std::string> lines() const;
    // Waits until the output has a line starting with `prefix` after `skip` such lines; returns it.
    std::string waitForLine(const std::string& prefix, double seconds, size_t skip = 0) const;
    // Waits until standard error has a line containing `text`; returns it.
    std::string waitForErr(const std::string& text, double seconds) const;
    // Standard error as it stands, and the same headed by the runner's name for a failure's message.
    std::string errText() const;
    std::string err() const;

    // From the process's status: its thread count and resident memory in KiB (-1 once it is gone).
    long threads() const;
    long residentKb() const;
    // The threads of the desktop host's own (named "host-..."), the VM's left out.
    long hostThreads() const;
    // Every TCP and UDP socket the process holds: its local address as "address:port" (IPv4-mapped
    // addresses written as IPv4, the IPv6 loopback as "::1"), with "tcp" or "udp" in front.
    std::vector<std::string> sockets() const;

private:
    long statusField(const char* name) const;

    std::string name_;
    std::string folder_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

struct Battle {
    int state = -1;
    int top = 0;
    int bottom = 0;
    std::string result;
    bool alert = false;
};
Battle parseBattle(const std::string& line);

// Both runners open the lobby and press one of its buttons; once the battle scene runs they take the
// middle character and wait for the other's choice: the battle then plays.
// `beforePress` are the commands in the lobby before the press (the lobby's panel takes a second to come in).
std::string lobbyThenBattle(const std::string& button, const std::string& beforePress = "seconds 1.2");

inline const std::string kQuickPlay = "576 502";
inline const std::string kInviteFriends = "576 902";
inline const std::string kInvitations = "576 1302";

// The tapping player: once the battle plays, taps its half as fast as the script goes until it reaches
// +5 or -5, then waits in real time for the other's confirmation.
inline const std::string kTapToTheEnd = "pace fast\ntap-to-end bottom 6 30\nwait-result 15\nbattle\n";

// A raw TCP client of a runner's port on the loopback, speaking lines.
class Client {
public:
    // Connects at once; connected() says whether it did.
    explicit Client(int port);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return fd_ >= 0; }
    // This end's port, as the runner's log names the connection.
    int localPort() const { return localPort_; }
    // Sends the text as it is (add the newline yourself); false once the other side is gone.
    bool send(const std::string& text);
    // The next line without its newline; empty when none came in time or the connection closed.
    std::string readLine(double seconds);
    // Reads and drops whatever comes until the other side closes; false when it is still open after `seconds`.
    bool waitClosed(double seconds);
    // No more from this side (the runner reads the end); what the runner sends still comes.
    void shutdownWrite();
    void close();

private:
    int fd_ = -1;
    int localPort_ = 0;
    std::string buffered_;
};

} // namespace online
