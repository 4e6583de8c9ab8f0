/*
 * Compares the platform helpers with results worked out by hand. The random and text cases need no
 * scene: the random ones replay a known lrand48 draw by seeding again before a call, and the text
 * ones write into a caller's buffer. The later cases run on the game fixture and use its clock,
 * its frames and its writable folder: they write plist and PNG files there, load them, and step
 * actions frame by frame on a node of the running scene. Sprite frames, animations and armature
 * data go into shared caches, so the tests that add them remove them at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCache.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/io/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "support/GLTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "platform/StaticText.h"
#include "platform/StepAction.h"
#include "platform/Utils.h"
#include "platform/VorlaneUtils.h"
#include "support/GameFixture.h"

using Tessaly::Utils;

namespace {

// One seeded lrand48 draw and what each helper makes of it, worked out by hand from the draw:
// percent = int(r / 2^31 * 100).
struct DrawCase {
    long seed;
    long r;
    // The width is 10 and not 11, so the upper bound is not reached: for seed 2, 0.9124 * 10 =
    // 9.12 gives 9, where 11 values would have given 10.
    int range0to10;
    int range100to200;
    // The fraction is cut before the lower bound is added: for seed 6, int(3.956) - 5 = -2, while
    // cutting 3.956 - 5 = -1.044 would give -1.
    int rangeMinus5to5;
    float rangef0to10;
    int halves;        // weights 50, 50
    int shortWeights;  // weights 30, 30: draws of 60 and more find no window
    int evenOdd;       // values 1, 1: r mod 2
    // A remainder equal to a running sum belongs to the next index: 1 gives index 1 and 3 gives
    // index 2.
    int oneTwoThree;   // values 1, 2, 3: r mod 6 against running sums 1, 3, 6
};

const DrawCase kDraws[] = {
    // percent 4, r mod 6 = 4
    {1, 89400484, 0, 104, -5, 0.416303f, 0, 0, 0, 2},
    // percent 52, r mod 6 = 2
    {5, 1127084414, 5, 152, 0, 5.248396f, 1, 1, 0, 1},
    // percent 91, r mod 6 = 1
    {2, 1959434203, 9, 191, 4, 9.124327f, 1, -1, 1, 1},
    // percent 39, r mod 6 = 3
    {6, 849634485, 3, 139, -2, 3.956419f, 0, 1, 1, 2},
    // percent 65, r mod 6 = 2
    {4, 1404534344, 6, 165, 1, 6.540373f, 1, -1, 0, 1},
};

TEST(UtilsRandom, EachHelperMapsOneSeededDrawAsDefined)
{
    for (const DrawCase& c : kDraws) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        srand48(c.seed);
        // The raw draw is asserted first, so a C library with another lrand48 sequence stops here
        // instead of failing in each helper with a misleading number.
        ASSERT_EQ(lrand48(), c.r);

        // Each helper uses up a draw, so the generator is seeded again before the next call to
        // give it the same r.
        srand48(c.seed);
        EXPECT_EQ(Utils::randRangei(0, 10), c.range0to10);
        srand48(c.seed);
        EXPECT_EQ(Utils::randRangei(100, 200), c.range100to200);
        srand48(c.seed);
        EXPECT_EQ(Utils::randRangei(-5, 5), c.rangeMinus5to5);
        srand48(c.seed);
        EXPECT_NEAR(Utils::randRangef(0.f, 10.f), c.rangef0to10, 1e-4);

        int halves[] = {50, 50};
        srand48(c.seed);
        EXPECT_EQ(Utils::getRandomIndex(halves, 2), c.halves);
        int shortWeights[] = {30, 30};
        srand48(c.seed);
        EXPECT_EQ(Utils::getRandomIndex(shortWeights, 2), c.shortWeights);

        int evenOdd[] = {1, 1};
        srand48(c.seed);
        EXPECT_EQ(Utils::drawRandomIndex(evenOdd, 2), c.evenOdd);
        int oneTwoThree[] = {1, 2, 3};
        srand48(c.seed);
        EXPECT_EQ(Utils::drawRandomIndex(oneTwoThree, 3), c.oneTwoThree);

        // The maker's copy draws the same.
        srand48(c.seed);
        EXPECT_EQ(Vorlane::VorlaneUtils::randRangei(100, 200), c.range100to200);
    }
}

TEST(UtilsRandom, ZeroValuesAreNeverDrawnAndNothingToDrawGivesMinusOne)
{
    srand48(42);
    int zeroThenFive[] = {0, 5};
    // The running sums are 0 and 5, and the remainder by 5 is 0 to 4. No remainder is below 0, so
    // index 0 cannot be drawn.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Utils::drawRandomIndex(zeroThenFive, 2), 1);

    int nothing[] = {0, 0};
    EXPECT_EQ(Utils::drawRandomIndex(nothing, 2), -1);
    EXPECT_EQ(Utils::drawRandomIndex(nullptr, 0), -1);

    for (int i = 0; i < 500; ++i) {
        int v = Utils::randRangei(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        float f = Utils::randRangef(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LT(f, 1.f);
    }
}

TEST(UtilsText, UrlEncodeKeepsUnreservedAndWritesEveryOtherByteInLowerCaseHex)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A space becomes %20 and not a plus, so a plus has to be escaped itself, and so does the
    // percent sign. Bytes from 0x80 up need an unsigned conversion: a negative char printed in hex
    // would come out as ffffffc3 and not c3.
    const Case cases[] = {
        {"", ""},
        {"a b&c", "a%20b%26c"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"\xC3\xA9", "%c3%a9"},
        {"a+b=c/d?e#f%g", "a%2bb%3dc%2fd%3fe%23f%25g"},
        {"\x01\xff", "%01%ff"},
    };
    for (const Case& c : cases) {
        // The buffer starts filled, so the empty input passes only if a terminator is written.
        char out[64] = "junk";
        Utils::urlEncode(c.in, out, sizeof(out));
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // The sized form never cuts an escape in half.
    char small[6];
    Utils::urlEncode("ab cd", small, sizeof(small));
    EXPECT_STREQ(small, "ab%20");
    // The escape would need 5 bytes with "a" and the terminator, and only 4 are given. The b would
    // still fit, but output ends at the first piece that does not.
    Utils::urlEncode("a b", small, 4);
    EXPECT_STREQ(small, "a");
}

TEST(UtilsText, SecondToStringWritesOnlyTheUnitsTheDurationHolds)
{
    struct Case {
        int secs;
        bool hours, minutes, seconds;
        const char* out;
    };
    // A unit whose format is null passes its time on to the next smaller one: 3725 s is 1 h, 2 min
    // and 5 s, so without hours it reads 62 min 5 s and without minutes 1 h 125 s. A unit that
    // comes to zero is left out, which makes 0 s an empty string.
    const Case cases[] = {
        {3725, true, true, true, "1h2m5s"},
        {3600, true, true, true, "1h"},
        {59, true, true, true, "59s"},
        {0, true, true, true, ""},
        {3725, false, true, true, "62m5s"},
        {3725, true, false, true, "1h125s"},
        {7260, true, true, false, "2h1m"},
    };
    for (const Case& c : cases) {
        char out[64] = "junk";
        Utils::secondToString(c.secs, c.hours ? "%dh" : nullptr, c.minutes ? "%dm" : nullptr,
                              c.seconds ? "%ds" : nullptr, out, sizeof(out));
        EXPECT_STREQ(out, c.out) << c.secs;
    }

    struct DayCase {
        int secs;
        const char* out;
    };
    // The form with two formats drops what is below an hour and does not round: 86399 s is one
    // second short of a day and reads 23h, and 3599 s gives nothing.
    const DayCase days[] = {{25 * 3600, "1d1h"}, {86399, "23h"}, {86400, "1d"}, {3599, ""}, {3 * 86400 + 7200, "3d2h"}};
    for (const DayCase& c : days) {
        char out[64] = "junk";
        Utils::secondToString(c.secs, "%dd", "%dh", out, sizeof(out));
        EXPECT_STREQ(out, c.out) << c.secs;
    }

    // A bounded buffer is cut, not overrun.
    char tiny[4];
    // "1h2m5s" needs 7 bytes. With 4, three characters and the terminator remain, so unlike an
    // escape in urlEncode a unit may lose its letter.
    Utils::secondToString(3725, "%dh", "%dm", "%ds", tiny, sizeof(tiny));
    EXPECT_STREQ(tiny, "1h2");
}

class UtilsScene : public zxtest::GameFixture {};

TEST_F(UtilsScene, TimeHelpersReadTheEngineClockInTheLocalZone)
{
    setTime(1700000000.25, "UTC");
    EXPECT_DOUBLE_EQ(Utils::getTime(), 1700000000.25);
    // 1700000000 / 86400 = 19675.9, cut to whole days.
    EXPECT_EQ(Utils::getDays(), 19675);
    // 2000-01-01 00:00 UTC is 946684800.
    EXPECT_EQ(Utils::getDateTime(), 1700000000LL - 946684800LL);

    // Seven hours east the year 2000 began seven hours earlier in absolute time.
    setTime(1700000000.0, "Asia/Jakarta");
    EXPECT_EQ(Utils::getDateTime(), 1700000000LL - (946684800LL - 7 * 3600));
    // In Jakarta the local date is already the next day, 05:13, but the count stays at 19675: days
    // are counted in UTC, while getDateTime follows the zone.
    EXPECT_EQ(Utils::getDays(), 19675);
}

TEST_F(UtilsScene, GeometryFollowsTheDirectorAndTheCentreIgnoresTheOrigin)
{
    auto* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(480, 320));
    director->setDesignResolutionSize(960, 640);
    EXPECT_EQ(Utils::getVisibleSize().width, 960.f);
    EXPECT_EQ(Utils::getVisibleSize().height, 640.f);
    EXPECT_EQ(Utils::getVisibleCenter().x, 480.f);
    EXPECT_EQ(Utils::getVisibleCenter().y, 320.f);
    EXPECT_EQ(Utils::getFrameSize().width, 480.f);
    EXPECT_EQ(Utils::getFrameSize().height, 320.f);

    Utils::exit();
    frames(1);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(UtilsScene, SpriteFromPngBytesHoldsItsTextureWithoutGL)
{
    std::vector<unsigned char> png = zxtest::solidPNG(6, 4, engine::Color4B(10, 20, 30, 255));
    engine::Sprite* sprite = Utils::createSpriteFromData(png.data(), static_cast<int>(png.size()));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 6);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 4);
    EXPECT_EQ(sprite->getContentSize().width, 6.f);

    // The first 20 bytes hold the PNG signature, the header chunk's length and type and the width,
    // but stop before the height. The start looks valid, so a check of the signature alone would
    // not refuse it.
    std::vector<unsigned char> junk(png.begin(), png.begin() + 20);
    EXPECT_EQ(Utils::createSpriteFromData(junk.data(), static_cast<int>(junk.size())), nullptr);
    EXPECT_EQ(Utils::createSpriteFromData(nullptr, 10), nullptr);
}

TEST_F(UtilsScene, StaticTextGivesStringsOnlyAndNothingForAMissingFile)
{
    const std::string path = writablePath() + "texts.plist";
    {
        // The block closes the stream, so the text is on disk before StaticText reads it.
        std::ofstream out(path);
        out << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>title</key><string>Hello</string>
<key>empty</key><string></string>
<key>count</key><integer>3</integer>
</dict></plist>)";
    }
    engine::RefPtr<Tessaly::StaticText> text = Tessaly::StaticText::create(path.c_str());
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->getValue("title"), "Hello");
    // An empty string is a value of its own and comes back as "", while a key of another type, a
    // missing key and a null key give a null pointer.
    EXPECT_STREQ(text->getValue("empty"), "");
    EXPECT_EQ(text->getValue("count"), nullptr);
    EXPECT_EQ(text->getValue("missing"), nullptr);
    EXPECT_EQ(text->getValue(nullptr), nullptr);

    EXPECT_EQ(Tessaly::StaticText::create((writablePath() + "none.plist").c_str()), nullptr);
    const std::string broken = writablePath() + "broken.plist";
    std::ofstream(broken) << "<plist><dict><key>a</key>";
    EXPECT_EQ(Tessaly::StaticText::create(broken.c_str()), nullptr);
}

// A node on the running scene for actions to move.
engine::Node* stagedNode()
{
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    engine::Director::getInstance()->runWithScene(scene);
    return node;
}

TEST_F(UtilsScene, StepActionMovesInJumpsOfOneNthAtMostOnePerFrame)
{
    engine::Node* node = stagedNode();
    frames(1);
    // 0.4 s over 100 units in 4 jumps: a jump after each 0.1 s has passed.
    auto* step = Tessaly::StepAction::create(engine::MoveBy::create(0.4f, engine::Vec2(100, 0)), 4);
    node->runAction(step);

    // Each frame from the next one on steps it by 1/60 s: xs[i] is after (i + 1) / 60 s.
    std::vector<float> xs;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        xs.push_back(node->getPosition().x);
    }
    // Only the jump values ever show; each lasts until the next.
    for (float x : xs) EXPECT_TRUE(x == 0.f || x == 25.f || x == 50.f || x == 75.f || x == 100.f) << x;
    // The frames checked stay clear of 6/60 and 12/60 s, which fall on a jump time, where float
    // rounding would decide the result.
    EXPECT_EQ(xs[4], 0.f);     // 5/60 s: not past 0.1 s yet
    EXPECT_EQ(xs[7], 25.f);    // 8/60 s
    EXPECT_EQ(xs[10], 25.f);   // 11/60 s: still short of 0.2 s
    EXPECT_EQ(xs[13], 50.f);   // 14/60 s
    EXPECT_EQ(xs[19], 75.f);   // 20/60 s
    EXPECT_EQ(xs[25], 100.f);  // 26/60 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(UtilsScene, StepActionTakesOneJumpPerFrameEvenWhenAFrameSpansSeveral)
{
    engine::Node* node = stagedNode();
    frames(1);
    // Jumps due after 0.01, 0.02, 0.03 and 0.04 s; by the second frame (0.033 s) three are due, yet each
    // frame makes only one.
    node->runAction(Tessaly::StepAction::create(engine::MoveBy::create(0.04f, engine::Vec2(40, 0)), 4));
    // The fourth jump comes in the fourth frame, at 0.067 s, so the action outlasts its own 0.04 s
    // until its jumps are made up.
    for (float expected : {10.f, 20.f, 30.f, 40.f}) {
        frames(1);
        EXPECT_EQ(node->getPosition().x, expected);
    }
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(UtilsScene, StepActionReverseAndCopyKeepTheStepCount)
{
    engine::Node* node = stagedNode();
    frames(1);
    // References are held because the copy is run only after many frames have passed, when the
    // reversed action has finished.
    engine::RefPtr<Tessaly::StepAction> step =
        Tessaly::StepAction::create(engine::MoveBy::create(0.2f, engine::Vec2(60, 0)), 3);
    engine::RefPtr<Tessaly::StepAction> back = step->reverse();
    engine::RefPtr<Tessaly::StepAction> copy = step->clone();
    ASSERT_TRUE(back && copy);
    EXPECT_EQ(back->getSteps(), 3);
    EXPECT_EQ(copy->getSteps(), 3);
    // A shared inner action would let one run disturb the progress of the other.
    EXPECT_NE(copy->getInnerAction(), step->getInnerAction());

    node->setPosition(engine::Vec2(60, 0));
    node->runAction(back.get());
    seconds(0.5f);
    EXPECT_EQ(node->getPosition().x, 0.f);
    node->runAction(copy.get());
    frames(6);  // 0.1 s: past the first third of 0.2 s, short of the second
    EXPECT_EQ(node->getPosition().x, 20.f);

    EXPECT_EQ(Tessaly::StepAction::create(nullptr, 3), nullptr);
}

TEST_F(UtilsScene, AnimationSpritePlaysTheCachedAnimationOnceOrForEver)
{
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createEmpty(8, 4);
    auto* frames2 = engine::SpriteFrameCache::getInstance();
    frames2->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 4, 4)),
                            "utils_anim_1.png");
    frames2->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(4, 0, 4, 4)),
                            "utils_anim_2.png");
    engine::AnimationCache::getInstance()->addAnimation(
        engine::Animation::createWithFrameNames({"utils_anim_1.png", "utils_anim_2.png"}, 0.1f), "utils_anim");

    engine::Node* once = Utils::getAnimationSprite("utils_anim", false);
    engine::Node* forever = Utils::getAnimationSprite("utils_anim", true);
    ASSERT_TRUE(once && forever);
    auto* onceSprite = dynamic_cast<engine::Sprite*>(once->getChildByTag(Utils::kAnimationSpriteTag));
    auto* foreverSprite = dynamic_cast<engine::Sprite*>(forever->getChildByTag(Utils::kAnimationSpriteTag));
    ASSERT_TRUE(onceSprite && foreverSprite);
    // Only the run that ends carries the action tag. The endless one has no action under it,
    // though the count below shows that it does run.
    EXPECT_NE(onceSprite->getActionByTag(Utils::kAnimationActionTag), nullptr);
    EXPECT_EQ(foreverSprite->getActionByTag(Utils::kAnimationActionTag), nullptr);

    engine::Node* root = stagedNode();
    root->addChild(once);
    root->addChild(forever);
    // Two frames of 0.1 s are over after 0.2 s, so the single run has long ended and rests on its
    // last frame.
    seconds(1.0f);
    EXPECT_EQ(onceSprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(onceSprite->getFrameName(), "utils_anim_2.png");
    EXPECT_EQ(foreverSprite->getNumberOfRunningActions(), 1u);

    EXPECT_EQ(Utils::getAnimationSprite("no_such_animation", true), nullptr);
    // The caches are shared by the whole process; entries left behind could be found by later
    // tests.
    engine::AnimationCache::getInstance()->removeAnimation("utils_anim");
    frames2->removeSpriteFrameByName("utils_anim_1.png");
    frames2->removeSpriteFrameByName("utils_anim_2.png");
}

TEST_F(UtilsScene, ArmaturesLoadWithTheirSheetAndPlayTheirFirstAnimationWhenAsked)
{
    const std::string dir = writablePath();
    // The sheet is asked for by its bare name, so its folder has to be on the search path before
    // the first load.
    engine::FileUtils::getInstance()->addSearchPath(dir, true);
    std::vector<unsigned char> png = zxtest::solidPNG(8, 8, engine::Color4B(200, 0, 0, 255));
    std::ofstream(dir + "utilsarm.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    std::ofstream(dir + "utilsarm.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>utilsarm_body.png</key><dict>
    <key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>1</integer><key>textureFileName</key><string>utilsarm.png</string>
  <key>size</key><string>{8,8}</string>
</dict>
</dict></plist>)";
    const std::string config = dir + "hero.plist";
    std::ofstream(config) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>armatures</key><dict>
  <key>hero</key><dict>
    <key>bones</key><array><dict>
      <key>name</key><string>body</string><key>frame</key><string>utilsarm_body.png</string>
    </dict></array>
    <key>animations</key><array><dict>
      <key>name</key><string>idle</string><key>duration</key><real>1.0</real>
      <key>tracks</key><dict><key>body</key><array>
        <dict><key>time</key><real>0</real><key>x</key><real>0</real></dict>
        <dict><key>time</key><real>1</real><key>x</key><real>10</real></dict>
      </array></dict>
    </dict></array>
  </dict>
</dict></dict></plist>)";

    engine::Armature* playing = Utils::getArmature(config.c_str(), "hero", "utilsarm", true);
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->getAnimation()->isPlaying());
    EXPECT_EQ(playing->getAnimation()->getCurrentMovementID(), "idle");
    EXPECT_EQ(playing->getScale(), 1.0f);
    ASSERT_NE(playing->getBone("body"), nullptr);
    ASSERT_NE(playing->getBone("body")->getDisplay(), nullptr);
    // A display with this frame shows that the sheet was loaded along with the armature.
    EXPECT_EQ(playing->getBone("body")->getDisplay()->getFrameName(), "utilsarm_body.png");

    engine::Armature* still = Utils::getArmature(config.c_str(), "hero", "utilsarm", false);
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->getAnimation()->isPlaying());
    // The name alone is enough now, since the calls above have loaded the data; "nobody" further
    // down shows that an unknown name gives null.
    EXPECT_NE(Utils::getArmature("hero"), nullptr);

    // The short form takes the game's own sheet.
    clearLog();
    EXPECT_NE(Utils::getArmature(config.c_str(), "hero", false), nullptr);
    bool namedIngame = false;
    for (const std::string& line : logLines()) {
        namedIngame = namedIngame || line.find("'ingame.plist'") != std::string::npos;
    }
    EXPECT_TRUE(namedIngame);

    EXPECT_EQ(Utils::getArmature(config.c_str(), "villain", "utilsarm", true), nullptr);
    // A missing config gives null although data named "hero" is already loaded from another one.
    EXPECT_EQ(Utils::getArmature((dir + "none.plist").c_str(), "hero", "utilsarm", true), nullptr);
    EXPECT_EQ(Utils::getArmature("nobody"), nullptr);
    engine::ArmatureDataManager::getInstance()->removeAll();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("utilsarm_body.png");
}

} // namespace
