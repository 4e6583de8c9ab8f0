/*
 * Shows a timed ad layer and a timed message strip as nodes of whichever scene is running. The two
 * show methods build a node, note its end time and attach it; update() then runs per frame,
 * removing what has expired and moving the rest into a new scene. An ad carries a ticket that goes
 * back through the closed callback when it ends, is replaced or cannot be built, while toasts
 * report nothing.
 */
#include "host/HostOverlay.h"

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

#include <climits>
#include <cmath>

namespace {

// Just under the int limit of 2147483647; the toast sits one below, so an ad covers it.
constexpr int kAdZ = 2000000000;
constexpr int kToastZ = kAdZ - 1;
constexpr double kToastSeconds = 4.0;
const char* kOverlayFont = "Arial";

// Takes every touch and the back key while it is on the stage, as the phone's ad screen does.
class AdLayer : public engine::LayerColor {
public:
    bool init() override
    {
        if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 230))) {
            return false;
        }
        setTouchPriority(INT_MIN / 2);
        setSwallowsTouches(true);
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*) override { return true; }
    void onBackKeyPressed() override {}
};

// The label wraps at 90% of the visible width, 720 for a width of 800. The result can be null, and
// callers then show their box without that text.
engine::Label* makeLabel(const std::string& text, float size, const engine::Vec2& at)
{
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Label* label = engine::Label::createWithTTF(text, kOverlayFont, size, engine::Size(visible.width * 0.9f, 0),
                                                        engine::TextHAlign::Center);
    if (label) {
        label->setPosition(at);
    }
    return label;
}

} // namespace

HostOverlay::HostOverlay(Closed closed) : closed_(std::move(closed)) {}

HostOverlay::~HostOverlay()
{
    // The scene holds its own reference to an attached node, so dropping ours would leave it on
    // screen. An ad still up ends here without its ticket being reported.
    if (adLayer_) {
        adLayer_->removeFromParent();
    }
    if (toast_) {
        toast_->removeFromParent();
    }
}

void HostOverlay::showAd(const std::string& title, const std::string& text, float seconds, int ticket)
{
    if (adLayer_) {
        // One ad at a time: the earlier one is done.
        int earlier = adTicket_;
        adLayer_->removeFromParent();
        // Cleared before the callback, so adShowing() is already false while it runs.
        adLayer_.reset();
        closed_(earlier);
    }
    auto* layer = engine::createAutoreleased<AdLayer>();
    if (!layer) {
        closed_(ticket);
        return;
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    layer->setName("host-ad");
    if (engine::Label* heading = makeLabel(title, visible.height / 20, engine::Vec2(visible.width / 2, visible.height * 0.6f))) {
        layer->addChild(heading);
    }
    if (engine::Label* line = makeLabel(text, visible.height / 40, engine::Vec2(visible.width / 2, visible.height * 0.45f))) {
        layer->addChild(line);
    }
    adLayer_ = layer;
    adTicket_ = ticket;
    // A negative duration counts as 0, so such an ad ends at the next update(). One of 5 seconds
    // shown at 100.0 ends at the first update() from 105.0 on.
    adEnds_ = engine::Clock::nowSeconds() + std::max(0.0f, seconds);
    attach(layer, kAdZ);
}

void HostOverlay::showToast(const std::string& text)
{
    if (toast_) {
        toast_->removeFromParent();
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto* box = engine::LayerColor::create(engine::Color4B(20, 20, 20, 220), visible.width, visible.height / 8);
    if (!box) {
        return;
    }
    box->setName("host-toast");
    box->setPosition(engine::Vec2(0, visible.height * 0.8f));
    if (engine::Label* line = makeLabel(text, visible.height / 40, engine::Vec2(visible.width / 2, visible.height / 16))) {
        box->addChild(line);
    }
    toast_ = box;
    toastEnds_ = engine::Clock::nowSeconds() + kToastSeconds;
    attach(box, kToastZ);
}

void HostOverlay::attach(engine::Node* node, int z)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene != nullptr && node->getParent() != scene) {
        // The reference in adLayer_ or toast_ keeps the node alive between the two parents. With
        // no running scene nothing happens here, and the next update() tries again.
        node->removeFromParentAndCleanup(false);
        scene->addChild(node, z);
    }
}

void HostOverlay::update()
{
    const double now = engine::Clock::nowSeconds();
    if (adLayer_) {
        if (now >= adEnds_) {
            adLayer_->removeFromParent();
            adLayer_.reset();
            closed_(adTicket_);
        } else {
            attach(adLayer_.get(), kAdZ);  // the game may have switched scenes under it
        }
    }
    if (toast_) {
        if (now >= toastEnds_) {
            toast_->removeFromParent();
            toast_.reset();
        } else {
            attach(toast_.get(), kToastZ);
        }
    }
}
