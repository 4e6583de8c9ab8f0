/*
 * Drives the real game through its screens at many phone shapes and in four languages, and lets
 * the screentour helpers judge whether controls and texts are whole, on screen and uncovered. The
 * parameterized tests store a language and set a frame size before the app is launched, then visit
 * the tour's stops and print whatever findings come back. The two ScreenCheckTest cases test the
 * checker itself: starting from a screen with no findings, they spoil one thing at a time and
 * expect exactly one finding for it.
 */
#include <gtest/gtest.h>

#include "ScreenTour.h"
#include "app/GameApp.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MainMenu.h"
#include "support/GameFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each finding starts with a line break, so in a failure message the findings stand one per line
// below the expression that failed.
std::string listed(const std::vector<screentour::Finding>& found)
{
    std::ostringstream out;
    for (const screentour::Finding& f : found) {
        out << "\n  " << f.what << " at (" << f.bounds.origin.x << ", " << f.bounds.origin.y << ", "
            << f.bounds.size.width << " x " << f.bounds.size.height << ") " << f.problem;
    }
    return out.str();
}

// Collects the placed nodes anew on every call, so the result follows nodes moved since the last
// one. A node that is not among them gives a default Rect, which a caller has to rule out before
// trusting a "no overlap" answer.
engine::Rect boundsOf(engine::Node* node)
{
    for (const screentour::Placed& p : screentour::placedNodes()) {
        if (p.node == node) {
            return p.bounds;
        }
    }
    return engine::Rect();
}

// The comparisons are strict, so rectangles that only touch do not overlap: spans 0 to 100 and 100
// to 200 fail on 100 < 100.
bool overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// A screen shape and the language the game was left in.
struct Shape {
    screentour::FrameShape frame;
    // Index from 0 to 3, written to the user defaults and also used to pick the code in
    // shapeName().
    int language;
};

// Pairs every frame shape with each of the four languages, so one new shape adds four runs of
// every parameterized test.
std::vector<Shape> shapesInEveryLanguage()
{
    std::vector<Shape> all;
    for (int language = 0; language < 4; ++language) {
        for (const screentour::FrameShape& frame : screentour::frameShapes()) {
            all.push_back({frame, language});
        }
    }
    return all;
}

class ScreenLayoutTest : public zxtest::GameFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The frame size and the stored language must be in place before launchApp(), because the
    // launched game is expected to come up with both.
    void launchAt(const Shape& shape)
    {
        engine::HttpClient::getInstance()->setOffline(true);
        setFrameSize(float(shape.frame.width), float(shape.frame.height));
        // The key has to be spelled just as the game reads it; the langType assertion in the first
        // test fails if the two drift apart.
        engine::UserDefaults::getInstance()->setIntegerForKey("languange", shape.language);
        engine::UserDefaults::getInstance()->flush();
        launchApp();
        frames(1);
    }
    // An unknown stop name returns false just like a stop that could not be reached, so a renamed
    // stop fails the caller's assertion instead of being skipped.
    bool enter(const std::string& name)
    {
        for (const screentour::Stop& stop : screentour::stops()) {
            if (stop.name == name) {
                return stop.enter();
            }
        }
        return false;
    }
};

// Gives names such as 1080x1920_th. GoogleTest needs them unique and made of letters, digits and
// underscores, and the array needs one code for each language value in use.
std::string shapeName(const ::testing::TestParamInfo<Shape>& info)
{
    static const char* const kCodes[4] = {"en", "bh", "th", "ml"};
    return std::to_string(info.param.frame.width) + "x" + std::to_string(info.param.frame.height) + "_" +
           kCodes[info.param.language];
}

} // namespace

TEST_P(ScreenLayoutTest, EveryControlAndTextOfEveryScreenIsWholeOnScreenAndUncovered)
{
    launchAt(GetParam());
    ASSERT_EQ(GameData::langType, GetParam().language);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Never narrower than the screens are laid out on.
    EXPECT_GE(visible.width, float(GameApp::kDesignWidth));
    EXPECT_GE(visible.height, float(GameApp::kDesignHeight));
    for (const screentour::Stop& stop : screentour::stops()) {
        SCOPED_TRACE(stop.name);
        // A stop that is not reached ends the test, while findings on a reached stop are only
        // recorded, so one run lists the problems of all the stops it gets to.
        ASSERT_TRUE(stop.enter()) << "not reached";
        const std::vector<screentour::Finding> found = screentour::findProblems();
        EXPECT_TRUE(found.empty()) << listed(found);
    }
}

TEST_P(ScreenLayoutTest, MainMenuVersionLabelAndOpenLanguagesKeepClearOfTheLogoLoginAndOnline)
{
    launchAt(GetParam());
    ASSERT_TRUE(enter("main menu, languages"));
    engine::Node* layer = Common::getMainLayer();
    ASSERT_NE(layer, nullptr);
    engine::Node* logo = layer->getChildByTag(MainMenu::kLogo1Tag);
    ASSERT_NE(logo, nullptr);
    const engine::Rect logoBounds = logo->getBoundingBox();
    engine::Label* version = nullptr;
    // The loop does not break, so the last Label that is a direct child of the layer is taken as
    // the version label.
    for (engine::Node* child : layer->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            version = label;
        }
    }
    ASSERT_NE(version, nullptr);
    EXPECT_FALSE(overlap(boundsOf(version), logoBounds));

    auto* menu = dynamic_cast<MainMenu*>(layer);
    const engine::Rect login = boundsOf(menu->getLoginItem());
    engine::Node* items = layer->getChildByTag(MainMenu::kMainMenuTag);
    const engine::Rect online = boundsOf(items->getChildByTag(MainMenu::kOnlinePlayTag));
    // Relies on the language tags being consecutive from kEnglishTag to kMalayTag.
    for (int tag = MainMenu::kEnglishTag; tag <= MainMenu::kMalayTag; ++tag) {
        SCOPED_TRACE(tag);
        const engine::Rect language = boundsOf(items->getChildByTag(tag));
        // Rules out the default Rect of an unplaced item, with which the two overlap checks below
        // would prove nothing.
        ASSERT_GT(language.size.width, 0.f);
        EXPECT_FALSE(overlap(language, login));
        EXPECT_FALSE(overlap(language, online));
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayoutTest, ::testing::ValuesIn(shapesInEveryLanguage()), shapeName);

class ScreenCheckTest : public zxtest::GameFixture {};

// The check itself: a control pushed off the edge and one laid over another are both reported.
TEST_F(ScreenCheckTest, ReportsControlsOffTheEdgeAndCoveredOnes)
{
    engine::HttpClient::getInstance()->setOffline(true);
    setFrameSize(1080, 1920);
    launchApp();
    frames(1);
    Common::changeScene(3);
    seconds(1.5f);
    // The untouched menu must have no findings, so that the single one expected after each change
    // can only come from that change.
    ASSERT_TRUE(screentour::findProblems().empty()) << listed(screentour::findProblems());

    engine::Node* items = Common::getMainLayer()->getChildByTag(MainMenu::kMainMenuTag);
    ASSERT_NE(items, nullptr);
    engine::Node* store = items->getChildByTag(MainMenu::kStoreTag);
    engine::Node* practice = items->getChildByTag(MainMenu::kPracticeTag);
    store->setPositionX(-40.f);
    std::vector<screentour::Finding> found = screentour::findProblems();
    ASSERT_EQ(found.size(), 1u) << listed(found);
    EXPECT_EQ(found[0].what, "menu item " + std::to_string(MainMenu::kStoreTag));
    EXPECT_EQ(found[0].problem, "outside the visible rectangle");

    store->setPosition(practice->getPosition());
    found = screentour::findProblems();
    // One item laid over another counts as a single finding, not one for each of the two.
    ASSERT_EQ(found.size(), 1u) << listed(found);
    EXPECT_EQ(found[0].problem.rfind("overlaps menu item", 0), 0u) << found[0].problem;
    // Hidden, it covers nothing.
    store->setVisible(false);
    EXPECT_TRUE(screentour::findProblems().empty());
}

// Texts cut by their own text area, broken mid-word, or running out of the panel they are drawn on.
TEST_F(ScreenCheckTest, ReportsTextsCutByTheirOwnAreaOrBox)
{
    engine::HttpClient::getInstance()->setOffline(true);
    setFrameSize(1080, 1920);
    launchApp();
    frames(1);
    Common::changeScene(3);
    seconds(1.5f);
    engine::Node* layer = Common::getMainLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(screentour::findProblems().empty()) << listed(screentour::findProblems());

    struct Case {
        const char* text;
        engine::Size area;
        bool onPanel;
        // The start of the expected problem text; an empty string means that no finding is
        // expected.
        const char* problem;
    };
    const Case cases[] = {
        {"one two three four five six seven eight nine ten", engine::Size(300, 100), false, "cut by its text area"},
        {"Unbreakablewordsrunpastthearea", engine::Size(300, 0), false, "a word broken by its text area"},
        {"A text wider than the panel it sits on", engine::Size(), true, "runs out of its box"},
        {"Fits", engine::Size(300, 100), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Label* label = Common::createLabel(c.text, 50);
        ASSERT_NE(label, nullptr);
        // Only cases with an area width constrain the label; the panel case leaves its area empty,
        // so the label keeps its natural width and can outgrow the panel.
        if (c.area.width > 0) {
            label->setDimensions(c.area.width, c.area.height);
        }
        engine::Node* holder = layer;
        // Declared outside the branch so that the panel can be removed at the end of the pass; it
        // stays null for labels put straight on the layer.
        engine::RefPtr<engine::Scale9Sprite> panel;
        if (c.onPanel) {
            panel = engine::Scale9Sprite::createWithSpriteFrameName("alert_bg.png");
            ASSERT_NE(panel, nullptr);
            panel->setPreferredSize(engine::Size(400, 200));
            panel->setPosition(576, 1000);
            layer->addChild(panel.get(), 200);
            holder = panel.get();
            // Half of the panel's 400 x 200, in the panel's own coordinates.
            label->setPosition(200, 100);
        } else {
            label->setPosition(576, 1000);
        }
        holder->addChild(label, 200);
        const std::vector<screentour::Finding> found = screentour::findProblems();
        if (*c.problem) {
            ASSERT_EQ(found.size(), 1u) << listed(found);
            EXPECT_EQ(found[0].what, std::string("label \"") + c.text + "\"");
            EXPECT_EQ(found[0].problem.rfind(c.problem, 0), 0u) << found[0].problem;
        } else {
            EXPECT_TRUE(found.empty()) << listed(found);
        }
        // Label and panel must go before the next case, or their finding would be counted again
        // there.
        label->removeFromParent();
        if (panel) {
            panel->removeFromParent();
        }
    }
}
