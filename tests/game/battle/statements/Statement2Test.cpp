/*
 * Checks Statement2, which names one of five colours to both players and shows a box in a colour
 * that may or may not match. The first tick after enterPlay asks a question; later ones come from
 * the clock, or from goNextQuestion where a test wants thousands without waiting. A tap through
 * isCorrect marks a new name as pending, and the next question draws it, while without a tap only
 * the box changes. Tests of the random choices reseed lrand48 to predict them, and the last test
 * reads back the drawn pixels.
 */
#include "Statements1To3Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement2.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/base/RefPtr.h"

#include <cstdlib>
#include <set>

using engine::Label;

namespace {

class Statement2Test : public zxtest::Statements1To3Fixture {
protected:
    // Builds the expected text from the same string table the game uses, putting the colour's name
    // in place of the first "%s". The index must be a valid colour, 0 to 4.
    static std::string ruleFor(int colour)
    {
        StaticData* texts = StaticData::sharedStaticData();
        std::string text = texts->stringFromKey("statement_2_1");
        const size_t at = text.find("%s");
        if (at != std::string::npos) {
            text.replace(at, 2, texts->stringFromKey(Statement2::kColourNameKeys[colour]));
        }
        return text;
    }
};

TEST_F(Statement2Test, NamesTheColourForBothPlayersAndShowsTheBoxInTheMiddle)
{
    auto& s = make<Statement2>();
    s.enterPlay();
    // Entering alone asks nothing; the box first appears with the tick that follows.
    EXPECT_EQ(s.getPicture(), nullptr);
    tick(s);
    for (bool top : {true, false}) {
        Label* rule = s.getQuestionLabel(top);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
        EXPECT_TRUE(rule->isVisible());
        EXPECT_EQ(rule->getString(), ruleFor(s.getAskedColour()));
        // Catches a placeholder that ruleFor leaves in place, which would be in both strings and
        // pass the comparison above.
        EXPECT_EQ(rule->getString().find('%'), std::string::npos) << rule->getString();
    }
    // Held here so the check below can see it was taken off its layer.
    engine::RefPtr<engine::RenderTexture> picture = s.getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_FLOAT_EQ(picture->getPosition().x, w() / 2);
    EXPECT_FLOAT_EQ(picture->getPosition().y, h() / 2);

    // Without a tap the named colour stays; only the box is redrawn.
    Label* const rule = s.getQuestionLabel(true);
    const int asked = s.getAskedColour();
    ASSERT_TRUE(untilNewQuestion(s, 70));
    EXPECT_EQ(s.getAskedColour(), asked);
    EXPECT_EQ(s.getQuestionLabel(true), rule);
    // The old canvas is still held, so its address cannot be reused and a different pointer proves
    // that a new one was made.
    EXPECT_NE(s.getPicture(), picture.get());
    EXPECT_EQ(picture->getParent(), nullptr) << "the previous box is taken away";
}

TEST_F(Statement2Test, TheBoxSitsInABezelWithAGlossOverItWhileTheRuleIsCurrent)
{
    auto& s = make<Statement2>();
    engine::Sprite* bezel = s.getBezel();
    engine::Sprite* gloss = s.getGloss();
    ASSERT_NE(bezel, nullptr);
    ASSERT_NE(gloss, nullptr);
    for (engine::Sprite* piece : {bezel, gloss}) {
        EXPECT_EQ(piece->getParent(), layer(StatementBase::kLowerTopTag));
        EXPECT_EQ(piece->getPosition(), engine::Vec2(w() / 2, h() / 2));
        EXPECT_FALSE(piece->isVisible());
    }
    s.enterPlay();
    tick(s);
    ASSERT_NE(s.getPicture(), nullptr);
    // Under the canvas and over it, whatever order the canvases of later questions are added in.
    EXPECT_LT(bezel->getLocalZOrder(), s.getPicture()->getLocalZOrder());
    EXPECT_GT(gloss->getLocalZOrder(), s.getPicture()->getLocalZOrder());
    EXPECT_TRUE(bezel->isVisible());
    EXPECT_TRUE(gloss->isVisible());
    s.leavePlay();
    // The second call checks that leaving twice does no harm and does not remove the two sprites.
    s.leavePlay();
    EXPECT_FALSE(bezel->isVisible());
    EXPECT_FALSE(gloss->isVisible());
    EXPECT_EQ(bezel->getParent(), layer(StatementBase::kLowerTopTag)) << "kept for the next turn";
}

TEST_F(Statement2Test, ShownColourNeverStepsBackAndIsForcedAfterThreeMisses)
{
    auto& s = make<Statement2>();
    s.enterPlay();
    srand48(99);
    // Entering left a new name pending. This call draws it, so the name stays fixed for the loop,
    // where nobody taps.
    s.goNextQuestion();
    const int asked = s.getAskedColour();
    int forced = 0, repeats = 0;
    for (int i = 0; i < 3000; ++i) {
        const int before = s.getShownColour();
        // Read before the next question, because goNextQuestion updates the count and the forced
        // choice depends on the old value.
        const int misses = s.getMissCount();
        s.goNextQuestion();
        const int shown = s.getShownColour();
        ASSERT_EQ(s.getAskedColour(), asked) << "no tap, no new name";
        EXPECT_EQ(s.isHolding(), shown == asked);
        EXPECT_EQ(s.getMissCount(), s.isHolding() ? 0 : misses + 1);
        EXPECT_LE(s.getMissCount(), 3);
        if (misses > 2) {
            EXPECT_EQ(shown, asked) << "after three misses the box shows the named colour";
            ++forced;
        } else {
            // The box moves on by 0 to 3 places out of 5. From colour 2 it can reach 2, 3, 4 or 0
            // but not 1, which is (2 + 4) % 5.
            EXPECT_NE(shown, (before + 4) % 5) << "never the previous colour minus one";
        }
        repeats += shown == before ? 1 : 0;
    }
    EXPECT_GT(forced, 0);
    EXPECT_GT(repeats, 0) << "the shown colour may repeat";
}

TEST_F(Statement2Test, EveryTapNamesANewColourForTheNextQuestion)
{
    auto& s = make<Statement2>();
    s.enterPlay();
    // A tap before the first question is ignored with 0. The pending name comes from entering the
    // turn.
    EXPECT_EQ(s.isCorrect(), 0) << "no question yet";
    EXPECT_TRUE(s.isNewColourPending());
    tick(s);
    std::set<int> named = {s.getAskedColour()};
    for (int tap = 0; tap < 2; ++tap) {
        const int before = s.getAskedColour();
        engine::RefPtr<Label> oldRule = s.getQuestionLabel(false);
        // Right or wrong does not matter here: either answer is non-zero and asks for a new name.
        EXPECT_NE(s.isCorrect(), 0);
        EXPECT_EQ(s.isCorrect(), 0) << "the question already took its tap";
        EXPECT_TRUE(s.isNewColourPending());
        ASSERT_TRUE(untilNewQuestion(s, 200));
        EXPECT_NE(s.getAskedColour(), before);
        EXPECT_NE(s.getQuestionLabel(false), oldRule.get());
        EXPECT_EQ(oldRule->getParent(), nullptr) << "the old name is taken away";
        EXPECT_EQ(s.getQuestionLabel(false)->getString(), ruleFor(s.getAskedColour()));
        named.insert(s.getAskedColour());
    }

    // Many taps in a row: the new name is never the one before.
    srand48(5);
    // Skips the clock, so no rest or question time gets in the way, and runs long enough for all
    // five names to turn up.
    for (int i = 0; i < 150; ++i) {
        const int before = s.getAskedColour();
        s.isCorrect();
        s.goNextQuestion();
        ASSERT_NE(s.getAskedColour(), before);
        named.insert(s.getAskedColour());
    }
    EXPECT_EQ(named.size(), 5u);
}

TEST_F(Statement2Test, DrawsOneValueForTheNameAndOneForTheBox)
{
    auto& s = make<Statement2>();
    s.enterPlay();
    tick(s);
    // With a new name pending: the name's draw, then the box's.
    for (long seed : {11L, 12L, 13L}) {
        s.isCorrect();
        const int previousName = s.getAskedColour();
        const int previousShown = s.getShownColour();
        // Taken before the question is asked, as asking it changes the count.
        const bool forced = s.getMissCount() > 2;
        srand48(seed);
        // Works out the coming draws in the order the statement takes them, name first and box
        // second. The third value is kept to check how many were used.
        const int r = static_cast<int>(lrand48() % 5);
        const int box = static_cast<int>(lrand48() % 4);
        const long after = lrand48();
        srand48(seed);
        s.goNextQuestion();
        // A draw equal to the old name moves on by one and wraps round: 4 drawn after 4 gives 0.
        EXPECT_EQ(s.getAskedColour(), r == previousName ? (r + 1) % 5 : r);
        if (!forced) {
            EXPECT_EQ(s.getShownColour(), (previousShown + box) % 5);
        }
        // Getting the third value next proves that exactly two were taken. An extra draw would
        // shift every seeded result after it.
        EXPECT_EQ(lrand48(), after);
    }
    // Without one: only the box's draw, also when the box is forced.
    for (long seed : {21L, 22L}) {
        srand48(seed);
        lrand48();
        const long after = lrand48();
        srand48(seed);
        s.goNextQuestion();
        EXPECT_EQ(lrand48(), after);
    }
}

TEST_F(Statement2Test, TheCanvasHoldsTheFrameTheBandAndTheBox)
{
    // The canvas is a texture of its own, 500 x 200, so the size of the context need not match it.
    auto gl = engine::HeadlessGLContext::create(64, 64);
    if (!gl) {
        GTEST_SKIP() << "no EGL context";
    }
    engine::Renderer renderer(true);
    engine::Director::getInstance()->setRenderer(&renderer);

    auto& s = make<Statement2>();
    s.enterPlay();
    srand48(3);
    bool sawOther = false;
    for (int q = 0; q < 6; ++q) {
        tick(s);
        s.goNextQuestion();
        engine::RenderTexture* picture = s.getPicture();
        ASSERT_NE(picture, nullptr);
        const std::vector<unsigned char> pixels = picture->readPixels();
        ASSERT_EQ(pixels.size(), 500u * 200u * 4u);
        auto at = [&](int x, int yFromTop) {
            // Rows run from the top with four bytes to a pixel: (250, 100) starts at byte (100 *
            // 500 + 250) * 4 = 201000.
            const unsigned char* p = &pixels[(size_t(yFromTop) * 500 + x) * 4];
            return engine::Color4B(p[0], p[1], p[2], p[3]);
        };
        auto near = [](engine::Color4B actual, const engine::Color4F& expected) {
            // Turns the 0 to 1 colour part into 0 to 255, rounded, and allows 3 either way for
            // rounding while drawing.
            auto close = [](int a, float e) { return std::abs(a - int(e * 255.f + 0.5f)) <= 3; };
            return close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
                   close(actual.a, expected.a);
        };
        const engine::Color4F black(0, 0, 0, 1);
        EXPECT_TRUE(near(at(2, 100), Statement2::kColours[s.getAskedColour()])) << "frame in the named colour";
        EXPECT_TRUE(near(at(250, 2), Statement2::kColours[s.getAskedColour()]));
        EXPECT_TRUE(near(at(12, 100), black)) << "black band";
        EXPECT_TRUE(near(at(250, 12), black));
        EXPECT_TRUE(near(at(250, 100), Statement2::kColours[s.getShownColour()])) << "box in the shown colour";
        // Close to the lower right corner, 21 pixels in from both edges, so frame and band
        // together may be no wider than that.
        EXPECT_TRUE(near(at(478, 178), Statement2::kColours[s.getShownColour()]));
        // If every box matched its frame, a canvas that used one colour for both would pass; at
        // least one question has to differ.
        sawOther = sawOther || !s.isHolding();
        // Makes the next question name a new colour, so the frame is checked in several colours as
        // well as the box.
        s.isCorrect();
    }
    EXPECT_TRUE(sawOther) << "a box that differs from its frame was drawn";

    s.leavePlay();
    frames(1);
    // The renderer is local to this test, so the director must let go of it before it goes out of
    // scope.
    engine::Director::getInstance()->setRenderer(nullptr);
}

} // namespace
