/*
 * Tests a single bottom touch area in a bare scene, with no battle around it. A score has a stored
 * number and a display made of a label and a blinking picture: goWin and goLose change both, while
 * updateScore changes only the number until setScore is called. The display settles over time, so
 * tests let about 0.6 seconds pass before reading it.
 */
#include "support/BattleFixture.h"

#include "battle/TouchArea.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

using namespace engine;

namespace zxtest {
namespace {

class TouchAreaTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        Scene* scene = Scene::create();
        area = TouchAreaBottom::create();
        scene->addChild(area);
        // The running scene keeps the area alive, so the fixture holds only a plain pointer. One
        // frame puts the scene on stage before a test begins.
        Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    // Score pictures shown right now (tags 220..230).
    std::vector<int> shownPictures() const
    {
        std::vector<int> shown;
        // The tag of a picture is 225 plus the score, so -1 is 224, 1 is 226 and 3 is 228. All
        // visible ones are collected, which also exposes an old picture left showing next to the
        // new one.
        for (int tag = 220; tag <= 230; ++tag) {
            Node* picture = area->getChildByTag(tag);
            if (picture && picture->isVisible()) {
                shown.push_back(tag);
            }
        }
        return shown;
    }
    std::string label() const
    {
        // The cast also yields null when the child is missing, and the placeholder text then makes
        // the failure readable.
        auto* text = dynamic_cast<Label*>(area->getChildByTag(TouchArea::kScoreLabelTag));
        return text ? text->getString() : "<none>";
    }

    TouchArea* area = nullptr;
};

TEST_F(TouchAreaTest, ScorePictureFollowsTheScoreAndZeroShowsNone)
{
    EXPECT_EQ(area->getID(), TouchArea::kBottom);
    EXPECT_FLOAT_EQ(area->getRotation(), 0.f);
    for (int tag : {220, 224, 226, 230}) {
        ASSERT_NE(area->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(area->getChildByTag(225), nullptr) << "no picture for 0";

    area->goWin();
    seconds(0.6f);
    EXPECT_EQ(area->getScore(), 1);
    EXPECT_EQ(shownPictures(), std::vector<int>{226});
    EXPECT_EQ(label(), "1");

    // Going back from 1 to 0 must hide the old picture without showing another, and only the label
    // displays the 0.
    area->goLose();
    seconds(0.6f);
    EXPECT_EQ(area->getScore(), 0);
    EXPECT_TRUE(shownPictures().empty());
    EXPECT_EQ(label(), "0");

    area->goLose();
    seconds(0.6f);
    EXPECT_EQ(shownPictures(), std::vector<int>{224});
    EXPECT_EQ(label(), "-1");
}

TEST_F(TouchAreaTest, UpdateScoreWaitsForSetScore)
{
    area->updateScore(3);
    // The stored number is readable at once, although the label still says 0.
    EXPECT_EQ(area->getScore(), 3);
    EXPECT_EQ(label(), "0");
    EXPECT_TRUE(shownPictures().empty());
    area->setScore();
    seconds(0.6f);
    EXPECT_EQ(label(), "3");
    EXPECT_EQ(shownPictures(), std::vector<int>{228});
}

TEST_F(TouchAreaTest, QuickAnswersRestartBlinkAndEffect)
{
    area->goWin();
    // The second answer comes while the first effect is still growing; a scale above 1 proves that
    // it is under way.
    seconds(0.3f);
    Node* effect = area->getChildByTag(TouchArea::kEffectCorrectTag);
    EXPECT_GT(effect->getScale(), 1.f);
    area->goWin();
    frames(1);
    EXPECT_LT(effect->getScale(), 1.1f) << "the effect starts again";
    // Exactly one action means that the old effect was stopped and not left running beside the new
    // one, where both would change the scale.
    EXPECT_EQ(effect->getNumberOfRunningActions(), 1u);
    // The picture of 1 no longer blinks back into view; only 2 shows once the blink is over.
    seconds(0.6f);
    EXPECT_EQ(shownPictures(), std::vector<int>{227});
    seconds(0.6f);
    EXPECT_FALSE(effect->isVisible());
}

TEST_F(TouchAreaTest, GetReadyEnablesAndShowsTheScoreBox)
{
    EXPECT_FALSE(area->isEnabled());
    area->getReady(4);
    EXPECT_TRUE(area->isEnabled());
    // The box, label and frames move into place over time, so their final positions can be read
    // only after this wait.
    seconds(0.8f);
    Node* box = area->getChildByTag(TouchArea::kScoreBoxTag);
    EXPECT_TRUE(box->isVisible());
    EXPECT_NEAR(box->getPositionY(), 400.f, 0.01f);
    Node* label = area->getChildByTag(TouchArea::kScoreLabelTag);
    EXPECT_TRUE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
    // The two frames come to rest 800 to either side of the centre, whatever the width of the
    // screen.
    EXPECT_NEAR(area->getChildByTag(TouchArea::kLeftFrameTag)->getPositionX(), w() / 2 - 800.f, 0.01f);
    EXPECT_NEAR(area->getChildByTag(TouchArea::kRightFrameTag)->getPositionX(), w() / 2 + 800.f, 0.01f);

    area->showResult(false);
    EXPECT_TRUE(area->getChildByTag(TouchArea::kLoseTag)->isVisible());
    EXPECT_FALSE(area->getChildByTag(TouchArea::kWinTag)->isVisible());
}

} // namespace
} // namespace zxtest
