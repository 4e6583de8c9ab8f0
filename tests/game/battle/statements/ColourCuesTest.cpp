// The colour rule's shapes: shown with the colour shapes option only, the shown colour's over the box and
// the named colour's beside both players' questions.
#include "Statements1To3Fixture.h"

#include "battle/statements/Statement2.h"
#include "common/UserDefaultKeys.h"
#include "battle/statements/DrawLayer.h"
#include "engine/io/UserDefaults.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace zxtest {
namespace {

class ColourCuesTest : public Statements1To3Fixture {
protected:
    void SetUp() override
    {
        Statements1To3Fixture::SetUp();
        for (int c = 0; c < Statement2::kColourCount; ++c) {
            addFrame(Statement2::cueFrame(c), 100, 100);
        }
    }
    static engine::SpriteFrame* frame(int colour)
    {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(Statement2::cueFrame(colour));
    }
    // The shapes beside a question: its sprite children.
    static std::vector<engine::Sprite*> cuesOf(engine::Label* label)
    {
        std::vector<engine::Sprite*> cues;
        for (engine::Node* child : label->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                cues.push_back(sprite);
            }
        }
        return cues;
    }
};

TEST_F(ColourCuesTest, ShapesOnlyWithTheOptionOn)
{
    auto& plain = make<Statement2>();
    EXPECT_FALSE(plain.showsCues());
    plain.enterPlay();
    tick(plain);
    ASSERT_NE(plain.getQuestionLabel(false), nullptr);
    EXPECT_TRUE(cuesOf(plain.getQuestionLabel(false)).empty());
    EXPECT_TRUE(cuesOf(plain.getQuestionLabel(true)).empty());
    EXPECT_EQ(plain.getBoxCue(), nullptr);
    plain.leavePlay();
    destroy(plain);

    // The option is read when the battle builds its rules.
    engine::UserDefaults::getInstance()->setBoolForKey(Keys::kColourCues, true);
    auto& cued = make<Statement2>();
    ASSERT_TRUE(cued.showsCues());
    cued.enterPlay();
    for (int question = 0; question < 6; ++question) {
        if (question > 0) {
            ASSERT_TRUE(untilNewQuestion(cued, 70));
        } else {
            tick(cued);
        }
        for (bool top : {true, false}) {
            engine::Label* rule = cued.getQuestionLabel(top);
            ASSERT_NE(rule, nullptr);
            const std::vector<engine::Sprite*> cues = cuesOf(rule);
            ASSERT_EQ(cues.size(), 1u) << question;
            EXPECT_EQ(cues[0]->getSpriteFrame(), frame(cued.getAskedColour())) << question;
            // Past the end of the text, not over it.
            EXPECT_GT(cues[0]->getPosition().x, rule->getContentSize().width) << question;
        }
        engine::Sprite* box = cued.getBoxCue();
        ASSERT_NE(box, nullptr) << question;
        EXPECT_EQ(box->getSpriteFrame(), frame(cued.getShownColour())) << question;
        EXPECT_EQ(box->getParent(), static_cast<engine::Node*>(layer(StatementBase::kLowerTopTag)));
        EXPECT_EQ(box->getPosition(), cued.getPicture()->getPosition());
        EXPECT_GT(box->getLocalZOrder(), cued.getPicture()->getLocalZOrder());
        // A tap names a new colour, whose shape the next question shows.
        if (question == 2) {
            cued.isCorrect();
        }
    }
    engine::RefPtr<engine::Sprite> last = cued.getBoxCue();
    cued.leavePlay();
    EXPECT_EQ(cued.getBoxCue(), nullptr);
    EXPECT_EQ(last->getParent(), nullptr);
}

} // namespace
} // namespace zxtest
