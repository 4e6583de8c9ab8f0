/*
 * Exercises frame animations and bone armatures from data file to the picture on screen. The
 * fixture writes a sprite sheet and an armature file into a resource folder and loads the sheet,
 * since sprites, animations and bones all look their pictures up by frame name in the shared
 * sprite frame cache. The playback tests then advance a fixed number of frames and look at the
 * current picture or pose, so each wait counts on top of the ones before it. Other tests feed in
 * damaged or extreme armature data directly, without a file.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCache.h"
#include "engine/actions/ActionComposite.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/io/PropertyList.h"
#include "support/GLTestSupport.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

#include "support/StageFixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using uitest::StageFixture;

namespace {

// A 64 x 16 sheet with four 16 x 16 frames "f0.png" .. "f3.png", written as a real sheet file pair.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>f0.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>f1.png</key><dict><key>frame</key><string>{{16,0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>f2.png</key><dict><key>frame</key><string>{{32,0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>f3.png</key><dict><key>frame</key><string>{{48,0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>1</integer><key>textureFileName</key><string>parts.png</string><key>size</key><string>{64,16}</string></dict>
</dict></plist>)";

// Body with an arm: the arm turns 0 -> 90 over the first second (easing out), switching picture at 0.6 s.
const char* kArmature = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>armatures</key><dict>
<key>robot</key><dict>
  <key>bones</key><array>
    <dict><key>name</key><string>body</string><key>frame</key><string>f0.png</string><key>x</key><real>10</real><key>y</key><real>20</real></dict>
    <dict><key>name</key><string>arm</string><key>parent</key><string>body</string><key>frame</key><string>f1.png</string><key>x</key><real>30</real><key>z</key><integer>1</integer></dict>
  </array>
  <key>animations</key><array>
    <dict><key>name</key><string>wave</string><key>duration</key><real>1.0</real><key>loop</key><false/>
      <key>tracks</key><dict>
        <key>arm</key><array>
          <dict><key>time</key><real>0</real><key>rotation</key><real>0</real></dict>
          <dict><key>time</key><real>0.6</real><key>frame</key><string>f2.png</string><key>rotation</key><real>54</real></dict>
          <dict><key>time</key><real>1.0</real><key>rotation</key><real>90</real><key>y</key><real>-8</real></dict>
        </array>
      </dict>
    </dict>
    <dict><key>name</key><string>spin</string><key>duration</key><real>0.5</real>
      <key>tracks</key><dict>
        <key>body</key><array>
          <dict><key>time</key><real>0</real><key>rotation</key><real>0</real><key>ease</key><string>in</string></dict>
          <dict><key>time</key><real>0.5</real><key>rotation</key><real>360</real></dict>
        </array>
      </dict>
    </dict>
  </array>
</dict>
</dict>
</dict></plist>)";

// Gives each test the same sheet and armature file, and empties the shared caches afterwards so
// that no test finds another's names in them.
class AnimationTest : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // All files have to be in the folder before the sheet is loaded below, because the sheet's
        // plist names parts.png as its texture.
        zxtest::writeFile(folder_.file("parts.png"), zxtest::solidPNG(64, 16, Color4B(255, 255, 255, 255)));
        zxtest::writeFile(folder_.file("parts.plist"), std::string(kSheet));
        zxtest::writeFile(folder_.file("robot.plist"), std::string(kArmature));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its frames; TearDown still runs.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts.plist"));
    }
    void TearDown() override
    {
        // The three managers are singletons that outlive the test, so they are emptied by hand,
        // and before the base class takes down the stage.
        AnimationCache::getInstance()->removeAllAnimations();
        ArmatureDataManager::getInstance()->removeAll();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        StageFixture::TearDown();
    }

    static std::string shown(Sprite* sprite) { return sprite->getFrameName(); }

    // The caches are given bare names such as "parts.plist" and find them here. As a member it
    // lasts until after TearDown.
    zxtest::ResourceFolder folder_;
};

} // namespace

TEST_F(AnimationTest, AnimateStepsThroughTheFramesInTime)
{
    RefPtr<Animation> animation = Animation::createWithFrameNames({"f1.png", "f2.png", "missing.png", "f3.png"}, 0.1f);
    ASSERT_TRUE(animation);
    // Four names go in and one is unknown, so the duration is 3 * 0.1 = 0.3 s: a skipped name
    // leaves no gap in the timing.
    ASSERT_EQ(animation->getFrames().size(), 3u) << "unknown frame names are skipped";
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

    Sprite* sprite = Sprite::createWithSpriteFrameName("f0.png");
    scene()->addChild(sprite);
    sprite->runAction(Animate::create(animation.get()));
    // Probed half-way through each frame's tenth of a second (60 frames per second).
    const std::pair<int, const char*> timeline[] = {{3, "f1.png"}, {6, "f2.png"}, {6, "f3.png"}, {9, "f3.png"}};
    // The waits add up to frames 3, 9, 15 and 24, that is 0.05, 0.15, 0.25 and 0.4 s. The last
    // lies past the 0.3 s end, where the final picture stays although the action is gone.
    for (const auto& [wait, expected] : timeline) {
        frames(wait);
        EXPECT_EQ(shown(sprite), expected) << "at frame " << director()->getTotalFrames();
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // Two loops, restoring the sprite's own picture at the end.
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    // The first run left f3.png showing. Setting f0.png, which is not part of the animation, makes
    // the restored picture distinguishable from each animated one.
    sprite->setSpriteFrame("f0.png");
    sprite->runAction(Animate::create(animation.get()));
    frames(21);  // 0.35 s: the second loop's first frame
    EXPECT_EQ(shown(sprite), "f1.png");
    // 51 frames in all are 0.85 s, past the 0.6 s that two loops take.
    frames(30);
    EXPECT_EQ(shown(sprite), "f0.png");

    // Repeated for ever it starts over after each pass.
    animation->setLoops(1);
    sprite->runAction(RepeatForever::create(Animate::create(animation.get())));
    frames(75);  // 1.25 s: 0.05 s into the fifth pass
    EXPECT_EQ(shown(sprite), "f1.png");
    // 81 frames are 1.35 s; less four passes of 0.3 s that leaves 0.15 s, the middle of the second
    // picture.
    frames(6);
    EXPECT_EQ(shown(sprite), "f2.png");
}

TEST_F(AnimationTest, CacheKeepsAnimationsByNameAndLoadsThemFromFiles)
{
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimation(Animation::createWithFrameNames({"f0.png"}, 0.2f), "blink");
    ASSERT_NE(cache->getAnimation("blink"), nullptr);
    EXPECT_EQ(cache->getAnimation("nothing"), nullptr);

    zxtest::writeFile(folder_.file("anims.plist"), std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>animations</key><dict>
<key>walk</key><dict><key>frames</key><array><string>f0.png</string><string>f1.png</string></array><key>delay</key><real>0.05</real><key>loops</key><integer>3</integer></dict>
<key>ghost</key><dict><key>frames</key><array><string>nope.png</string></array></dict>
</dict></dict></plist>)"));
    // The result counts the animations added, not the entries in the file: "walk" counts, "ghost"
    // does not.
    EXPECT_EQ(cache->addAnimationsWithFile("anims.plist"), 1) << "an animation with no known frame is skipped";
    Animation* walk = cache->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 2u);
    EXPECT_EQ(walk->getLoops(), 3u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.05f);
    // A file that cannot be found adds nothing and reports 0, the same result as a file with no
    // usable animation.
    EXPECT_EQ(cache->addAnimationsWithFile("absent.plist"), 0);
}

TEST_F(AnimationTest, ArmatureBuildsBonesAndPlaysKeyframes)
{
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("parts.png", "parts.plist", "robot.plist"));
    // An unknown name gives a null pointer, not an empty armature, so callers have to check before
    // using it.
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    Armature* robot = Armature::create("robot");
    ASSERT_NE(robot, nullptr);
    Bone* body = robot->getBone("body");
    Bone* arm = robot->getBone("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParent(), body);
    EXPECT_EQ(body->getPosition(), Vec2(10, 20));
    ASSERT_NE(arm->getDisplay(), nullptr);
    EXPECT_EQ(arm->getDisplay()->getFrameName(), "f1.png");
    scene()->addChild(robot);

    // Index 0 is the first entry of the file's animations array, "wave"; the order in the file
    // therefore matters to callers that play by index.
    ASSERT_TRUE(robot->getAnimation()->playWithIndex(0));
    EXPECT_EQ(robot->getAnimation()->getCurrentMovementID(), "wave");
    frames(18);  // 0.3 s: half-way to the 0.6 s keyframe
    // Half of the way from 0 to 54 degrees. The arm turns 1.5 degrees a frame here, so the
    // tolerance of 1 is less than one frame of drift.
    EXPECT_NEAR(arm->getRotation(), 27.f, 1.f);
    EXPECT_EQ(arm->getDisplay()->getFrameName(), "f1.png");
    frames(24);  // 0.7 s
    // The picture does not blend: it switches at the 0.6 s keyframe and stays, as the last
    // keyframe names no picture of its own.
    EXPECT_EQ(arm->getDisplay()->getFrameName(), "f2.png");
    // 0.7 s is a quarter of the way from 0.6 to 1.0, so 54 + 36 / 4 = 63 degrees. The height goes
    // from 0 to -8 over the same stretch and has reached -2.
    EXPECT_NEAR(arm->getRotation(), 63.f, 1.f);
    EXPECT_NEAR(arm->getPositionY(), -2.f, 0.5f) << "a value the earlier keyframe leaves out starts from the rest pose";
    // 18 + 24 + 30 = 72 frames, or 1.2 s of a one-second movement.
    frames(30);  // past the end: it holds the last pose and stops
    EXPECT_TRUE(robot->getAnimation()->isComplete());
    EXPECT_FALSE(robot->getAnimation()->isPlaying());
    EXPECT_FLOAT_EQ(arm->getRotation(), 90.f);

    // The looping one wraps around, eased in: half-way through a loop it has made a quarter of the turn.
    ASSERT_TRUE(robot->getAnimation()->play("spin"));
    frames(30 + 15);  // 0.75 s = one loop and a half loop
    // Half-way through the loop the eased progress is 0.5^2 = 0.25, and 0.25 * 360 = 90 degrees;
    // without easing it would be 180. The curve is steep here, hence the wider tolerance.
    EXPECT_NEAR(body->getRotation(), 90.f, 4.f);
    EXPECT_TRUE(robot->getAnimation()->isPlaying());
    // An unknown movement name is reported by the return value.
    EXPECT_FALSE(robot->getAnimation()->play("dance"));
}

// A damaged data file: numbers past any pose are clamped, NaN counts as absent, so nothing is converted that
// cannot be.
TEST_F(AnimationTest, OutOfRangeNumbersInArmatureDataAreClamped)
{
    ValueDict file;
    ASSERT_TRUE(PropertyList::readData(kArmature, std::strlen(kArmature), file));
    // These are references into the parsed file, so the edits below change what addArmatureData
    // reads. Index 1 is the arm because the body is listed first.
    ValueDict& robot = file.find("armatures")->asDict().find("robot")->asDict();
    ValueDict& arm = robot.find("bones")->asArray()[1].asDict();
    arm.set("z", Value(1e30));
    arm.set("x", Value(-1e300));
    arm.set("y", Value(std::nan("")));
    // The bad numbers do not cost the armature its place: it is still added and counted.
    ASSERT_EQ(ArmatureDataManager::getInstance()->addArmatureData(file), 1);
    const ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData("robot");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bones[1].z, 1000000);
    EXPECT_FLOAT_EQ(data->bones[1].rest.x, -1e6f);
    // The arm has no y in the original text either, so NaN ends up at the same 0 as a missing
    // value.
    EXPECT_FLOAT_EQ(data->bones[1].rest.y, 0.f);
}

// A chain of bones each the parent of the next nests the armature's nodes as deep as the file likes: past a
// limit the bones are left out (logged), so nothing that walks the nodes can run out of stack.
TEST_F(AnimationTest, BonesNestedPastTheLimitAreLeftOut)
{
    ValueArray bones;
    // Far deeper than any recursion over the nodes could be expected to bear, so a limit that
    // failed to hold would show as a crash here.
    const int chain = 100000;
    for (int i = 0; i < chain; ++i) {
        ValueDict bone;
        bone.set("name", Value("b" + std::to_string(i)));
        // b0 has no parent and is the root; each later bone hangs from the one before it.
        if (i > 0) bone.set("parent", Value("b" + std::to_string(i - 1)));
        bone.set("frame", Value("f0.png"));
        bone.set("x", Value(1.0));
        bones.push_back(Value(std::move(bone)));
    }
    ValueDict snake;
    snake.set("bones", Value(std::move(bones)));
    ValueDict armatures;
    armatures.set("snake", Value(std::move(snake)));
    ValueDict file;
    file.set("armatures", Value(std::move(armatures)));
    ASSERT_EQ(ArmatureDataManager::getInstance()->addArmatureData(file), 1);
    Armature* armature = Armature::create("snake");
    ASSERT_NE(armature, nullptr);
    scene()->addChild(armature);
    // Running frames makes the engine walk the nested nodes, which building the armature alone
    // might not do.
    frames(2);
    // Counting starts at b0, so b63 is the 64th level and b64 the first one left out. A bone whose
    // parent was cut is dropped too, not attached elsewhere.
    EXPECT_NE(armature->getBone("b63"), nullptr) << "64 levels are kept";
    EXPECT_EQ(armature->getBone("b64"), nullptr);
    EXPECT_EQ(armature->getBone("b99999"), nullptr) << "and nothing below the cut comes back higher up";
    armature->removeFromParent();
}
