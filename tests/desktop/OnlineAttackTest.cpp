// A runner's game port attacked as a stranger on this machine would: a client of the test's own on the
// loopback greets without the token, sends lines no runner sends, or gets into a room and floods it.
#include "OnlinePlumbing.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace online;

// A runner in the lobby looking for a quick-play opponent, its game port fixed so a client can find it.
struct SeekingRunner {
    explicit SeekingRunner(const std::vector<std::string>& extra = {}, const std::string& after = "seconds 60\n")
        : discovery(freePort(SOCK_DGRAM)), port(freePort(SOCK_STREAM)), group(hostArgs(discovery))
    {
        std::vector<std::string> args = group;
        args.insert(args.end(), {"--peer-port", std::to_string(port)});
        args.insert(args.end(), extra.begin(), extra.end());
        runner = std::make_unique<RunnerProcess>(
            "the seeking runner", "pace real\nlaunch\nscene 12\nseconds 1.2\ntouch " + kQuickPlay + "\n" + after, args);
    }
    bool seeking() const { return !runner->waitForErr("quick play: looking for another player", 30).empty(); }

    int discovery;
    int port;
    std::vector<std::string> group;  // its discovery port and group, for a player who is to meet it
    std::unique_ptr<RunnerProcess> runner;
};

bool onLoopback(const std::string& socket)
{
    const std::string address = socket.substr(4);
    return address.rfind("127.", 0) == 0 || address.rfind("::1:", 0) == 0;
}

bool holds(const std::vector<std::string>& sockets, const std::string& kind, int port)
{
    const std::string end = ":" + std::to_string(port);
    for (const std::string& socket : sockets) {
        if (socket.rfind(kind + " ", 0) == 0 && socket.size() > end.size() &&
            socket.compare(socket.size() - end.size(), std::string::npos, end) == 0) {
            return true;
        }
    }
    return false;
}

// Scripts keep LAN play off: then no socket of the runner is reachable from another machine.
TEST(OnlineAttacks, WithLanPlayOffEverySocketIsOnTheLoopback)
{
    SeekingRunner s;
    ASSERT_TRUE(s.seeking()) << s.runner->err();
    // Seeking, the runner holds the game port and the discovery port, and asks through a socket of its own.
    std::vector<std::string> sockets;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sockets = s.runner->sockets();
    } while (!(holds(sockets, "tcp", s.port) && holds(sockets, "udp", s.discovery)) && Clock::now() < deadline);
    std::string list;
    for (const std::string& socket : sockets) list += "\n  " + socket;
    ASSERT_TRUE(holds(sockets, "tcp", s.port) && holds(sockets, "udp", s.discovery))
        << "the game port and the discovery port are not both held:" << list << s.runner->err();
    EXPECT_GE(sockets.size(), 3u) << list;
    for (const std::string& socket : sockets) {
        EXPECT_TRUE(onLoopback(socket)) << socket << " is reachable past the loopback:" << list;
    }
}

// Only a greeting with the token that discovery handed out, or an invitation with the runner's code, is
// taken; every other is refused with a log line, and the runner goes on looking for a real player.
TEST(OnlineAttacks, AStrangersGreetingIsRefused)
{
    const std::string code = randomHex();
    SeekingRunner s({"--host-setting", "invite.code=" + code}, "wait-scene MainGame 60\n");
    ASSERT_TRUE(s.seeking()) << s.runner->err();
    const std::string id = randomHex();
    const struct {
        std::string greeting;
        const char* what;
    } strangers[] = {
        {"ZX1 HELLO " + id + " quick", "quick play without a token"},
        {"ZX1 HELLO " + id + " quick " + randomHex(), "quick play with a token of its own"},
        {"ZX1 HELLO " + id + " invite", "an invitation without a code"},
        {"ZX1 HELLO " + id + " invite " + randomHex(), "an invitation with another code"},
    };
    for (const auto& stranger : strangers) {
        SCOPED_TRACE(stranger.what);
        Client client(s.port);
        ASSERT_TRUE(client.connected());
        client.send(stranger.greeting + "\n");
        const std::string answer = client.readLine(10);
        EXPECT_EQ(answer.find("WELCOME"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("PENDING"), std::string::npos) << answer;
        EXPECT_TRUE(client.waitClosed(10)) << "the stranger is still connected";
        const std::string from = "127.0.0.1:" + std::to_string(client.localPort());
        EXPECT_NE(s.runner->waitForErr("refused the greeting of " + from, 10), "") << s.runner->err();
    }
    // The right code makes an invitation that waits for the player.
    {
        Client friendly(s.port);
        friendly.send("ZX1 HELLO " + id + " invite " + code + "\n");
        EXPECT_EQ(friendly.readLine(10).rfind("ZX1 PENDING ", 0), 0u) << s.runner->err();
    }
    // Still looking: another player of its group meets it.
    RunnerProcess other("the other player", "pace real\nlaunch\nscene 12\nseconds 1.2\ntouch " + kQuickPlay +
                        "\nwait-scene MainGame 30\n", s.group);
    EXPECT_EQ(other.wait(60), 0) << other.err() << s.runner->err();
    EXPECT_EQ(s.runner->wait(30), 0) << s.runner->err();
}

// Lines no runner sends, each on a connection of its own: the runner drops the connection with a log line
// and goes on; no reader dies on one.
TEST(OnlineAttacks, MalformedLinesDropTheConnectionWithALogLine)
{
    const std::string code = randomHex();
    SeekingRunner s({"--host-setting", "invite.code=" + code});
    ASSERT_TRUE(s.seeking()) << s.runner->err();
    const std::string id = randomHex();
    // As the first line of a connection.
    const std::string lines[] = {
        "ZX1 ",                                        // the magic and one space
        "ZX1",
        "ZX1  ",
        "ZX1 HELLO",
        "ZX1 HELLO " + id,
        "ZX1 HELLO " + id + " quick " + randomHex() + " more",
        "ZX1 HELLO NOT-AN-ID quick " + randomHex(),
        "ZX1 HELLO " + id + " dance " + randomHex(),
        "ZX1 WELCOME",
        "ZX1 SOMETHING " + id,
        "zx1 HELLO " + id + " quick " + randomHex(),
        "M",
        "M 1",
        "M x GS1",
        "M 1 GS1",                                     // a game message before any greeting
        "M 99999999999 GS1",
        "A",
        "A -1",
        "H now",
        "L 1",
        "",
        " ",
        "x",
        std::string(129, 'a'),                         // longer than any line of ours
        "ZX1 HELLO " + id + " quick\r",
        std::string("H\x01"),
        "\xc3\xa9",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        Client client(s.port);
        ASSERT_TRUE(client.connected());
        client.send(line + "\n");
        EXPECT_TRUE(client.waitClosed(10)) << "still connected";
        const std::string from = "127.0.0.1:" + std::to_string(client.localPort());
        EXPECT_NE(s.runner->waitForErr("dropped " + from, 10), "") << s.runner->err();
    }
    // From a peer whose invitation waits: the lines a runner sends in a room are fine, others are not.
    const std::string afterGreeting[] = {
        "ZX1 ",
        "ZX1",
        "ZX1 HELLO " + id + " invite " + code,           // a second greeting
        "ZX1 WELCOME " + id,                             // an answer to a greeting it was never sent
        "M",
        "M 1",
        "M 1 ",
        "M x GS1",
        "M -1 GS1",
        "M 1 " + std::string(52, '1'),                   // longer than a game message
        "A",
        "A x",
        "A 1 2",
        "H H",
        "L L",
        "",
        "Q",
        std::string(129, 'a'),
        "H\x7f",
    };
    const auto invite = [&](Client& client) {
        client.send("ZX1 HELLO " + randomHex() + " invite " + code + "\n");
        return client.readLine(10).rfind("ZX1 PENDING ", 0) == 0;
    };
    {
        Client fine(s.port);
        ASSERT_TRUE(invite(fine)) << s.runner->err();
        fine.send("H\nA 3\nM 1 GS1\nM 2 a message with spaces\n");
        EXPECT_FALSE(fine.waitClosed(1)) << "a well-formed line was taken for a malformed one";
    }
    for (const std::string& line : afterGreeting) {
        SCOPED_TRACE("after the greeting: " + testing::PrintToString(line));
        Client client(s.port);
        ASSERT_TRUE(invite(client)) << s.runner->err();
        client.send(line + "\n");
        EXPECT_TRUE(client.waitClosed(10)) << "still connected";
        const std::string from = "127.0.0.1:" + std::to_string(client.localPort());
        EXPECT_NE(s.runner->waitForErr("dropped " + from + ": a malformed line", 10), "") << s.runner->err();
    }
    // Saying nothing, or beating its heart before a word, is no greeting: let go within the handshake's time.
    for (const char* start : {"", "H\n", "ZX1 HELLO"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(start)));
        Client client(s.port);
        client.send(start);
        EXPECT_TRUE(client.waitClosed(10));
        EXPECT_NE(s.runner->waitForErr("dropped 127.0.0.1:" + std::to_string(client.localPort()), 10), "");
    }
    // A line cut off by the connection's end is nobody's business but the reader's.
    {
        Client client(s.port);
        client.send("ZX1 HELLO " + id);
    }
    // Still there and still answering.
    Client last(s.port);
    ASSERT_TRUE(last.connected());
    last.send("ZX1 HELLO " + id + " quick\n");
    EXPECT_EQ(last.readLine(10).find("WELCOME"), std::string::npos);
    EXPECT_NE(s.runner->waitForErr("refused the greeting of 127.0.0.1:" + std::to_string(last.localPort()), 10), "");
    EXPECT_EQ(s.runner->errText().find("Exception"), std::string::npos) << s.runner->err();
}

// A client gets into a room by a rightful invitation, then floods it with game messages: the runner lets it
// go as a flood, shows the lost connection, and its memory does not follow the count of messages.
TEST(OnlineAttacks, ARoomPeerThatFloodsIsDropped)
{
    const int port = freePort(SOCK_STREAM);
    const std::string code = randomHex();
    std::vector<std::string> args = hostArgs(freePort(SOCK_DGRAM));
    args.insert(args.end(), {"--peer-port", std::to_string(port), "--host-setting", "invite.code=" + code});
    RunnerProcess runner("the invited runner",
                         "pace real\nlaunch\nscene 12\nseconds 1.2\nwait-notice multiplayer_Invited 30\ntouch " +
                             kInvitations + "\nwait-scene MainGame 20\nseconds 1\nbattle\nwait-result 60\nbattle\nseconds 3\n",
                         args);
    // The runner listens once its host has started.
    std::unique_ptr<Client> connection = std::make_unique<Client>(port);
    for (int attempt = 0; !connection->connected() && attempt < 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection = std::make_unique<Client>(port);
    }
    Client& client = *connection;
    ASSERT_TRUE(client.connected()) << runner.err();
    client.send("ZX1 HELLO " + randomHex() + " invite " + code + "\n");
    std::string line = client.readLine(20);
    ASSERT_EQ(line.rfind("ZX1 PENDING ", 0), 0u) << line << runner.err();
    // A peer in the room beats its heart until the flood begins.
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    bool welcomed = false;
    while (!welcomed && Clock::now() < deadline) {
        client.send("H\n");
        line = client.readLine(0.2);
        welcomed = line.rfind("ZX1 WELCOME ", 0) == 0;
    }
    ASSERT_TRUE(welcomed) << runner.err();
    bool selecting = false;
    while (!selecting && Clock::now() < deadline) {
        client.send("H\n");
        client.readLine(0.2);
        selecting = !runner.waitForLine("{\"state\"", 0).empty();
    }
    ASSERT_TRUE(selecting) << runner.err();
    const long before = runner.residentKb();

    // The runner's answers are read all along, so it is the flood and not a full pipe that counts.
    std::atomic<bool> reading{true};
    std::thread drain([&] {
        while (reading) client.readLine(0.2);
    });
    int sent = 0;
    std::string batch;
    for (int seq = 1; seq <= 300000; ++seq) {
        batch += "M " + std::to_string(seq) + (seq % 2 ? " GS1\n" : " GS0\n");
        if (batch.size() > 8192 || seq == 300000) {
            if (!client.send(batch)) break;
            batch.clear();
            sent = seq;
        }
    }
    const std::string shown = runner.waitForLine("{\"state\"", 60, 1);
    const long after = runner.residentKb();
    reading = false;
    drain.join();
    const bool letGo = client.waitClosed(10);
    std::printf("%d messages sent; resident memory %ld KiB before the flood, %ld KiB after\n", sent, before, after);
    ASSERT_FALSE(shown.empty()) << runner.err();
    EXPECT_TRUE(parseBattle(shown).alert) << shown;
    EXPECT_TRUE(letGo) << "the flooding peer is still connected";
    EXPECT_NE(runner.errText().find("the opponent is gone (it flooded"), std::string::npos) << runner.err();
    if (online::kResidentMemoryIsJudged) {
        EXPECT_LT(after - before, 16 * 1024) << "resident memory grew with the flood";
    }
    EXPECT_EQ(runner.wait(20), 0) << runner.err();
}

} // namespace
