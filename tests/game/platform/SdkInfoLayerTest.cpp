/*
 * Creates the information layer against a host with known answers and checks what it shows. The
 * layer's labels are flattened into plain lines in child order, so a caption sits at an even index
 * and its value right after it. Vertical positions are compared as multiples of the line height
 * below the top of the visible area. Host texts, flags and screen size must be set before the
 * layer is created, since the labels are read straight after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformHostSupport.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "support/HostRecord.h"
#include "platform/LeaderboardHelper.h"
#include "platform/SdkInfoLayer.h"

using Tessaly::SdkInfoLayer;

namespace {

struct Line {
    std::string text;
    float x;
    float y;
    engine::Color3B color;
};

// Keeps the order of the layer's children, which the index checks in the tests depend on. Children
// that are not labels are skipped.
std::vector<Line> linesOf(SdkInfoLayer* layer)
{
    std::vector<Line> lines;
    for (engine::Node* child : layer->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            lines.push_back({label->getString(), label->getPosition().x, label->getPosition().y, label->getColor()});
        }
    }
    return lines;
}

// The result points into the vector passed in, so it holds only while that vector lives unchanged;
// null when no line has exactly this text.
const Line* findLine(const std::vector<Line>& lines, const std::string& text)
{
    for (const Line& line : lines) {
        if (line.text == text) return &line;
    }
    return nullptr;
}

class SdkInfoLayerTest : public zxtest::PlatformHostTest {
protected:
    void TearDown() override
    {
        // The shared leaderboard helper would otherwise carry its identity over into the next
        // test.
        Tessaly::LeaderboardHelper::destroyInstanceForTests();
        PlatformHostTest::TearDown();
    }
};

TEST_F(SdkInfoLayerTest, ShowsEachBundleEntryUnderItsLabelAndTheServiceAddresses)
{
    // The recording host answers every text it was not told about; these are the ones it lacks.
    for (const char* key : {"com.facebook.sdk.ApplicationId", "CbId", "CbSign", "FlurryId", "AdMobId", "AdMobFsId",
                            "RedeemCodeVersion"}) {
        // Null makes the host report the text as missing, which the layer shows as "---".
        zxtest::setHostText(std::string("getBundleString:") + key, nullptr);
    }
    zxtest::setHostText("getBundleString:PushId", "push-42");
    zxtest::setHostText("getBundleString:EventVersion", "7");
    zxtest::setHostFlag("getBundleBoolean", false);
    SdkInfoLayer* layer = SdkInfoLayer::create();
    ASSERT_NE(layer, nullptr);
    const float top = engine::Director::getInstance()->getVisibleSize().height;
    EXPECT_EQ(layer->getFontSize(), 30.f);  // visible height 2048
    EXPECT_EQ(layer->getOpacity(), 200);
    const float h = layer->getLineHeight();
    // With a line height of zero the expected positions would all collapse onto the top edge and
    // prove nothing.
    ASSERT_GT(h, 0.f);

    std::vector<Line> lines = linesOf(layer);
    // Ten bundle rows and three service addresses, two labels for each: 20 + 6 = 26.
    ASSERT_EQ(lines.size(), 26u);
    const engine::Color3B white(255, 255, 255);
    const engine::Color3B red(255, 0, 0);

    // Row 0: the flag, reported false.
    EXPECT_EQ(lines[0].text, "Facebook Logger");
    // Row i has its caption 3 + 3i line heights below the top and its value at 4 + 3i. Row 2 is
    // therefore at 9 and 10, and the value of row 9 at 31.
    EXPECT_FLOAT_EQ(lines[0].y, top - 3 * h);
    EXPECT_EQ(lines[1].text, "Unsupported");
    EXPECT_FLOAT_EQ(lines[1].y, top - 4 * h);
    EXPECT_TRUE(lines[1].color == red);
    // Row 1: a text the host does not report.
    EXPECT_EQ(lines[2].text, "Facebook App ID");
    EXPECT_EQ(lines[3].text, "---");
    EXPECT_FLOAT_EQ(lines[3].y, top - 7 * h);
    EXPECT_TRUE(lines[3].color == white);
    // Row 2: a reported text.
    EXPECT_EQ(lines[4].text, "Push Notification ID");
    EXPECT_FLOAT_EQ(lines[4].y, top - 9 * h);
    EXPECT_EQ(lines[5].text, "push-42");
    EXPECT_FLOAT_EQ(lines[5].y, top - 10 * h);
    // Row 9, the last.
    EXPECT_EQ(lines[18].text, "Promotion event build version");
    EXPECT_EQ(lines[19].text, "7");
    EXPECT_FLOAT_EQ(lines[19].y, top - 31 * h);

    const Line* leaderboard = findLine(lines, "Leaderboard URL");
    ASSERT_NE(leaderboard, nullptr);
    // The addresses start after a gap, at 36, and keep the step of three: values at 37 and 40, the
    // last caption at 42.
    EXPECT_FLOAT_EQ(leaderboard->y, top - 36 * h);
    EXPECT_EQ(lines[21].text, server.url("/leaderboard"));
    EXPECT_FLOAT_EQ(lines[21].y, top - 37 * h);
    EXPECT_EQ(lines[22].text, "RedeemCode URL");
    EXPECT_EQ(lines[23].text, server.url("/vorlanegames/apis/redeem.php"));
    EXPECT_FLOAT_EQ(lines[23].y, top - 40 * h);
    EXPECT_EQ(lines[24].text, "Promotion Event");
    EXPECT_FLOAT_EQ(lines[24].y, top - 42 * h);
    // rfind with position 0 tests for a prefix. This address uses https, unlike the other two, and
    // only its start and its script path are checked, not the port.
    EXPECT_EQ(lines[25].text.rfind("https://127.0.0.1:", 0), 0u) << lines[25].text;
    EXPECT_NE(lines[25].text.find("/tessalygames/events2.php"), std::string::npos) << lines[25].text;
    const float centre = engine::Director::getInstance()->getVisibleSize().width / 2.f;
    for (const Line& line : lines) {
        // Comparing addresses singles out the red "Unsupported" line by its place, whatever its
        // text.
        if (&line != &lines[1]) {
            EXPECT_TRUE(line.color == white) << line.text;
        }
        EXPECT_EQ(line.x, centre) << line.text;
    }
}

TEST_F(SdkInfoLayerTest, ASupportedFlagIsGreenAndShortScreensUseTheLargerFont)
{
    zxtest::setHostFlag("getBundleBoolean", true);
    // Both sizes change before create, because the font is chosen from the visible height: 960
    // gives 60, where 2048 gave 30 in the test above.
    engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
    engine::Director::getInstance()->setDesignResolutionSize(640, 960);
    SdkInfoLayer* layer = SdkInfoLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getFontSize(), 60.f);
    std::vector<Line> lines = linesOf(layer);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Supported");
    EXPECT_TRUE(lines[1].color == engine::Color3B(0, 255, 0));
}

} // namespace
