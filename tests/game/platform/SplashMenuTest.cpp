/*
 * Tests the splash screen's logo layout in portrait and landscape, and the timing of its two
 * fades. start() puts the splash scene on the director, runs one frame and returns the splash
 * layer, whose logos the tests then read. The fixture counts posts of the end notification in
 * ends, which the timing test compares as it advances the clock in steps.
 */
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "platform/TessalySplashMenu.h"
#include "support/GameFixture.h"

using Tessaly::SplashMenu;

namespace {

class PlatformSplashTest : public zxtest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Files in the 2048 folder are preferred to those of the same name in the root.
        engine::FileUtils::getInstance()->setSearchResolutionsOrder({"2048", "."});
        // The observer is held in a RefPtr so that it lives until TearDown removes it from the
        // notification centre.
        observer_ = engine::Node::create();
        engine::NotificationCenter::getInstance()->addObserver(
            observer_.get(), SplashMenu::kEndNotification, [this](engine::Ref*) { ++ends; });
    }
    void TearDown() override
    {
        // Must come before the observer is released, since the callback captures the fixture.
        engine::NotificationCenter::getInstance()->removeAllObservers(observer_.get());
        observer_.reset();
        GameFixture::TearDown();
    }

    SplashMenu* start()
    {
        engine::Scene* scene = SplashMenu::scene();
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
        // Gives null when no child has tag 8, so callers assert the result before using it; the
        // cast itself checks nothing.
        return static_cast<SplashMenu*>(scene->getChildByTag(8));
    }

    int ends = 0;

private:
    engine::RefPtr<engine::Node> observer_;
};

TEST_F(PlatformSplashTest, PortraitLogoIsDrawnAtTwiceTheWidthFittingScale)
{
    SplashMenu* splash = start();
    ASSERT_NE(splash, nullptr);
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    engine::Sprite* platform = splash->getPlatformLogo();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getTexture()->getPixelsWide(), 575);
    EXPECT_EQ(platform->getTexture()->getPixelsHigh(), 1024);
    // Half of the 575 pixel width, cut to a whole number, is 287. The logo is thus drawn 575 /
    // 287, or about 2.003, times as wide as the screen.
    EXPECT_NEAR(platform->getScale(), width / 287.f, 1e-4);
    EXPECT_EQ(platform->getLocalZOrder(), 0);
    EXPECT_EQ(platform->getPosition().x, width / 2.f);
    EXPECT_EQ(platform->getPosition().y, 1024.f);

    engine::Sprite* maker = splash->getMakerLogo();
    ASSERT_NE(maker, nullptr);
    // The product is compared because this logo must fill the width whatever its own size is.
    EXPECT_NEAR(maker->getScale() * maker->getContentSize().width, width, 1e-2);
    EXPECT_EQ(maker->getLocalZOrder(), 1);
}

TEST_F(PlatformSplashTest, LandscapeLogoFitsTheWidth)
{
    // The frame size is set before the splash is created, because the splash picks a different
    // picture for landscape.
    setFrameSize(1024, 576);
    SplashMenu* splash = start();
    ASSERT_NE(splash, nullptr);
    engine::Sprite* platform = splash->getPlatformLogo();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getTexture()->getPixelsWide(), 1024);
    EXPECT_EQ(platform->getTexture()->getPixelsHigh(), 800);
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    EXPECT_NEAR(platform->getScale(), width / 1024.f, 1e-4);
}

TEST_F(PlatformSplashTest, LogosFadeOneAfterTheOtherAndTheEndIsPostedOnce)
{
    // Both transparent at first.
    SplashMenu* fresh = SplashMenu::create();
    // This copy never joins a scene, so its fades don't advance and it adds nothing to ends.
    ASSERT_TRUE(fresh && fresh->getMakerLogo() && fresh->getPlatformLogo());
    EXPECT_EQ(fresh->getMakerLogo()->getOpacity(), 0);
    EXPECT_EQ(fresh->getPlatformLogo()->getOpacity(), 0);

    SplashMenu* splash = start();
    ASSERT_NE(splash, nullptr);
    engine::Sprite* maker = splash->getMakerLogo();
    engine::Sprite* platform = splash->getPlatformLogo();
    ASSERT_TRUE(maker && platform);

    seconds(1.0f);  // maker shown, platform still waiting
    EXPECT_EQ(maker->getOpacity(), 255);
    EXPECT_EQ(platform->getOpacity(), 0);
    seconds(1.2f);  // 2.2 s: maker gone, platform fading in
    EXPECT_EQ(maker->getOpacity(), 0);
    EXPECT_GT(platform->getOpacity(), 0);
    seconds(1.0f);  // 3.2 s: platform held
    EXPECT_EQ(platform->getOpacity(), 255);
    seconds(0.7f);  // 3.9 s: still fading out
    // With the check at 4.1 s, this places the post after the platform logo's fade begins to
    // finish, between 3.9 and 4.1 s.
    EXPECT_EQ(ends, 0);
    seconds(0.2f);  // 4.1 s
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(platform->getOpacity(), 0);
    // Three more seconds show that the sequence neither repeats nor posts again.
    seconds(3.0f);
    EXPECT_EQ(ends, 1);
}

} // namespace
