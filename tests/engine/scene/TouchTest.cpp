#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchDispatcher.h"

using namespace engine;
using enginetest::SceneFixture;

namespace {

std::vector<std::string> g_events;

// A layer that claims touches inside a box of its own (node space), logging what it gets.
class Pad : public Layer {
public:
    static Pad* create(const std::string& name, const Rect& box, int priority = 0)
    {
        Pad* pad = createAutoreleased<Pad>();
        pad->setName(name);
        pad->box_ = box;
        pad->setTouchPriority(priority);
        pad->setTouchEnabled(true);
        return pad;
    }
    bool onTouchBegan(Touch* touch) override
    {
        bool hit = box_.containsPoint(convertTouchToNodeSpace(touch));
        g_events.push_back(getName() + (hit ? ":claim" : ":pass") + std::to_string(touch->getId()));
        if (hit && onClaim) onClaim();
        return hit;
    }
    void onTouchMoved(Touch* touch) override { g_events.push_back(getName() + ":moved" + std::to_string(touch->getId())); }
    void onTouchEnded(Touch* touch) override { g_events.push_back(getName() + ":ended" + std::to_string(touch->getId())); }
    void onTouchCancelled(Touch* touch) override
    {
        g_events.push_back(getName() + ":cancelled" + std::to_string(touch->getId()));
    }
    void onBackKeyPressed() override { g_events.push_back(getName() + ":back"); }

    std::function<void()> onClaim;

private:
    Rect box_;
};

class TouchTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        g_events.clear();
    }
    void tap(int id, const Vec2& at)
    {
        director()->queueTouchBegan(id, at);
        director()->queueTouchEnded(id, at);
        frames(1);
    }
};

const Rect kEverywhere(-10000, -10000, 20000, 20000);

} // namespace

TEST_F(TouchTest, TouchOnANodeUnderATurnedParentHits)
{
    // The top player's half: turned 180 degrees and placed at (w, h).
    Node* top = Node::create();
    top->setPosition(1536, 2048);
    top->setRotation(180.f);
    scene()->addChild(top);
    // In the turned half's space the pad covers x 100..300, y 200..300: on screen 1236..1436, 1748..1848.
    Pad* pad = Pad::create("top", Rect(0, 0, 200, 100));
    pad->setIgnoreAnchorPointForPosition(false);
    pad->setAnchorPoint(Vec2(0, 0));
    pad->setContentSize(Size(200, 100));
    pad->setPosition(100, 200);
    top->addChild(pad);

    tap(0, Vec2(1336, 1798));
    tap(1, Vec2(200, 250));  // where it would be without the turn
    EXPECT_EQ(g_events, (std::vector<std::string>{"top:claim0", "top:ended0", "top:pass1"}));
}

TEST_F(TouchTest, LowerPriorityFirstThenFrontMostAndClaimingSwallows)
{
    Pad* back = Pad::create("back", kEverywhere);
    Pad* front = Pad::create("front", kEverywhere);
    Pad* urgent = Pad::create("urgent", Rect(0, 0, 100, 100), -10);
    // Added back to front, then the higher-priority one behind both.
    scene()->addChild(back, 1);
    scene()->addChild(front, 2);
    scene()->addChild(urgent, 0);

    tap(0, Vec2(500, 500));
    EXPECT_EQ(g_events, (std::vector<std::string>{"urgent:pass0", "front:claim0", "front:ended0"}));

    g_events.clear();
    tap(0, Vec2(50, 50));
    EXPECT_EQ(g_events, (std::vector<std::string>{"urgent:claim0", "urgent:ended0"}));

    // Reordering the z changes who is in front, with no re-registration.
    g_events.clear();
    back->setLocalZOrder(3);
    tap(0, Vec2(500, 500));
    EXPECT_EQ(g_events, (std::vector<std::string>{"urgent:pass0", "back:claim0", "back:ended0"}));

    // Equal z: the later sibling is in front.
    g_events.clear();
    front->setLocalZOrder(3);
    tap(0, Vec2(500, 500));
    EXPECT_EQ(g_events, (std::vector<std::string>{"urgent:pass0", "front:claim0", "front:ended0"}));

    // A handler that does not swallow lets the touch go on.
    g_events.clear();
    front->setSwallowsTouches(false);
    tap(0, Vec2(500, 500));
    EXPECT_EQ(g_events, (std::vector<std::string>{"urgent:pass0", "front:claim0", "back:claim0", "front:ended0",
                                                  "back:ended0"}));
}

TEST_F(TouchTest, TwoFingersAtOnceEachReachTheirOwnHandler)
{
    Pad* bottom = Pad::create("bottom", Rect(0, 0, 1536, 1024));
    Pad* top = Pad::create("top", Rect(0, 1024, 1536, 1024));
    scene()->addChild(bottom);
    scene()->addChild(top);

    director()->queueTouchBegan(7, Vec2(100, 100));
    director()->queueTouchBegan(8, Vec2(100, 1900));
    frames(1);
    director()->queueTouchMoved(8, Vec2(120, 1900));
    director()->queueTouchMoved(7, Vec2(120, 100));
    director()->queueTouchEnded(7, Vec2(120, 100));
    director()->queueTouchCancelled(8, Vec2(120, 1900));
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"top:pass7", "bottom:claim7", "top:claim8", "top:moved8",
                                                  "bottom:moved7", "bottom:ended7", "top:cancelled8"}));
}

TEST_F(TouchTest, HandlersAddedOrRemovedDuringDispatch)
{
    Pad* back = Pad::create("back", kEverywhere);
    Pad* front = Pad::create("front", Rect(0, 0, 10, 10));
    scene()->addChild(back, 0);
    scene()->addChild(front, 1);
    RefPtr<Pad> late(Pad::create("late", kEverywhere));

    // front removes back while front is being asked; back must not be asked afterwards. A layer
    // added meanwhile takes part from the next touch on.
    front->setSwallowsTouches(false);
    front->onClaim = [&] {
        back->removeFromParent();
        scene()->addChild(late.get(), 5);
    };
    tap(0, Vec2(5, 5));
    EXPECT_EQ(g_events, (std::vector<std::string>{"front:claim0", "front:ended0"}));

    g_events.clear();
    front->onClaim = nullptr;
    tap(0, Vec2(5, 5));
    EXPECT_EQ(g_events, (std::vector<std::string>{"late:claim0", "late:ended0"}));

    // A handler removed mid-touch gets no end.
    g_events.clear();
    director()->queueTouchBegan(1, Vec2(5, 5));
    frames(1);
    late->setTouchEnabled(false);
    director()->queueTouchEnded(1, Vec2(5, 5));
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"late:claim1"}));
}

TEST_F(TouchTest, BackKeyGoesOnlyToTheFrontMostEnabledLayer)
{
    Pad* menu = Pad::create("menu", Rect());
    Pad* dialog = Pad::create("dialog", Rect());
    Pad* overlay = Pad::create("overlay", Rect());  // in front, but without the back key
    menu->setBackKeyEnabled(true);
    dialog->setBackKeyEnabled(true);
    scene()->addChild(menu, 0);
    scene()->addChild(dialog, 100);
    scene()->addChild(overlay, 200);

    director()->queueBackKey();
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"dialog:back"}));

    g_events.clear();
    dialog->removeFromParent();
    director()->queueBackKey();
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"menu:back"}));

    // Nested deeper counts as further front than the parent.
    g_events.clear();
    Pad* nested = Pad::create("nested", Rect());
    nested->setBackKeyEnabled(true);
    menu->addChild(nested);
    director()->queueBackKey();
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"nested:back"}));

    g_events.clear();
    nested->setBackKeyEnabled(false);
    menu->setBackKeyEnabled(false);
    director()->queueBackKey();
    frames(1);
    EXPECT_TRUE(g_events.empty());
}
