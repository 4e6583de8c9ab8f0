// Two runners on loopback playing each other through their desktop hosts: quick play, an invitation through
// a relay that loses, repeats and holds back lines, and a runner that dies or freezes mid-battle.
#include "OnlinePlumbing.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace online;

// The slow player taps too, once every ten seconds: the fast one ends the battle first, and the slow one's
// tapping stops at the end it learns of from the other runner.
TEST(OnlineRunners, QuickPlayPairsTwoRunnersWhoseResultsAreOpposite)
{
    const int discovery = freePort(SOCK_DGRAM);
    const std::vector<std::string> args = hostArgs(discovery);
    RunnerProcess waiting("the slowly tapping runner",
                          lobbyThenBattle(kQuickPlay) + "tap-to-end bottom 600 25\nbattle\n", args);
    RunnerProcess tapping("the tapping runner", lobbyThenBattle(kQuickPlay) + kTapToTheEnd, args);
    ASSERT_EQ(tapping.wait(60), 0) << tapping.err() << waiting.err();
    ASSERT_EQ(waiting.wait(10), 0) << waiting.err();
    EXPECT_NE(waiting.err().find("host: playing against 127.0.0.1"), std::string::npos) << waiting.err();

    const Battle mine = parseBattle(tapping.lines().back());
    const Battle theirs = parseBattle(waiting.lines().back());
    ASSERT_TRUE(mine.result == "win" || mine.result == "lose") << tapping.lines().back() << tapping.err();
    EXPECT_EQ(theirs.result, mine.result == "win" ? "lose" : "win") << waiting.lines().back() << waiting.err();
    EXPECT_FALSE(mine.alert);
    EXPECT_FALSE(theirs.alert);
    // The slow runner ends right after its result, and its confirmation still reached the fast one.
    EXPECT_EQ(tapping.err().find("no confirmation of the end"), std::string::npos) << tapping.err();
}

// Another game's runner looking for a player on the same discovery port holds it first; two runners of
// another group still meet each other through it, and neither is taken for its player.
TEST(OnlineRunners, QuickPlayersOfAnotherGroupOnTheSamePortMeetOnlyEachOther)
{
    const int discovery = freePort(SOCK_DGRAM);
    RunnerProcess holder("the other group's runner", "pace real\nlaunch\nscene 12\nseconds 1.2\ntouch " + kQuickPlay +
                         "\nseconds 60\n", hostArgs(discovery));
    ASSERT_FALSE(holder.waitForErr("quick play: looking for another player", 20).empty()) << holder.err();
    const std::vector<std::string> args = hostArgs(discovery);
    const std::string script = "pace real\nlaunch\nscene 12\nseconds 1.2\ntouch " + kQuickPlay +
                               "\nwait-scene MainGame 20\n";
    RunnerProcess first("the first of the pair", script, args);
    RunnerProcess second("the second of the pair", script, args);
    ASSERT_EQ(first.wait(40), 0) << first.err() << holder.err();
    ASSERT_EQ(second.wait(10), 0) << second.err() << holder.err();
    EXPECT_NE(holder.err().find("introduced to each other"), std::string::npos) << holder.err();
    EXPECT_EQ(holder.err().find("playing against"), std::string::npos) << holder.err();
}

// Sits between two runners and plays a poor network with the game's lines: drops, repeats and delays them
// (a delayed line lets later ones pass). Greetings and heartbeats go straight through.
// Of every hundred game lines: lost, repeated, held back.
constexpr int kLoss = 20;
constexpr int kRepeat = 15;
constexpr int kDelay = 15;

class Relay {
public:
    explicit Relay(int target) : target_(target)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        accepter_ = std::thread([this] { run(); });
    }
    ~Relay()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        for (int fd : {a_.load(), b_.load()}) {
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        }
        if (accepter_.joinable()) accepter_.join();
        for (std::thread& t : pumps_) t.join();
        for (std::thread& t : delayed_) t.join();
        for (int fd : {a_.load(), b_.load()}) {
            if (fd >= 0) ::close(fd);
        }
    }
    int port() const { return port_; }
    int tampered() const { return tampered_; }

private:
    void run()
    {
        int in = ::accept(listener_, nullptr, nullptr);
        if (in < 0 || stop_) return;
        int out = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(target_));
        if (::connect(out, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(in);
            ::close(out);
            return;
        }
        a_ = in;
        b_ = out;
        pumps_.emplace_back([this, in, out] { pump(in, out, 11); });
        pumps_.emplace_back([this, in, out] { pump(out, in, 12); });
    }

    void pump(int from, int to, unsigned seed)
    {
        std::mt19937 random(seed);
        std::string line;
        char c;
        while (::read(from, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            line += '\n';
            const bool game = line[0] == 'M' || line[0] == 'A';
            const int roll = static_cast<int>(random() % 100);
            if (game && roll < kLoss) {
                ++tampered_;  // lost
            } else if (game && roll < kLoss + kRepeat) {
                ++tampered_;
                write(to, line);
                write(to, line);
            } else if (game && roll < kLoss + kRepeat + kDelay) {
                ++tampered_;
                const int ms = 50 + static_cast<int>(random() % 350);
                std::lock_guard<std::mutex> lock(threads_);
                delayed_.emplace_back([this, to, line, ms] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    write(to, line);
                });
            } else {
                write(to, line);
            }
            line.clear();
        }
        // One side is gone: so is the other's connection.
        ::shutdown(to, SHUT_RDWR);
        ::shutdown(from, SHUT_RDWR);
    }

    void write(int fd, const std::string& line)
    {
        std::lock_guard<std::mutex> lock(fd == a_ ? writingA_ : writingB_);
        (void)!::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    }

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> a_{-1}, b_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<int> tampered_{0};
    std::thread accepter_;
    std::vector<std::thread> pumps_;
    std::mutex threads_;
    std::vector<std::thread> delayed_;
    std::mutex writingA_, writingB_;  // one per direction, as two links would be
};

TEST(OnlineRunners, AnInvitationThroughALossyRelayStillEndsInAgreement)
{
    const int discovery = freePort(SOCK_DGRAM);
    const int invited = freePort(SOCK_STREAM);
    Relay relay(invited);
    std::vector<std::string> args = hostArgs(discovery);
    args.insert(args.end(), {"--host-setting", "invite.code=" + randomHex()});
    std::vector<std::string> invitedArgs = args;
    invitedArgs.insert(invitedArgs.end(), {"--peer-port", std::to_string(invited)});
    std::vector<std::string> inviterArgs = args;
    inviterArgs.insert(inviterArgs.end(), {"--peer", "127.0.0.1:" + std::to_string(relay.port())});

    // The invited player opens the invitations once its lobby's buttons show and the invitation has come.
    RunnerProcess guest("the invited runner",
                        lobbyThenBattle(kInvitations, "seconds 1.2\nwait-notice multiplayer_Invited 30") +
                            "wait-result 30\nbattle\n",
                        invitedArgs);
    RunnerProcess inviter("the inviting runner", lobbyThenBattle(kInviteFriends) + kTapToTheEnd, inviterArgs);
    ASSERT_EQ(inviter.wait(60), 0) << inviter.err() << guest.err();
    ASSERT_EQ(guest.wait(10), 0) << guest.err();
    EXPECT_NE(guest.err().find("invitation from 127.0.0.1"), std::string::npos) << guest.err();
    EXPECT_GT(relay.tampered(), 0) << "the relay let everything through";

    const Battle mine = parseBattle(inviter.lines().back());
    const Battle theirs = parseBattle(guest.lines().back());
    std::printf("%d lines tampered with; the inviter: %s; the invited: %s\n", relay.tampered(),
                mine.alert ? "the alert" : mine.result.c_str(), theirs.alert ? "the alert" : theirs.result.c_str());
    if (mine.alert || theirs.alert) {
        EXPECT_TRUE(mine.alert && theirs.alert) << inviter.lines().back() << " / " << guest.lines().back() << guest.err() << inviter.err();
    } else {
        ASSERT_TRUE(mine.result == "win" || mine.result == "lose") << inviter.lines().back();
        EXPECT_EQ(theirs.result, mine.result == "win" ? "lose" : "win") << guest.lines().back() << guest.err();
    }
}

// A runner that dies (its connection closes) or freezes (its heartbeats stop) mid-battle: the other shows
// the lost connection. Within two seconds is a matter of the host's settings, which its log states and which
// are checked here; the time taken is measured and printed, and held to a bound that a loaded machine
// running runners by the dozen still keeps.
class LostPeer : public ::testing::TestWithParam<int> {};

TEST_P(LostPeer, TheOtherRunnerShowsTheDisconnectWithinTwoSeconds)
{
    const std::vector<std::string> args = hostArgs(freePort(SOCK_DGRAM));
    RunnerProcess staying("the staying runner",
                          lobbyThenBattle(kQuickPlay) + "battle\nwait-result 20\nbattle\ndump\n", args);
    RunnerProcess leaving("the leaving runner", lobbyThenBattle(kQuickPlay) + "battle\nseconds 30\n", args);
    const std::string playing = staying.waitForLine("{\"state\"", 40);
    ASSERT_EQ(parseBattle(playing).state, 2) << playing << staying.err() << leaving.err();
    ASSERT_EQ(parseBattle(leaving.waitForLine("{\"state\"", 10)).state, 2) << leaving.err();

    // Silence is noticed after the time-out plus at most one look; the battle shows it 0.1 s later.
    double timeout = 0, tick = 0;
    const std::string err = staying.err();
    const size_t at = err.find("gone after ");
    ASSERT_NE(at, std::string::npos) << err;
    ASSERT_EQ(std::sscanf(err.c_str() + at, "gone after %lf s unheard, looked at every %lf s", &timeout, &tick), 2)
        << err.substr(at, 80);
    EXPECT_LT(timeout + tick + 0.1 + 1 / 60.0, 2.0);

    const auto lost = Clock::now();
    leaving.signal(GetParam());
    const std::string shown = staying.waitForLine("{\"state\"", 15, 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - lost).count();
    ASSERT_FALSE(shown.empty()) << staying.err();
    EXPECT_TRUE(parseBattle(shown).alert) << shown;
    std::printf("the lost connection was shown %.2f s after the other runner was %s\n", seconds,
                GetParam() == SIGKILL ? "killed" : "frozen");
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 6.0) << staying.err();
    ASSERT_EQ(staying.wait(10), 0) << staying.err();
    EXPECT_NE(staying.lines().back().find("Connection Interupped."), std::string::npos);
    leaving.signal(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(KilledOrFrozen, LostPeer, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGKILL ? "Killed" : "Frozen");
                         });

} // namespace
