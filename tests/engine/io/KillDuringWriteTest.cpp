// Kills a writer process at random moments and checks that what is on disk is always a complete store:
// the state of the last write that returned, or of the one in flight, never a mix and never nothing.
#include "IoTestSupport.h"

#include "engine/io/PropertyList.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::CurrencyInventory;
using engine::UserDefaults;
using iotest::IoTest;

namespace {

// Kills per store; scripts/soak-kill.sh asks for more through ZX_KILLS.
int killCount()
{
    const char* asked = std::getenv("ZX_KILLS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 220;
}
const int kKills = killCount();

struct Round {
    std::vector<int64_t> confirmed; // what the child reported as stored before it was killed
    bool killedWhileRunning = false;
};

// Forks a child that runs body(reportFd) until killed, kills it after a random delay, and returns what it
// reported. With afterFirstReport the delay starts once the child has stored something, so on a loaded
// machine the kills still land in the middle of the work; without it they may land at any moment,
// including before the first write. The child never returns into the test runner.
Round runAndKill(const std::function<void(int reportFd)>& body, std::mt19937& random, bool afterFirstReport)
{
    Round round;
    int fds[2];
    if (pipe(fds) != 0) return round;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return round;
    }
    if (afterFirstReport) {
        pollfd ready{fds[0], POLLIN, 0};
        int64_t first = 0;
        if (poll(&ready, 1, 5000) == 1 && read(fds[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first)) {
            round.confirmed.push_back(first);
        }
    }
    std::uniform_int_distribution<int> delay(0, 12000);
    usleep(static_cast<useconds_t>(delay(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    round.killedWhileRunning = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

    int64_t value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) round.confirmed.push_back(value);
    close(fds[0]);
    return round;
}

void report(int fd, int64_t value)
{
    ssize_t ignored = write(fd, &value, sizeof value);
    (void)ignored;
}

// Safety net: a child whose parent died stops by itself.
bool childMayGoOn(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
}

std::string textFor(int generation) { return "g" + std::to_string(generation) + std::string(8 * generation, 'x'); }

class KillDuringWriteTest : public IoTest {};

} // namespace

TEST_F(KillDuringWriteTest, UserDefaultsAreOldOrNewAfterAnyKillDuringFlush)
{
    std::random_device seedSource;
    unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string path = (writable_ / UserDefaults::fileName()).string();
    int generation = 0; // what the store held after the previous kill
    int killed = 0;
    int interruptedAfterProgress = 0;

    for (int i = 0; i < kKills; ++i) {
        UserDefaults::getInstance()->resetForTests();
        Round round = runAndKill(
            [](int fd) {
                auto start = std::chrono::steady_clock::now();
                UserDefaults* defaults = UserDefaults::getInstance();
                defaults->resetForTests();
                int g = defaults->getIntegerForKey("generation");
                while (childMayGoOn(start)) {
                    ++g;
                    for (int k = 0; k < 10; ++k) defaults->setIntegerForKey("k" + std::to_string(k), g);
                    defaults->setStringForKey("text", textFor(g));
                    defaults->setBoolForKey("odd", g % 2 == 1);
                    defaults->setIntegerForKey("generation", g);
                    if (!defaults->flush()) _exit(3);
                    report(fd, g);
                }
            },
            random, i % 2 == 1);
        ASSERT_TRUE(round.killedWhileRunning) << "round " << i;
        ++killed;

        takeLogs();
        UserDefaults* defaults = UserDefaults::getInstance();
        defaults->resetForTests();
        int lastConfirmed = round.confirmed.empty() ? generation : static_cast<int>(round.confirmed.back());
        if (!std::filesystem::exists(path)) {
            ASSERT_EQ(lastConfirmed, 0) << "round " << i << ": a flushed store vanished";
            continue;
        }
        int stored = defaults->getIntegerForKey("generation", -1);
        ASSERT_TRUE(stored == lastConfirmed || stored == lastConfirmed + 1)
            << "round " << i << ": stored generation " << stored << ", last confirmed " << lastConfirmed;
        for (int k = 0; k < 10; ++k) {
            ASSERT_EQ(defaults->getIntegerForKey("k" + std::to_string(k), -1), stored) << "round " << i;
        }
        ASSERT_EQ(defaults->getStringForKey("text"), textFor(stored)) << "round " << i;
        ASSERT_EQ(defaults->getBoolForKey("odd", stored % 2 == 0), stored % 2 == 1) << "round " << i;
        ASSERT_TRUE(takeLogs().empty()) << "round " << i << ": the store did not load cleanly";
        if (stored > generation && !round.confirmed.empty()) ++interruptedAfterProgress;
        generation = stored;
    }
    // The kills must land while the writer is busy, not only before it starts.
    EXPECT_GE(interruptedAfterProgress, kKills / 2);
    RecordProperty("generations", generation);
    std::printf("[ info ] %d kills, %d after progress, %d generations stored\n", killed, interruptedAfterProgress,
                generation);
}

TEST_F(KillDuringWriteTest, CurrencyBalanceKeepsEveryCommittedChangeAfterAnyKill)
{
    std::random_device seedSource;
    unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string path = (writable_ / CurrencyInventory::fileName()).string();
    int balance = 0;
    int killed = 0;
    int interruptedAfterProgress = 0;
    // The child alternates give 2 / take 1, starting with a give, so the balances it passes through are known.
    auto after = [](int start, size_t operations) {
        int b = start;
        for (size_t n = 0; n < operations; ++n) b += n % 2 == 0 ? 2 : -1;
        return b;
    };

    for (int i = 0; i < kKills; ++i) {
        CurrencyInventory::getInstance()->resetForTests(); // no connection may cross the fork
        Round round = runAndKill(
            [](int fd) {
                auto start = std::chrono::steady_clock::now();
                CurrencyInventory* inventory = CurrencyInventory::getInstance();
                inventory->resetForTests();
                for (int n = 0; childMayGoOn(start); ++n) {
                    bool ok = n % 2 == 0 ? inventory->give("coins", 2) : inventory->take("coins", 1);
                    if (!ok) _exit(3);
                    report(fd, inventory->balance("coins"));
                }
            },
            random, i % 2 == 1);
        ASSERT_TRUE(round.killedWhileRunning) << "round " << i;
        ++killed;

        takeLogs();
        CurrencyInventory* inventory = CurrencyInventory::getInstance();
        int stored = inventory->balance("coins");
        ASSERT_TRUE(takeLogs().empty()) << "round " << i;
        for (size_t n = 0; n < round.confirmed.size(); ++n) {
            ASSERT_EQ(round.confirmed[n], after(balance, n + 1)) << "round " << i;
        }
        int lastConfirmed = after(balance, round.confirmed.size());
        int inFlight = after(balance, round.confirmed.size() + 1);
        ASSERT_TRUE(stored == lastConfirmed || stored == inFlight)
            << "round " << i << ": stored " << stored << ", last confirmed " << lastConfirmed;
        if (!round.confirmed.empty()) ++interruptedAfterProgress;
        balance = stored;
    }
    CurrencyInventory::getInstance()->resetForTests();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string integrity;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &integrity, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(integrity, "ok");
    EXPECT_GE(interruptedAfterProgress, kKills / 2);
    EXPECT_GT(balance, 0);
    std::printf("[ info ] %d kills, %d after progress, balance %d\n", killed, interruptedAfterProgress, balance);
}
