/*
 * Plays the opening countdown, Statement0, inside a whole battle rather than alone. A test starts
 * the battle, gets both characters confirmed and then follows the lights, the sound step and the
 * recorded effects as time passes. In a local battle nothing moves until the tutorial is tapped
 * away; online the countdown starts by itself. After the last light the battle goes on to another
 * statement and the lights are removed.
 */
#include "support/BattleFixture.h"

#include "battle/CharacterSelection.h"
#include "battle/statements/DrawLayer.h"
#include "battle/MainGame.h"
#include "battle/statements/Statement0.h"
#include "common/GameData.h"
#include "engine/sprites/Sprite.h"

#include <algorithm>

using namespace engine;

namespace zxtest {
namespace {

class Statement0Test : public BattleFixture {
protected:
    // Frames of the lights on the upper top layer that show right now.
    std::vector<std::string> litFrames() const
    {
        std::vector<std::string> shown;
        for (Node* child : game->getChildByTag(MainGame::kUpperTopTag)->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // Lit and dark sprites both have "light" in their frame names, so a dark lamp that is
            // visible is listed too. One step therefore gives three names: one lit and two dark.
            if (sprite && sprite->isVisible() && sprite->getFrameName().find("light") != std::string::npos) {
                shown.push_back(sprite->getFrameName());
            }
        }
        // Sorting makes the result independent of the order of the children; a list compared with
        // it must be sorted as well.
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    int lights() const
    {
        int count = 0;
        for (Node* child : game->getChildByTag(MainGame::kUpperTopTag)->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // Hidden sprites count here, which is why six are found while none is showing. The
            // condition adds 1 or 0.
            count += sprite && sprite->getFrameName().find("light") != std::string::npos;
        }
        return count;
    }
    int count(const std::vector<std::string>& files, const std::string& file) const
    {
        return static_cast<int>(std::count(files.begin(), files.end(), file));
    }
};

TEST_F(Statement0Test, LightsGoOutOneAfterTheOtherOnceTheTutorialIsTapped)
{
    startBattle();
    useStatements({9});
    chooseCharacters();
    auto* countdown = dynamic_cast<Statement0*>(game->getStatement(0));
    ASSERT_EQ(game->getCurrentStatement(), countdown);
    ASSERT_NE(countdown->getTutorial(), nullptr);
    EXPECT_EQ(countdown->getTutorial()->getParent(), game->getChildByTag(MainGame::kUpperTopTag));
    EXPECT_EQ(lights(), 6);
    seconds(2.f);
    EXPECT_TRUE(litFrames().empty()) << "waits for the tutorial to be tapped away";
    EXPECT_EQ(countdown->getSoundStep(), 0);

    // Drops the sounds of the character choice, so the counts below cover only what plays from the
    // tap on.
    clearSounds();
    tap(bottomTarget());
    frames(1);
    struct Step {
        float wait;
        std::vector<std::string> shown;
        int step;
    };
    // Each wait starts where the last one ended, so the checks fall about 0.5, 1.5 and 2.5 s after
    // the tap, away from the moments when the lights change.
    const Step steps[] = {
        {0.5f, {"red_light.png", "green_light_dark.png", "yellow_light_dark.png"}, 1},
        {1.0f, {"yellow_light.png", "green_light_dark.png", "red_light_dark.png"}, 2},
        {1.0f, {"green_light.png", "red_light_dark.png", "yellow_light_dark.png"}, 3},
    };
    for (const Step& s : steps) {
        seconds(s.wait);
        std::vector<std::string> expected = s.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(litFrames(), expected) << "step " << s.step;
        EXPECT_EQ(countdown->getSoundStep(), s.step);
        EXPECT_EQ(game->getCurrentStatement(), countdown);
    }
    // One bleep for each light; the jump sound must wait for the fourth step, a second later.
    EXPECT_EQ(count(effects(), "bleep.mp3"), 3);
    EXPECT_EQ(count(effects(), "jump.mp3"), 0);

    seconds(1.f);
    EXPECT_EQ(count(effects(), "jump.mp3"), 1);
    EXPECT_EQ(countdown->getSoundStep(), 4);
    EXPECT_NE(game->getCurrentStatement(), countdown) << "the battle moved on";
    EXPECT_EQ(lights(), 0) << "leaving removes the lights";
    EXPECT_EQ(music(), std::vector<std::string>{"boss_bgm.mp3"});
}

TEST_F(Statement0Test, OnlineCountdownStartsWithoutTheTutorial)
{
    startBattle(false, /*online=*/1);
    useStatements({9});
    tap(bottomConfirm());
    // The opponent's choice arrives as a message: it confirms the top carousel.
    game->handleMessage("SR2");
    seconds(0.6f);
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
    auto* countdown = dynamic_cast<Statement0*>(game->getStatement(0));
    ASSERT_EQ(game->getCurrentStatement(), countdown);
    // The tutorial is still built online, but hidden, so no tap is needed and the first step is
    // reached within a few frames.
    EXPECT_FALSE(countdown->getTutorial()->isVisible());
    frames(2);
    EXPECT_EQ(countdown->getSoundStep(), 1);
    EXPECT_EQ(litFrames().size(), 3u);
}

} // namespace
} // namespace zxtest
