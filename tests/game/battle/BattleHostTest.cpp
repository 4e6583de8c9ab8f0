// What a battle tells the host, seen by the recording host classes in a real JVM.
#include "BattleFixture.h"

#include "battle/MainGame.h"
#include "common/GameData.h"
#include "engine/jni/TestJvm.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/bridge/HostRecord.h"

#include <sstream>
#include <string>
#include <vector>

namespace zxtest {
namespace {

const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_BATTLE_HOST_CLASSES));

class BattleHostTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        ASSERT_NE(testJvm(), nullptr);
        resetHost();
    }

    // The battle's calls since the last take, each as "method|arguments".
    static std::vector<std::string> calls()
    {
        std::vector<std::string> found;
        std::istringstream record(takeHostRecord());
        for (std::string line; std::getline(record, line);) {
            for (const char* method : {"logEvent", "sendMultiplayerMessage", "leaveMultiplayerRoom"}) {
                const size_t name = line.find(std::string(".") + method + "(");
                const size_t args = line.find('|');
                if (name != std::string::npos && args != std::string::npos) {
                    found.push_back(method + line.substr(args));
                }
            }
        }
        return found;
    }
};

TEST_F(BattleHostTest, PracticeStartAnnouncesReadinessThenLogsCharactersModeAndStatements)
{
    GameData::statementLock[2] = 1;
    GameData::statementLock[5] = 3;
    GameData::statementLock[7] = 2;  // deselected: not logged
    startBattle(/*practice=*/true);
    takeHostRecord();
    game->setOrderSeed(4);  // a seed already fixed is not sent again
    chooseCharacters();
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
    EXPECT_EQ(calls(), (std::vector<std::string>{"sendMultiplayerMessage|SR0", "logEvent|PlayCharacter|0",
                                                 "logEvent|PlayCharacter|0", "logEvent|BattleMode|1",
                                                 "logEvent|PlayStatement|2", "logEvent|PlayStatement|5"}));
    EXPECT_TRUE(game->isReadySent());
    seconds(0.6f);
    EXPECT_FALSE(game->isReadySent()) << "the announcement cools down after half a second";

    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    frames(1);
    EXPECT_EQ(calls(), std::vector<std::string>{"leaveMultiplayerRoom|0"});
}

TEST_F(BattleHostTest, TheFirstAnnouncementSendsTheSeedItPicks)
{
    startBattle(false);
    takeHostRecord();
    chooseCharacters();
    const std::vector<std::string> sent = calls();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "sendMultiplayerMessage|SZ" + std::to_string(game->getOrderSeed()));
    EXPECT_EQ(sent[1], "sendMultiplayerMessage|SR0");
    EXPECT_EQ(sent.back(), "logEvent|BattleMode|2");
}

} // namespace
} // namespace zxtest
