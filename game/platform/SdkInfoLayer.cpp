/*
 * Builds a static diagnostic screen once, in init(). A table drives the first rows, each key being
 * looked up in the bundle as a flag or a text; the service addresses follow at fixed rows.
 * Positions count line heights down from the top, so the font must be measured before a row is
 * placed.
 */
#include "platform/SdkInfoLayer.h"

#include "bridge/HostBridge.h"
#include "engine/text/Label.h"
#include "platform/LeaderboardHelper.h"
#include "platform/RedeemCodeHelper.h"
#include "platform/TessalyEvent.h"
#include "platform/Utils.h"

#include <cstdlib>

namespace Tessaly {

namespace {

const char* kFont = "Arial";

struct Entry {
    bool flag;
    const char* key;
    const char* label;
};

const Entry kEntries[] = {
    {true, "FbLogger", "Facebook Logger"},
    {false, "com.facebook.sdk.ApplicationId", "Facebook App ID"},
    {false, "PushId", "Push Notification ID"},
    {false, "CbId", "Chartboost ID"},
    {false, "CbSign", "Chartboost Sign"},
    {false, "FlurryId", "Flurry ID"},
    {false, "AdMobId", "AdMob Banner ID"},
    {false, "AdMobFsId", "AdMob Fullscreen ID"},
    {false, "RedeemCodeVersion", "RedeemCode build version"},
    {false, "EventVersion", "Promotion event build version"},
};

const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGreen(0, 255, 0);
const engine::Color3B kRed(255, 0, 0);

std::string eventListAddress()
{
    // atoi turns an empty or non-numeric version into 0.
    char version[100] = "";
    getBundleString("EventVersion", version);
    return TessalyEvent::eventListUrl(std::atoi(version));
}

} // namespace

SdkInfoLayer* SdkInfoLayer::create()
{
    return engine::createAutoreleased<SdkInfoLayer>();
}

bool SdkInfoLayer::init()
{
    const engine::Size visible = Utils::getVisibleSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 200), visible.width, visible.height)) return false;

    m_fontSize = visible.height > 1024.f ? 30.f : 60.f;
    engine::Label* sample = engine::Label::createWithTTF("ABCDE", kFont, m_fontSize);
    // Without a sample label the font size stands in, so the rows still spread instead of all
    // landing at the same height.
    m_lineHeight = sample ? sample->getContentSize().height : m_fontSize;
    const float h = m_lineHeight;
    const float top = visible.height;

    float y = 4.f * h;
    for (const Entry& entry : kEntries) {
        addLine(entry.label, top - y + h, kWhite);
        if (entry.flag) {
            bool supported = getBundleBoolean(entry.key);
            addLine(supported ? "Supported" : "Unsupported", top - y, supported ? kGreen : kRed);
        } else {
            char value[512] = "";
            getBundleString(entry.key, value);
            addLine(value[0] ? value : "---", top - y, kWhite);
        }
        y += 3.f * h;
    }

    // Stays empty if there is no leaderboard helper; the redeem address then overwrites the same
    // buffer.
    char address[256] = "";
    LeaderboardHelper* leaderboard = LeaderboardHelper::sharedHelper();
    if (leaderboard) leaderboard->getURL(address, sizeof(address));
    addLine("Leaderboard URL", top - 36.f * h, kWhite);
    addLine(address, top - 37.f * h, kWhite);

    RedeemCodeHelper::sharedInstance()->getURL(address, sizeof(address));
    addLine("RedeemCode URL", top - 39.f * h, kWhite);
    addLine(address, top - 40.f * h, kWhite);

    addLine("Promotion Event", top - 42.f * h, kWhite);
    addLine(eventListAddress(), top - 43.f * h, kWhite);
    return true;
}

void SdkInfoLayer::addLine(const std::string& text, float y, const engine::Color3B& color)
{
    // If the label cannot be made, that row is missing and the others keep their places.
    engine::Label* label = engine::Label::createWithTTF(text, kFont, m_fontSize);
    if (!label) return;
    label->setColor(color);
    label->setPosition(engine::Vec2(Utils::getVisibleCenter().x, y));
    addChild(label);
}

} // namespace Tessaly
