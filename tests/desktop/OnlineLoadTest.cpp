// One runner's game and discovery ports under load on the loopback: thousands of short connections, floods,
// half-open connections and peers that only beat their hearts. Its threads and memory stay flat, and a real
// battle beside the attack still ends with one winner.
#include "OnlinePlumbing.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace online;

constexpr int kShortConnections = 3000;
constexpr int kFloods = 40;
constexpr int kHeartbeatOnly = 32;
constexpr int kHalfOpen = 96;
constexpr int kDatagrams = 3000;

// Samples a process's threads and resident memory until stopped, keeping the highest of each.
class Sampler {
public:
    explicit Sampler(const RunnerProcess& runner) : runner_(runner)
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                maxThreads_ = std::max(maxThreads_.load(), runner_.threads());
                maxHostThreads_ = std::max(maxHostThreads_.load(), runner_.hostThreads());
                maxKb_ = std::max(maxKb_.load(), runner_.residentKb());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Sampler() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    long maxThreads() const { return maxThreads_; }
    long maxHostThreads() const { return maxHostThreads_; }
    long maxKb() const { return maxKb_; }

private:
    const RunnerProcess& runner_;
    std::atomic<bool> stop_{false};
    std::atomic<long> maxThreads_{0};
    std::atomic<long> maxHostThreads_{0};
    std::atomic<long> maxKb_{0};
    std::thread thread_;
};

// Connections that hold on until stopped, each made again whenever the runner lets it go: `kind` says what
// each does while it is open.
class Holders {
public:
    enum Kind { kHeartbeats, kSilent, kPartialLine };
    Holders(int port, int count, Kind kind)
    {
        thread_ = std::thread([this, port, count, kind] {
            std::vector<std::unique_ptr<Client>> open(static_cast<size_t>(count));
            while (!stop_) {
                for (auto& client : open) {
                    if (!client || !client->connected()) {
                        client = std::make_unique<Client>(port);
                        if (client->connected()) {
                            ++made_;
                            if (kind == kPartialLine) client->send("ZX1 HEL");
                        }
                    }
                    if (kind == kHeartbeats && client->connected() && !client->send("H\n")) client->close();
                    // Whatever the runner says is read, so a closed connection shows.
                    if (client->connected() && client->waitClosed(0.001)) client->close();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~Holders() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int made() const { return made_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> made_{0};
    std::thread thread_;
};

void sendDatagrams(int port, int count)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    for (int i = 0; i < count; ++i) {
        // Junk, and seekers of many groups that no one answers.
        const std::string text = i % 2 ? std::string(static_cast<size_t>(i % 200), 'x')
                                        : "ZX1 SEEK " + randomHex() + " g" + std::to_string(i) + " 1 " + randomHex();
        ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ::close(fd);
}

TEST(OnlineLoad, ARunnerUnderAttackStaysFlatAndStillPlaysItsBattle)
{
    const int discovery = freePort(SOCK_DGRAM);
    const int port = freePort(SOCK_STREAM);
    const std::vector<std::string> group = hostArgs(discovery);
    std::vector<std::string> attackedArgs = group;
    attackedArgs.insert(attackedArgs.end(), {"--peer-port", std::to_string(port)});
    RunnerProcess attacked("the attacked runner",
                           "pace real\nlaunch\nscene 12\nseconds 1.2\ntouch " + kQuickPlay +
                               "\nwait-scene MainGame 120\nseconds 0.6\ntouch 576 450\nwait-battle 30\nwait-result 60\n"
                               "battle\nseconds 3\n",
                           attackedArgs);
    ASSERT_FALSE(attacked.waitForErr("quick play: looking for another player", 30).empty()) << attacked.err();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long threadsBefore = attacked.threads();
    const long hostThreadsBefore = attacked.hostThreads();
    const long kbBefore = attacked.residentKb();
    Sampler sampler(attacked);
    const auto began = Clock::now();

    // First the connections that come and go: thousands of short ones, floods of lines, and datagrams.
    std::atomic<int> refused{0};
    std::thread shortOnes([&] {
        for (int i = 0; i < kShortConnections; ++i) {
            Client client(port);
            if (!client.connected()) {
                ++refused;
                continue;
            }
            if (i % 3 == 1) client.send("ZX1 HELLO " + randomHex());  // cut off
            if (i % 3 == 2) {
                client.send("H\n");
                client.shutdownWrite();  // half-closed: this side says no more
                client.waitClosed(5);
            }
        }
    });
    std::thread floods([&] {
        std::string lines;
        for (int i = 0; i < 32 * 1024; ++i) lines += "H\n";
        const std::string endless(64 * 1024, 'Z');
        for (int i = 0; i < kFloods; ++i) {
            Client client(port);
            // Heartbeats as fast as the pipe takes them, or one line that never ends.
            for (int round = 0; round < 16 && client.connected(); ++round) {
                if (!client.send(i % 2 ? lines : endless)) break;
            }
            client.waitClosed(10);
        }
    });
    std::thread datagrams([&] { sendDatagrams(discovery, kDatagrams); });
    shortOnes.join();
    floods.join();
    datagrams.join();

    // Then the ones that hold on, more than there are places for greetings: they stay through a few
    // handshake times here and through the other player's arrival and the battle.
    Holders heartbeats(port, kHeartbeatOnly, Holders::kHeartbeats);
    Holders silent(port, kHalfOpen / 2, Holders::kSilent);
    Holders partial(port, kHalfOpen / 2, Holders::kPartialLine);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double attackSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    sampler.stop();
    const long threadsAfterAttack = attacked.threads();
    const long kbAfterAttack = attacked.residentKb();
    std::printf("attack: %d short connections (%d not taken), %d floods, %d heartbeat-only and %d half-open peers "
                "(%d connections made by them), %d datagrams, in %.1f s\n",
                kShortConnections, refused.load(), kFloods, kHeartbeatOnly, kHalfOpen,
                heartbeats.made() + silent.made() + partial.made(), kDatagrams, attackSeconds);
    std::printf("threads: %ld before, at most %ld during and %ld after the attack (the host's own: %ld before, at "
                "most %ld during)\n",
                threadsBefore, sampler.maxThreads(), threadsAfterAttack, hostThreadsBefore, sampler.maxHostThreads());
    std::printf("resident memory: %ld KiB before, at most %ld KiB during and %ld KiB after the attack\n", kbBefore,
                sampler.maxKb(), kbAfterAttack);

    // A real player arrives while the holders hold on, and the two play to one result.
    Sampler battle(attacked);
    RunnerProcess player("the other player", lobbyThenBattle(kQuickPlay) + kTapToTheEnd, group);
    ASSERT_EQ(player.wait(90), 0) << player.err() << attacked.err();
    const std::string result = attacked.waitForLine("{\"state\"", 30);
    heartbeats.stop();
    silent.stop();
    partial.stop();
    ASSERT_FALSE(result.empty()) << attacked.err();
    const Battle theirs = parseBattle(player.lines().back());
    const Battle mine = parseBattle(result);
    ASSERT_TRUE(theirs.result == "win" || theirs.result == "lose") << player.lines().back() << player.err();
    EXPECT_EQ(mine.result, theirs.result == "win" ? "lose" : "win") << result << attacked.err();
    EXPECT_FALSE(mine.alert);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const long threadsAtEnd = attacked.threads();
    battle.stop();

    std::printf("threads: at most %ld during the battle (the host's own: %ld), %ld after it\n", battle.maxThreads(),
                battle.maxHostThreads(), threadsAtEnd);
    RecordProperty("threadsBefore", std::to_string(threadsBefore));
    RecordProperty("threadsMax", std::to_string(sampler.maxThreads()));
    RecordProperty("kbBefore", std::to_string(kbBefore));
    RecordProperty("kbMax", std::to_string(sampler.maxKb()));
    // Strangers get no thread of the host's: its count does not follow the attack, and the room's peer adds
    // its two (the looking's three end with it). The VM may start compiler threads of its own under load.
    EXPECT_LE(sampler.maxHostThreads(), hostThreadsBefore);
    EXPECT_LE(battle.maxHostThreads(), hostThreadsBefore + 3);
    EXPECT_LE(sampler.maxThreads(), threadsBefore + 4);
    EXPECT_LE(battle.maxThreads(), threadsBefore + 6);
    EXPECT_LE(threadsAtEnd, threadsBefore + 4);
    // Memory does not follow the count of connections either: what the attack takes is the VM's heap
    // settling within its bound, used again by every connection after.
    if (online::kResidentMemoryIsJudged) {
        EXPECT_LT(sampler.maxKb() - kbBefore, 32 * 1024);
    }
    EXPECT_EQ(attacked.wait(20), 0) << attacked.err();
}

} // namespace
