/*
 * Checks the scene node: child order, transforms, inherited colour and opacity, and the life of
 * timers and actions. The geometry tests use free-standing nodes and need no stage. The others put
 * nodes into the fixture's running scene and advance it by whole frames of 1/60 second, so ticks
 * and positions can be worked out beforehand. Probe nodes write the handlers they receive into a
 * log owned by the test, which makes the order across parent and child visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

using namespace engine;
using enginetest::SceneFixture;

namespace {

// Records the stage handlers it sees, into a shared log.
class Probe : public Node {
public:
    // The log must not be null and must outlive the probe, since the handlers write to it
    // unchecked, including when the probe is taken off the stage.
    static Probe* create(std::vector<std::string>* log, const std::string& name)
    {
        Probe* p = createAutoreleased<Probe>();
        p->log_ = log;
        p->setName(name);
        return p;
    }
    void onEnter() override
    {
        log_->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log_->push_back(getName() + ":entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log_->push_back(getName() + ":exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        log_->push_back(getName() + ":exit");
        Node::onExit();
    }
    void update(float dt) override { updates++; }
    // Scheduled through a member pointer with an interval, whereas update above runs each frame.
    void tick(float dt) { ticks++; }

    int updates = 0;
    int ticks = 0;

private:
    std::vector<std::string>* log_ = nullptr;
};

// Counts its living instances, which shows when the autorelease pool lets go of an object.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;

// Lists the children in stored order by tag, so a whole ordering can be compared in one check.
std::vector<int> childTags(const Node* parent)
{
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

// Allows for rounding from sines and cosines; results that must be exact are compared with
// EXPECT_EQ instead.
void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(Node, ChildrenStayOrderedByZAndArrivalAndReorderMovesBehindEqualZ)
{
    RefPtr<Node> parent = Node::create();
    // The arguments after the node are z and tag. Sorted by z and then by arrival, the five give
    // 40 (z -1), 20 and 50 (z 0), 10 and 30 (z 1).
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), 0, 20);
    parent->addChild(Node::create(), 1, 30);
    parent->addChild(Node::create(), -1, 40);
    parent->addChild(Node::create(), 0, 50);
    EXPECT_EQ(childTags(parent.get()), (std::vector<int>{40, 20, 50, 10, 30}));

    // Re-setting the same z sends the node in front of its equals, as if newly added.
    parent->getChildByTag(10)->setLocalZOrder(1);
    EXPECT_EQ(childTags(parent.get()), (std::vector<int>{40, 20, 50, 30, 10}));
    // From z -1 to 5, so tag 40 moves from the front of the list to its end.
    parent->reorderChild(parent->getChildByTag(40), 5);
    EXPECT_EQ(childTags(parent.get()), (std::vector<int>{20, 50, 30, 10, 40}));

    parent->removeChildByTag(50);
    EXPECT_EQ(parent->getChildByTag(50), nullptr);
    EXPECT_EQ(childTags(parent.get()), (std::vector<int>{20, 30, 10, 40}));

    // A child can only have one parent, and a node cannot parent itself.
    RefPtr<Node> other = Node::create();
    // The node already has a parent, so the call is refused, not treated as a move: it stays where
    // it was and the count of 4 below still includes it.
    other->addChild(parent->getChildByTag(20));
    EXPECT_EQ(other->getChildrenCount(), 0u);
    parent->addChild(parent.get());
    EXPECT_EQ(parent->getChildrenCount(), 4u);
}

TEST(Node, TopHalfTurnMapsLocalPointToMirroredScreenPoint)
{
    // The shared-screen layout: a node turned 180 degrees at (w, h) shows local (x, y) at (w - x, h - y).
    const float w = 1536.f, h = 2048.f;
    RefPtr<Node> root = Node::create();
    Node* top = Node::create();
    top->setPosition(w, h);
    top->setRotation(180.f);
    root->addChild(top);
    Node* item = Node::create();
    item->setContentSize(Size(100, 40));
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(300, 500);
    top->addChild(item);

    struct Case {
        Vec2 local;
        Vec2 world;
    };
    for (const Case& c : {Case{{0, 0}, {w, h}}, Case{{200, 700}, {w - 200, h - 700}}, Case{{w, h}, {0, 0}}}) {
        Vec2 world = top->convertToWorldSpace(c.local);
        EXPECT_EQ(world, c.world);  // exact: turns by multiples of 90 degrees do not round
        EXPECT_EQ(top->convertToNodeSpace(c.world), c.local);
    }
    // The item's centre is at its position in the turned parent, and a point on the item's right
    // edge shows to the left on screen.
    expectNear(item->convertToWorldSpace(Vec2(50, 20)), Vec2(w - 300, h - 500));
    // The right edge is 50 from the item's centre, so it lies at x = 350 in the turned parent,
    // which is w - 350 on screen.
    expectNear(item->convertToWorldSpace(Vec2(100, 20)), Vec2(w - 350, h - 500));
    expectNear(item->convertToNodeSpace(Vec2(w - 300, h - 500)), Vec2(50, 20));
    // The AR variant measures from the anchor point, here the centre, so the point that was (50,
    // 20) above becomes (0, 0).
    expectNear(item->convertToNodeSpaceAR(Vec2(w - 300, h - 500)), Vec2(0, 0));
}

TEST(Node, TransformTable)
{
    // One row per effect: a local point goes through the node's transform and must land on the
    // given point in the parent.
    struct Case {
        const char* what;
        Vec2 anchor;
        // In degrees, and clockwise when positive with y pointing up: at 90 the point (10, 0)
        // turns to (0, -10), giving (100, 190) for a node at (100, 200).
        float rotation;
        // Seen from the front, a turn about Y scales x by its cosine around the anchor. At 60
        // degrees the right edge, 20 from the centre, comes to 100 + 20 * 0.5 = 110; at 90 it
        // falls onto the axis.
        float rotationY;
        // Scaling works outward from the anchor: the corner (40, 20) is (20, 10) from the centre,
        // which gives 100 + 20 * 2 = 140 and 200 + 10 * 3 = 230.
        float scaleX, scaleY;
        // When set, the position places the bottom-left corner, but turning still pivots on the
        // anchor. The pivot is then (120, 210), and a half turn carries the corner from (100, 200)
        // to (140, 220).
        bool ignoreAnchor;
        Vec2 local;
        Vec2 parent;
    };
    // Node at (100, 200), content 40 x 20.
    const Case cases[] = {
        {"plain, anchor bottom-left", {0, 0}, 0, 0, 1, 1, false, {10, 5}, {110, 205}},
        {"anchor centre", {0.5f, 0.5f}, 0, 0, 1, 1, false, {20, 10}, {100, 200}},
        {"scale x/y about anchor", {0.5f, 0.5f}, 0, 0, 2, 3, false, {40, 20}, {140, 230}},
        {"90 degrees turns clockwise", {0, 0}, 90, 0, 1, 1, false, {10, 0}, {100, 190}},
        {"turn about Y by 180 mirrors x", {0.5f, 0.5f}, 0, 180, 1, 1, false, {40, 10}, {80, 200}},
        {"turn about Y by 90 is edge-on", {0.5f, 0.5f}, 0, 90, 1, 1, false, {40, 10}, {100, 200}},
        {"turn about Y by 60 halves width", {0.5f, 0.5f}, 0, 60, 1, 1, false, {40, 10}, {110, 200}},
        {"ignore anchor: position is the corner", {0.5f, 0.5f}, 0, 0, 1, 1, true, {0, 0}, {100, 200}},
        {"ignore anchor still pivots on anchor", {0.5f, 0.5f}, 180, 0, 1, 1, true, {0, 0}, {140, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> node = Node::create();
        node->setContentSize(Size(40, 20));
        node->setPosition(100, 200);
        node->setAnchorPoint(c.anchor);
        node->setRotation(c.rotation);
        node->setRotationY(c.rotationY);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.parent);
    }
}

// The node-to-parent transform is kept between changes: every property it depends on must drop it.
TEST(Node, EveryGeometryChangeShowsInTheCachedTransform)
{
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(Node*);
    };
    const Change changes[] = {
        {"position", [](Node* n) { n->setPosition(7, -3); }},
        {"position x", [](Node* n) { n->setPositionX(9); }},
        {"position y", [](Node* n) { n->setPositionY(11); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(1, 0.25f)); }},
        {"content size moves the anchor", [](Node* n) { n->setContentSize(Size(80, 10)); }},
        {"scale", [](Node* n) { n->setScale(2); }},
        {"scale x", [](Node* n) { n->setScaleX(-1); }},
        {"scale y", [](Node* n) { n->setScaleY(3); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"rotation back to zero", [](Node* n) { n->setRotation(0); }},
        {"turn about Y", [](Node* n) { n->setRotationY(60); }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
    };
    // Starts from a turned node with a centred anchor, so that the changes have something to
    // alter. From a rotation of 0, for instance, going back to zero would prove nothing.
    auto base = [](Node* n) {
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(100, 200);
        n->setRotation(45);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        RefPtr<Node> used = Node::create();
        base(used.get());
        // This read fills the cache before the change. Without it the used node would compute its
        // transform for the first time afterwards, just like the fresh one, and a stale cache
        // would go unnoticed.
        AffineTransform before = used->getNodeToParentTransform();  // computed and kept
        (void)before;
        change.apply(used.get());
        RefPtr<Node> fresh = Node::create();
        base(fresh.get());
        change.apply(fresh.get());
        const AffineTransform& got = used->getNodeToParentTransform();
        const AffineTransform& want = fresh->getNodeToParentTransform();
        // Exact equality is right here: both nodes do the same arithmetic on the same values, so a
        // difference means an old transform was kept.
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.c, want.c);
        EXPECT_EQ(got.d, want.d);
        EXPECT_EQ(got.tx, want.tx);
        EXPECT_EQ(got.ty, want.ty);
    }
}

TEST(Node, BoundingBoxIsInParentSpace)
{
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 200);
    node->setRotation(90.f);
    // A quarter turn about the centre (100, 200) swaps the sides from 40 x 20 to 20 x 40, so the
    // box starts at (100 - 10, 200 - 20) = (90, 180).
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90.f, 1e-4f);
    EXPECT_NEAR(box.origin.y, 180.f, 1e-4f);
    EXPECT_NEAR(box.size.width, 20.f, 1e-4f);
    EXPECT_NEAR(box.size.height, 40.f, 1e-4f);
}

TEST(Node, OpacityAndColourCascade)
{
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    child->setColor(Color3B(100, 200, 255));
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value is the product with the parent's, cut to an integer: 16384 / 255 = 64.
    // The node's own opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    // Worked per channel: 100 * 255 / 255 = 100, 200 * 0 / 255 = 0 and 255 * 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 0, 128));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(SceneFixture, StageHandlersRunInOrderAndCleanupStopsActionsAndTimers)
{
    std::vector<std::string> log;
    Probe* parent = Probe::create(&log, "parent");
    Probe* child = Probe::create(&log, "child");
    // The parent is not on the stage yet, so adding the child logs nothing and leaves it not
    // running.
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());

    scene()->addChild(parent);
    // The first handler reaches the whole subtree before the second one starts, with the parent
    // ahead of its child both times.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter", "parent:entered", "child:entered"}));
    EXPECT_TRUE(child->isRunning());

    child->scheduleUpdate();
    child->schedule(&Probe::tick, 0.1f);
    child->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // Six frames make 0.1 second: six updates, but just one tick of the 0.1 second timer.
    frames(6);
    EXPECT_EQ(child->updates, 6);
    EXPECT_EQ(child->ticks, 1);
    EXPECT_GT(child->getPositionX(), 0.f);

    // Without cleanup the node keeps its timers and actions, paused while off the stage.
    RefPtr<Probe> keep(parent);
    log.clear();
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:exitStart", "child:exitStart", "parent:exit", "child:exit"}));
    float x = child->getPositionX();
    // Twelve frames would have given two more ticks and twelve more updates, had the timers not
    // been paused.
    frames(12);
    EXPECT_EQ(child->updates, 6);
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(child->getPositionX(), x);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);

    // Back on the stage they resume.
    scene()->addChild(parent);
    frames(6);
    EXPECT_EQ(child->updates, 12);
    EXPECT_EQ(child->ticks, 2);
    EXPECT_GT(child->getPositionX(), x);

    // With cleanup everything of the subtree stops for good.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled(&Probe::tick));
    // Going back on stage resumes what is merely paused, so this shows that the timers and the
    // action are really gone.
    scene()->addChild(parent);
    x = child->getPositionX();
    frames(12);
    EXPECT_EQ(child->updates, 12);
    EXPECT_EQ(child->ticks, 2);
    EXPECT_EQ(child->getPositionX(), x);
    scene()->removeAllChildren();  // while `log` still exists
}

TEST_F(SceneFixture, PauseAndResumeOnlyTheNodeItself)
{
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene()->addChild(a);
    a->runAction(RotateBy::create(1.f, 60.f));
    b->runAction(RotateBy::create(1.f, 60.f));
    frames(1);
    // Node b is a child of a, yet it must keep turning: pausing does not reach down the tree. At
    // 60 degrees a second each frame adds 1 degree, so b gets to 6 while a stays at 1.
    a->pause();
    frames(5);
    EXPECT_NEAR(a->getRotation(), 1.f, 1e-4f);
    EXPECT_NEAR(b->getRotation(), 6.f, 1e-4f);
    a->resume();
    // One frame after resuming, a is at 2, not 7: the paused time is not made up.
    frames(1);
    EXPECT_NEAR(a->getRotation(), 2.f, 1e-4f);
}

TEST_F(SceneFixture, AutoreleasedObjectDiesAtFrameEndUnlessRetained)
{
    // The counter is static, so it is reset in case another test left a value in it.
    Counted::alive = 0;
    Counted* kept = nullptr;
    // Stays at -1 if the timer never fires, which sets that case apart from a count of zero
    // objects.
    int aliveInFrame = -1;
    Node* host = Node::create();
    scene()->addChild(host);
    host->scheduleOnce(
        [&](float) {
            createAutoreleased<Counted>();
            kept = createAutoreleased<Counted>();
            // The extra reference carries this object past the end of the frame, when the pool
            // gives up its own.
            kept->retain();
            aliveInFrame = Counted::alive;
        },
        0.f, "make");
    frames(1);  // the timer was scheduled between frames: it runs in this one
    // Both live inside the callback, even the one without a pointer to it, because the pool holds
    // them until the frame ends.
    EXPECT_EQ(aliveInFrame, 2);
    EXPECT_EQ(Counted::alive, 1);
    // Gives back the reference taken in the timer. It is the last one, so the object is destroyed
    // right here.
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}
