/*
 * Runs actions on nodes in a stage that advances one frame at a time, and checks what the nodes
 * look like after a counted number of frames. A duration is turned into frames at 60 per second,
 * so 0.5 s means 30 calls' worth of frames, and the checks sit on both sides of the last one. The
 * table-driven tests build a fresh node and a fresh action for each case, compare it with a state
 * or value worked out beforehand, and remove the node again. Two interval actions defined here,
 * one overriding step and one overriding update, exercise the base class the way game code would.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ActionManager.h"

using namespace engine;
using enginetest::SceneFixture;

namespace {

// A plain copy of the node values that actions can change, so two moments can be compared after
// the node has moved on. The member order matters: stateOf fills it by position.
struct State {
    Vec2 position;
    float scaleX = 1.f, scaleY = 1.f;
    float rotation = 0.f, rotationY = 0.f;
    uint8_t opacity = 255;
    Color3B color;
    bool visible = true;
};

State stateOf(const Node* n)
{
    // The values go in by position, so a new member of State must be added at the same place here.
    // Two swapped floats would compile without complaint.
    return State{n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->getRotationY(),
                 n->getOpacity(), n->getColor(), n->isVisible()};
}

void expectSame(const State& got, const State& want)
{
    // Exact: the last step must land on the end value, not near it.
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.scaleX, want.scaleX);
    EXPECT_EQ(got.scaleY, want.scaleY);
    EXPECT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.rotationY, want.rotationY);
    EXPECT_EQ(got.opacity, want.opacity);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.visible, want.visible);
}

// Start state of every case: position (10, 20), scale 1.5, rotation 30, opacity 200, colour (10, 20, 30).
Node* makeSubject()
{
    // The start values differ from the ones the actions aim for, so an action that does nothing is
    // noticed. Opacity 200, for example, lets FadeIn show a real change to 255, and scale 1.5
    // tells ScaleBy 2 (giving 3) apart from ScaleTo 2.
    Node* n = Node::create();
    n->setPosition(10, 20);
    n->setScale(1.5f);
    n->setRotation(30.f);
    n->setOpacity(200);
    n->setColor(Color3B(10, 20, 30));
    return n;
}

// Notes the frame number of each ping, so a test can check both how often a callback ran and in
// which frame. The node pointers are stored raw and are not kept alive by this list.
class Recorder : public Node {
public:
    static Recorder* create() { return createAutoreleased<Recorder>(); }
    void ping() { pings.push_back(Director::getInstance()->getTotalFrames()); }
    void pingNode(Node* node) { nodes.push_back(node); }
    std::vector<unsigned long long> pings;
    std::vector<Node*> nodes;
};

// Game-style custom action: plays its inner action in `steps` jumps instead of smoothly.
class Stepped : public ActionInterval {
public:
    static Stepped* create(ActionInterval* inner, int steps) { return createAutoreleased<Stepped>(inner, steps); }
    bool init(ActionInterval* inner, int steps)
    {
        inner_ = inner;
        steps_ = steps;
        // The null test must come first, because the duration is read from inner. A step count of
        // zero or less fails as well, since step divides by it.
        return inner && steps > 0 && initWithDuration(inner->getDuration());
    }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        inner_->startWithTarget(target);
        // Starting again counts jumps from the first one, so an earlier run leaves no trace in a
        // later run.
        next_ = 1;
    }
    void step(float dt) override
    {
        elapsed_ += dt;
        // Jump number next_ is due at duration * next_ / steps_: with 0.4 s and 4 steps that is
        // 0.1, 0.2, 0.3 and 0.4 s. The small tolerance lets the sixth frame of 1/60 s count as 0.1
        // s even when the float sum falls just short. At most one jump is made per call.
        if (elapsed_ > duration_ * next_ / steps_ - kTimeEpsilon) {
            ++next_;
            // The inner action gets a whole slice at once, 0.1 s in the example, and nothing in
            // between, which is why the node stands still between jumps.
            inner_->step(duration_ / steps_);
        }
    }
    // The inner action decides, because its own clock only moves with the jumps; it has had its
    // full duration once the last slice is delivered.
    bool isDone() const override { return inner_->isDone(); }
    void stop() override
    {
        inner_->stop();
        ActionInterval::stop();
    }

private:
    RefPtr<ActionInterval> inner_;
    int steps_ = 1;
    int next_ = 1;
};

// Custom action through update(progress) only: counts down a label-like value.
class CountTo : public ActionInterval {
public:
    static CountTo* create(float duration, int* value, int to) { return createAutoreleased<CountTo>(duration, value, to); }
    bool init(float duration, int* value, int to)
    {
        // The int belongs to the caller and must outlive the action, which writes to it on every
        // update.
        value_ = value;
        to_ = to;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        // Read at the start rather than at creation, so a count placed second in a sequence begins
        // from what the first one left behind.
        from_ = *value_;
    }
    // The cast drops the fraction towards zero, so the end value is reached only at a progress of
    // exactly 1. Counting from 100 to 0 at 0.999 adds -99 and still shows 1.
    void update(float t) override { *value_ = from_ + static_cast<int>((to_ - from_) * t); }

private:
    int* value_ = nullptr;
    int from_ = 0, to_ = 0;
};

} // namespace

TEST_F(SceneFixture, EveryActionReachesItsExactEndValueOnTheLastFrame)
{
    // The end function edits a copy of the start state, so a case names only what should change
    // and the remaining fields are checked to be untouched.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        int frames;  // frames until done at 60 per second
        std::function<void(State&)> end;
    };
    // Frame counts are duration times 60: 0.35 s is 21, a sequence of two 0.1 s parts is 12, three
    // repeats of 0.1 s are 18, and a spawn takes its longest part. Instant and zero-length actions
    // still need one frame.
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.35f, Vec2(-3.3f, 777.7f)); }, 21,
         [](State& s) { s.position = Vec2(-3.3f, 777.7f); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, Vec2(0.1f, -0.7f)); }, 18,
         [](State& s) { s.position = Vec2(10.f + 0.1f, 20.f - 0.7f); }},
        {"JumpTo", [] { return JumpTo::create(0.5f, Vec2(400, 20), 150.f, 3); }, 30,
         [](State& s) { s.position = Vec2(400, 20); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(5, 5), 80.f, 2); }, 30,
         [](State& s) { s.position = Vec2(15, 25); }},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.2f, 0.3f); }, 12,
         [](State& s) { s.scaleX = s.scaleY = 0.3f; }},
        {"ScaleTo x/y", [] { return ScaleTo::create(0.2f, 2.f, -1.f); }, 12,
         [](State& s) { s.scaleX = 2.f; s.scaleY = -1.f; }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2.f); }, 12, [](State& s) { s.scaleX = s.scaleY = 3.f; }},
        {"RotateTo", [] { return RotateTo::create(0.4f, -720.f); }, 24, [](State& s) { s.rotation = -720.f; }},
        {"RotateBy", [] { return RotateBy::create(0.4f, 45.f); }, 24, [](State& s) { s.rotation = 75.f; }},
        {"RotateYTo", [] { return RotateYTo::create(0.25f, 180.f); }, 15, [](State& s) { s.rotationY = 180.f; }},
        {"FadeIn", [] { return FadeIn::create(0.1f); }, 6, [](State& s) { s.opacity = 255; }},
        {"FadeOut", [] { return FadeOut::create(0.1f); }, 6, [](State& s) { s.opacity = 0; }},
        {"FadeTo", [] { return FadeTo::create(0.1f, 77); }, 6, [](State& s) { s.opacity = 77; }},
        {"TintTo", [] { return TintTo::create(0.1f, 255, 128, 0); }, 6,
         [](State& s) { s.color = Color3B(255, 128, 0); }},
        {"Blink restores visibility", [] { return Blink::create(0.5f, 5); }, 30, [](State&) {}},
        {"Hide", [] { return Hide::create(); }, 1, [](State& s) { s.visible = false; }},
        {"Place", [] { return Place::create(Vec2(1, 2)); }, 1, [](State& s) { s.position = Vec2(1, 2); }},
        {"DelayTime", [] { return DelayTime::create(0.5f); }, 30, [](State&) {}},
        {"zero-length move", [] { return MoveTo::create(0.f, Vec2(5, 5)); }, 1,
         [](State& s) { s.position = Vec2(5, 5); }},
        {"eased move", [] { return EaseBounceOut::create(MoveTo::create(0.3f, Vec2(99, 98))); }, 18,
         [](State& s) { s.position = Vec2(99, 98); }},
        {"sequence", [] { return Sequence::create({MoveBy::create(0.1f, Vec2(1, 1)), FadeTo::create(0.1f, 9)}); },
         12, [](State& s) { s.position = Vec2(11, 21); s.opacity = 9; }},
        {"spawn lasts as long as the longest",
         [] { return Spawn::create({RotateTo::create(0.5f, 0.f), ScaleTo::create(0.1f, 1.f)}); }, 30,
         [](State& s) { s.rotation = 0.f; s.scaleX = s.scaleY = 1.f; }},
        {"repeat restarts from the reached state", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3); },
         18, [](State& s) { s.position = Vec2(40, 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeSubject();
        scene()->addChild(node);
        State want = stateOf(node);
        c.end(want);
        node->runAction(c.make());
        // Stops one frame short, where the action must still be running; the next frame must
        // finish it. For the one-frame cases this advances by zero frames.
        frames(c.frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished on time";
        expectSame(stateOf(node), want);
        node->removeFromParent();
    }
}

TEST_F(SceneFixture, MoveThenCallFiresTheCallOnFrameThirty)
{
    Recorder* node = Recorder::create();
    scene()->addChild(node);
    Vec2 seenAtCall;
    // The callback's frame is checked relative to this count, because the counter belongs to the
    // director and need not be zero here.
    unsigned long long start = director()->getTotalFrames();
    node->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(300, 400)), CallFunc::create(node, &Recorder::ping),
                                      CallFuncN::create([&](Node* n) { seenAtCall = n->getPosition(); })}));
    frames(29);
    EXPECT_TRUE(node->pings.empty());
    EXPECT_NE(node->getPosition(), Vec2(300, 400));
    frames(1);
    ASSERT_EQ(node->pings.size(), 1u);
    EXPECT_EQ(node->pings[0], start + 30);
    // The callback runs in the frame that ends the move, but after the move has set its end value.
    EXPECT_EQ(seenAtCall, Vec2(300, 400));
    frames(5);
    EXPECT_EQ(node->pings.size(), 1u);
}

TEST_F(SceneFixture, SequencePartsTakeStartValuesWhenTheyStart)
{
    Node* node = Node::create();
    scene()->addChild(node);
    // The second move starts from wherever the node is when the first ends, including a jump made
    // by game code in between.
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)),
                                      CallFuncN::create([](Node* n) { n->setPositionY(50.f); }),
                                      MoveBy::create(0.1f, Vec2(10, 0))}));
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    EXPECT_EQ(node->getPositionY(), 50.f);
    frames(3);
    // Half of the second move: 10 + 5. Its start was taken after the callback, otherwise y would
    // have fallen back to 0.
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
    EXPECT_EQ(node->getPositionY(), 50.f);
    frames(3);
    EXPECT_EQ(node->getPosition(), Vec2(20, 50));
}

TEST_F(SceneFixture, SpawnOfMoveAndRotateRunsBothTogether)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Spawn::create({MoveBy::create(1.f, Vec2(60, 0)), RotateBy::create(0.5f, 90.f)}));
    frames(15);
    // After 0.25 s the move has done a quarter of 60 and the rotation half of 90, so the shorter
    // part does not stretch to the longer one's length.
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 45.f, 1e-3f);
    frames(15);
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SceneFixture, RepeatForeverCarriesLeftOverTimeIntoTheNextRound)
{
    Node* node = Node::create();
    scene()->addChild(node);
    // Rounds of 0.025 s under 1/60 s frames: each frame spans a round boundary now and then.
    node->runAction(RepeatForever::create(MoveBy::create(0.025f, Vec2(10, 0))));
    frames(30);  // 0.5 s = 20 rounds
    // 20 rounds of 10 make 200. If the left-over time were dropped, each round would take two
    // whole frames and the node would only reach 150.
    EXPECT_NEAR(node->getPositionX(), 200.f, 1e-2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    frames(3);
    EXPECT_NEAR(node->getPositionX(), 200.f, 1e-2f);
}

TEST_F(SceneFixture, BlinkHidesFirstHalfOfEachBlink)
{
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(Blink::create(1.f, 2));  // blinks of 30 frames
    std::string pattern;
    for (int frame = 1; frame <= 60; ++frame) {
        frames(1);
        // Samples frames 7, 22, 37 and 52. A blink lasts 30 frames, so these fall in the hidden
        // and shown halves in turn, well away from the switches.
        if (frame % 15 == 7) pattern += node->isVisible() ? '1' : '0';  // mid-way through each half
    }
    EXPECT_EQ(pattern, "0101");
    EXPECT_TRUE(node->isVisible());

    // Stopped half-way, the node gets back the visibility it had.
    node->setVisible(false);
    node->runAction(Blink::create(1.f, 2));
    // Frame 20 lies in the second half of the first blink, so the node is shown although it was
    // hidden before the action began.
    frames(20);
    EXPECT_TRUE(node->isVisible());
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());
}

TEST_F(SceneFixture, ActionTagsStopOnlyTheTaggedAction)
{
    Node* node = Node::create();
    scene()->addChild(node);
    Action* move = MoveBy::create(1.f, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1.f, 60.f));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    frames(6);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(6);
    // The move stopped after 6 of its 60 frames and stays at 6, while the untagged rotation went
    // on to 12 degrees.
    EXPECT_NEAR(node->getPositionX(), 6.f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), 12.f, 1e-3f);
}

TEST_F(SceneFixture, GameWrittenIntervalActionsRunLikeAnyOther)
{
    Node* node = Node::create();
    scene()->addChild(node);
    // Four jumps over 0.4 s: the node moves by 25 every sixth frame and stands still in between.
    node->runAction(Stepped::create(MoveBy::create(0.4f, Vec2(100, 0)), 4));
    std::vector<float> xs;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        xs.push_back(node->getPositionX());
    }
    // Index i holds the position after frame i + 1, so xs[4] is the last frame before the first
    // jump and xs[5] the jump itself.
    EXPECT_EQ(xs[4], 0.f);
    EXPECT_NEAR(xs[5], 25.f, 1e-3f);
    EXPECT_NEAR(xs[10], 25.f, 1e-3f);
    EXPECT_NEAR(xs[11], 50.f, 1e-3f);
    EXPECT_EQ(xs[23], 100.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // An update-only custom action inside a sequence and under an easing.
    int value = 0;
    node->runAction(Sequence::create({CountTo::create(0.2f, &value, 100),
                                      EaseSineOut::create(CountTo::create(0.2f, &value, 0))}));
    frames(12);
    EXPECT_EQ(value, 100);
    frames(12);
    EXPECT_EQ(value, 0);
}

TEST_F(SceneFixture, CallbacksMayStopActionsAndRemoveNodes)
{
    Recorder* a = Recorder::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    scene()->addChild(c);
    b->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // After 0.1 s: stop b's move, start one on c (first step next frame), then a removes itself,
    // which stops its own actions at once, the rest of that sequence included.
    a->runAction(RotateBy::create(1.f, 60.f));
    a->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                       b->stopAllActions();
                                       c->runAction(MoveBy::create(1.f, Vec2(60, 0)));
                                   }),
                                   RemoveSelf::create(), CallFunc::create(a, &Recorder::ping)}));
    // The scene gives up the node during the frames below, so this reference keeps it valid for
    // the checks that follow.
    RefPtr<Recorder> keepA(a);
    frames(6);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(a->pings.empty());
    EXPECT_EQ(c->getPositionX(), 0.f);
    float bx = b->getPositionX();
    frames(1);
    EXPECT_EQ(b->getPositionX(), bx);
    EXPECT_NEAR(c->getPositionX(), 1.f, 1e-3f);
}

TEST_F(SceneFixture, ActionsOfANodeOffTheStageWaitUntilItEnters)
{
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene()->addChild(node.get());
    frames(6);
    // The full move fits into the 6 frames after entering, so the 10 frames spent outside neither
    // moved the node nor used up time.
    EXPECT_EQ(node->getPositionX(), 6.f);
}

TEST_F(SceneFixture, ReversesUndoRelativeActionsAndCopiesRunOnTheirOwn)
{
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.2f, Vec2(30, -40)); }},
        {"JumpBy", [] { return JumpBy::create(0.2f, Vec2(30, 0), 50.f, 2); }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2.f, 4.f); }},
        {"RotateBy", [] { return RotateBy::create(0.2f, 90.f); }},
        {"FadeOut", [] { return FadeOut::create(0.2f); }},
        {"Hide", [] { return Hide::create(); }},
        {"Sequence", [] { return Sequence::create({MoveBy::create(0.1f, Vec2(8, 0)), RotateBy::create(0.1f, 10.f)}); }},
        {"Spawn", [] { return Spawn::create({MoveBy::create(0.1f, Vec2(8, 0)), ScaleBy::create(0.2f, 0.5f)}); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.05f, Vec2(0, 4)), 3); }},
        {"eased", [] { return EaseSineIn::create(MoveBy::create(0.2f, Vec2(16, 16))); }},
        {"eased power", [] { return EaseIn::create(RotateBy::create(0.2f, 30.f), 3.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(100, 100);
        node->setScale(1.f);
        scene()->addChild(node);
        FiniteTimeAction* action = c.make();
        // Taken before the action has run, so the reverse has to come from the action's settings
        // and not from a node's state.
        FiniteTimeAction* back = action->reverse();
        ASSERT_NE(back, nullptr);
        RefPtr<FiniteTimeAction> again(action->clone());  // kept past the frames below
        ASSERT_NE(again.get(), nullptr);
        EXPECT_EQ(again->getDuration(), action->getDuration());
        node->runAction(Sequence::create({action, back}));
        // The longest pair lasts 0.2 + 0.2 s, or 24 frames, so 40 leave room for every case to
        // finish.
        frames(40);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), 100.f, 1e-3f);
        EXPECT_NEAR(node->getScaleX(), 1.f, 1e-5f);
        EXPECT_NEAR(node->getScaleY(), 1.f, 1e-5f);
        EXPECT_NEAR(node->getRotation(), 0.f, 1e-3f);
        EXPECT_EQ(node->getOpacity(), 255);
        EXPECT_TRUE(node->isVisible());
        // The copy does what the original did, from where the node is now.
        State before = stateOf(node);
        node->runAction(again.get());
        frames(20);
        State after = stateOf(node);
        EXPECT_FALSE(before.position == after.position && before.scaleX == after.scaleX &&
                     before.rotation == after.rotation && before.opacity == after.opacity &&
                     before.visible == after.visible);
        node->removeFromParent();
    }

    // Absolute actions have nothing to go back to.
    EXPECT_EQ(MoveTo::create(1.f, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1.f, Vec2(1, 1), 5.f, 1)->reverse(), nullptr);
    // One part without a reverse, here the FadeTo, leaves the whole sequence without one.
    EXPECT_EQ(Sequence::create({MoveBy::create(1.f, Vec2(1, 1)), FadeTo::create(1.f, 3)})->reverse(), nullptr);
    // A copy of a running action starts fresh.
    Node* node = Node::create();
    scene()->addChild(node);
    MoveTo* move = MoveTo::create(0.5f, Vec2(50, 0));
    node->runAction(move);
    frames(15);
    Node* other = Node::create();
    scene()->addChild(other);
    // Copied when the original is half done. After 15 more frames the original has arrived at 50
    // and the copy is at 25, halfway along its own 0.5 s, so the elapsed time was not copied.
    other->runAction(move->clone());
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_NEAR(other->getPositionX(), 25.f, 1e-3f);
}
