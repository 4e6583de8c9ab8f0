/*
 * Gives the online tests free ports, random ids, a runner in a child process and a plain TCP
 * client on the loopback. A RunnerProcess sends its child's output to files in a temporary folder,
 * and the waiting methods read those files again from the start until a line matches or time runs
 * out. Its thread, memory and socket figures come from /proc, so they need Linux and a child not
 * yet reaped. A Client buffers what readLine receives, while waitClosed discards what it reads, so
 * answers that matter must be read first.
 */
#include "OnlinePlumbing.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace online {

namespace {

// One per thread: the load test draws ports and ids from several at once.
std::mt19937& random()
{
    static thread_local std::mt19937 generator(std::random_device{}());
    return generator;
}

// A local address of /proc/net/{tcp,udp}[6]: hexadecimal words in the host's byte order, then the port.
std::string readableAddress(const std::string& hex)
{
    const size_t colon = hex.find(':');
    if (colon == std::string::npos) return hex;
    const std::string address = hex.substr(0, colon);
    const int port = static_cast<int>(std::strtol(hex.c_str() + colon + 1, nullptr, 16));
    std::vector<uint32_t> words;
    // Eight digits make one word: an IPv4 address gives one, an IPv6 address four. Any other count
    // leaves the text at "?".
    for (size_t at = 0; at + 8 <= address.size(); at += 8) {
        words.push_back(static_cast<uint32_t>(std::strtoul(address.substr(at, 8).c_str(), nullptr, 16)));
    }
    char text[64] = "?";
    auto v4 = [&text](uint32_t word) {
        in_addr a{};
        a.s_addr = word;  // already in network order as the kernel printed it
        inet_ntop(AF_INET, &a, text, sizeof text);
    };
    if (words.size() == 1) {
        v4(words[0]);
    } else if (words.size() == 4) {
        // An IPv4-mapped address (::ffff:a.b.c.d) is shown as plain IPv4, so a mapped loopback
        // address also starts with "127.".
        if (words[0] == 0 && words[1] == 0 && words[2] == htonl(0xFFFF)) {
            v4(words[3]);
        } else {
            in6_addr a{};
            std::memcpy(&a, words.data(), sizeof a);
            inet_ntop(AF_INET6, &a, text, sizeof text);
        }
    }
    return std::string(text) + ":" + std::to_string(port);
}

} // namespace

int freePort(int type)
{
    // The default stays if the file cannot be opened.
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    // Ports are drawn from below the range the kernel uses for outgoing connections, so such a
    // connection does not take one by chance. With low at 32768, first is 16384 and the draw
    // covers 16384 to 32767.
    const int first = std::min(20000, low / 2);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = first + static_cast<int>(random()() % static_cast<unsigned>(low - first));
        int fd = ::socket(AF_INET, type, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        // Binding on every interface also finds a port held on just one address. The port is
        // tested, not reserved, since the probe closes before the number is returned.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        if (bound) return port;
    }
    ADD_FAILURE() << "no free port";
    return 0;
}

std::string randomHex()
{
    // Sixteen digits and the closing zero: each draw is 32 bits wide, so %08x fills exactly eight
    // digits.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(random()()), static_cast<unsigned>(random()()));
    return text;
}

std::vector<std::string> hostArgs(int discovery)
{
    // Each call draws a new group, so runners that are to meet must be given the same returned
    // list.
    return {"--host-setting", "discovery.port=" + std::to_string(discovery), "--host-setting",
            "discovery.group=t" + randomHex().substr(0, 8)};
}

// Starts the runner at once; args follow the fixed options on its command line.
RunnerProcess::RunnerProcess(const std::string& name, const std::string& script, const std::vector<std::string>& args)
    : name_(name)
{
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char dir[] = "/tmp/zx-online-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    folder_ = dir;
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the fork.
    std::ofstream(folder_ + "/script.txt") << script;
    std::vector<std::string> argv = {ZX_RUNNER_PATH, "--headless", "--script", folder_ + "/script.txt"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        int out = ::open((folder_ + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open((folder_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // execv wants a list ended by a null pointer; the pointers reach into argv's strings,
        // which must stay alive until the call.
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; wait() then reports 127.
        _exit(127);
    }
}

RunnerProcess::~RunnerProcess()
{
    // A child not yet reaped is killed and collected before its folder goes, so it leaves no
    // zombie and writes no more files there.
    if (pid_ > 0 && !waited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(folder_);
}

// Returns the exit code, 128 plus the signal number for a killed child (137 for SIGKILL), or -1
// when time runs out, which leaves the child running. Once a call has reaped the child, a later
// one finds nothing to collect and ends in -1.
int RunnerProcess::wait(double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            waited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void RunnerProcess::signal(int number)
{
    // After the child is reaped, the system may give its pid to another process, so no signal is
    // sent.
    if (!waited_) ::kill(pid_, number);
}

std::vector<std::string> RunnerProcess::lines() const
{
    std::vector<std::string> found;
    std::ifstream in(folder_ + "/out.txt");
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

// skip passes over that many matching lines: with 1, the second match is returned. The files are
// looked at once even when seconds is 0, and an empty string means no match in time.
std::string RunnerProcess::waitForLine(const std::string& prefix, double seconds, size_t skip) const
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        size_t seen = 0;
        for (const std::string& line : lines()) {
            if (line.rfind(prefix, 0) == 0 && seen++ == skip) return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return std::string();
}

// Returns the whole line that holds the text. Lines logged before the call match too, so text
// should name something unique, such as a client's port.
std::string RunnerProcess::waitForErr(const std::string& text, double seconds) const
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::ifstream in(folder_ + "/err.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.find(text) != std::string::npos) return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return std::string();
}

std::string RunnerProcess::errText() const
{
    std::stringstream text;
    text << std::ifstream(folder_ + "/err.txt").rdbuf();
    return text.str();
}

std::string RunnerProcess::err() const
{
    std::string text = errText();
    // A long log says what matters at its end.
    if (text.size() > 20000) text = "...\n" + text.substr(text.size() - 20000);
    return name_ + " said:\n" + text;
}

// From "VmRSS:   20480 kB" it returns 20480: strtol skips the blanks and stops at the unit. The
// result is -1 when the file or the field is absent, as after the process has gone.
long RunnerProcess::statusField(const char* name) const
{
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    const std::string wanted = std::string(name) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(wanted, 0) == 0) return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
    }
    return -1;
}

long RunnerProcess::threads() const { return statusField("Threads"); }

long RunnerProcess::residentKb() const { return statusField("VmRSS"); }

// Counts threads by the "host-" prefix of their names. A thread that ends before its name is read
// counts as none; -1 means the task folder could not be opened.
long RunnerProcess::hostThreads() const
{
    long count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.rfind("host-", 0) == 0 ? 1 : 0;
    }
    return error ? -1 : count;
}

// The tables under /proc/<pid>/net list the sockets of the whole network namespace, so the inodes
// behind the process's own descriptors pick out its own.
std::vector<std::string> RunnerProcess::sockets() const
{
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // The link reads like "socket:[12345]": 8 characters before the number and one after,
        // hence size minus 9.
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::vector<std::string> found;
    for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
        std::ifstream in(proc + "/net/" + table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string w; fields >> w;) f.push_back(w);
            // Field 9 of a row is the inode, field 1 the local address. IPv6 rows get the same
            // four-character "tcp " or "udp " prefix, so callers can cut it off at a fixed length.
            if (f.size() > 9 && inodes.count(f[9]) != 0) {
                found.push_back(std::string(table[0] == 't' ? "tcp " : "udp ") + readableAddress(f[1]));
            }
        }
    }
    return found;
}

// A line that is no JSON object gives a default Battle. An object must hold all five keys, with
// result a string and alert a boolean, because rapidjson's accessors assert these instead of
// reporting an error.
Battle parseBattle(const std::string& line)
{
    Battle b;
    rapidjson::Document doc;
    doc.Parse(line.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return b;
    b.state = doc["state"].IsInt() ? doc["state"].GetInt() : -1;
    b.top = doc["top"].IsInt() ? doc["top"].GetInt() : 0;
    b.bottom = doc["bottom"].IsInt() ? doc["bottom"].GetInt() : 0;
    b.result = doc["result"].GetString();
    b.alert = doc["alert"].GetBool();
    return b;
}

// Builds a script that ends, with a newline, once the battle is on, so a caller can append its own
// moves directly. beforePress runs in the lobby, ahead of the button.
std::string lobbyThenBattle(const std::string& button, const std::string& beforePress)
{
    return "pace real\nlaunch\nscene 12\n" + beforePress + "\ntouch " + button +
           "\nwait-scene MainGame 20\nseconds 0.6\ntouch 576 450\nwait-battle 20\n";
}

Client::Client(int port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // After a failed connection fd_ is -1: send then returns false, readLine an empty string and
    // waitClosed true, all without waiting.
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close();
        return;
    }
    sockaddr_in local{};
    socklen_t len = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    // The kernel picks this port during connect; tests use it to find their own connection in the
    // runner's log.
    localPort_ = ntohs(local.sin_port);
}

Client::~Client() { close(); }

void Client::close()
{
    if (fd_ >= 0) ::close(fd_);
    // Resetting fd_ keeps a second close, such as the destructor's, from closing a descriptor
    // number that has since been reused.
    fd_ = -1;
}

void Client::shutdownWrite()
{
    // The peer sees the end of input, while this side can still read its answers.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

bool Client::send(const std::string& text)
{
    size_t sent = 0;
    while (fd_ >= 0 && sent < text.size()) {
        // One call may take just part of the text, hence the loop. MSG_NOSIGNAL makes a broken
        // connection an error here instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

// Returns the line without its newline. An empty string can mean a timeout, a closed connection or
// an empty line. Lines already buffered are handed out even after the deadline.
std::string Client::readLine(double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (fd_ >= 0) {
        const size_t newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return std::string();
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (::poll(&p, 1, left) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return std::string();
        buffered_.append(chunk, static_cast<size_t>(n));
    }
    return std::string();
}

// Returns true once the peer has closed, false at the deadline. It leaves fd_ open, so the caller
// still has to close it.
bool Client::waitClosed(double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (fd_ >= 0) {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        // Zero is an orderly close; an error such as a reset counts as closed too.
        if (n <= 0) return true;
    }
    return true;
}

} // namespace online
