/*
 * Checks a rule about six head slots, three on each side, that holds while some character is shown
 * by exactly three of them. The tests open a turn with enterPlay, move it on frame by frame with
 * tick, and compare the hold, the answer start time, the tap results and the nodes on the drawing
 * layers with what getShownHead reports. The timing checks count in frames at 60 a second, so half
 * a second is 30 ticks. Where the heads have to repeat from run to run, the shared lrand48
 * generator is seeded before the statement is made.
 */
#include "Statements7To9Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement8.h"
#include "common/GameData.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <string>

namespace {

class Statement8Test : public zxtest::Statements7To9Fixture {
protected:
    // Some character is shown by exactly three slots.
    static bool exactlyThree(const Statement8& s)
    {
        // Counting starts at character 1 because 0 stands for a slot that shows nothing yet; three
        // empty slots must not pass as a triple. Heads 2 2 2 5 5 1 give true, while 2 2 2 2 5 1
        // give false, since no count is 3.
        for (int c = 1; c <= 6; ++c) {
            int count = 0;
            for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
                count += s.getShownHead(slot) == c ? 1 : 0;
            }
            if (count == 3) {
                return true;
            }
        }
        return false;
    }
    static std::string frameOf(int character)
    {
        char name[32];
        // The number is padded to two digits to match the frame names the fixture registers:
        // character 4 gives head_04b.png.
        std::snprintf(name, sizeof name, "head_%02db.png", character);
        return name;
    }
};

TEST_F(Statement8Test, RowsStartEmptyThenFillOneHeadASecondOnEachSide)
{
    auto& s = make<Statement8>();
    s.enterPlay();
    EXPECT_EQ(s.getTargetCount(), 2);
    for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
        // A slot has a node even while getShownHead is still 0. Slots 0 to 2 sit on the top layer
        // and 3 to 5 on the bottom one, but their tags run on through both sides.
        engine::Node* placeholder = s.getSlotHead(slot);
        ASSERT_NE(placeholder, nullptr) << slot;
        EXPECT_EQ(placeholder->getParent(),
                  layer(slot < 3 ? StatementBase::kLowerTopTag : StatementBase::kLowerBottomTag));
        EXPECT_EQ(placeholder->getTag(), Statement8::kFirstSlotTag + slot);
    }

    tick(s);
    EXPECT_EQ(s.getTargetCount(), 3);
    for (bool top : {true, false}) {
        engine::Label* rule = s.getQuestionLabel(top);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->getString(), "Hit when there are 3 same head");
        EXPECT_EQ(rule->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
    }

    // The first half second: nothing shown yet, so nothing can hold.
    for (int i = 1; i < 29; ++i) {
        // One tick has already run, so these 28 bring the total to 29, one short of the first
        // heads at frame 30.
        tick(s);
        ASSERT_FALSE(s.isHolding());
        for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
            ASSERT_EQ(s.getShownHead(slot), 0) << "slot " << slot << " frame " << i;
        }
    }
    // Slots 0 and 3 at 0.5 s, 1 and 4 at 1.5 s, 2 and 5 at 2.5 s.
    const int firstHeadFrame[Statement8::kSlotCount] = {30, 90, 150, 30, 90, 150};
    for (int frame = 29; frame <= 152; ++frame) {
        for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
            // The checks come before the tick, so at this point exactly `frame` ticks have run.
            // The expected frame and its two neighbours are left open, because summed float time
            // may cross the mark a frame early or late. Slot 1, due at frame 90, must be empty up
            // to 88 and filled from 92 on.
            if (frame < firstHeadFrame[slot] - 1) {
                EXPECT_EQ(s.getShownHead(slot), 0) << "slot " << slot << " frame " << frame;
            } else if (frame > firstHeadFrame[slot] + 1) {
                EXPECT_NE(s.getShownHead(slot), 0) << "slot " << slot << " frame " << frame;
            }
        }
        tick(s);
    }

    for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
        auto* head = dynamic_cast<engine::Sprite*>(s.getSlotHead(slot));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getFrameName(), frameOf(s.getShownHead(slot)));
        // A head flies level: y stays at the height of the flight start while x grows.
        EXPECT_EQ(head->getPosition().y, s.getFlightStart().y);
        EXPECT_GT(head->getPosition().x, s.getFlightStart().x) << "the head is on its way";
        EXPECT_EQ(head->getParent(),
                  layer(slot < 3 ? StatementBase::kLowerTopTag : StatementBase::kLowerBottomTag));
    }
    // One head per slot on the layers (plus the sheets' batch nodes).
    int tagged = 0;
    for (int tag : {StatementBase::kLowerTopTag, StatementBase::kLowerBottomTag}) {
        for (engine::Node* child : layer(tag)->getChildren()) {
            // Other children of the layers fall outside the tag range and are skipped. A
            // placeholder or old head left beside its replacement would push the total above six.
            tagged += child->getTag() >= Statement8::kFirstSlotTag &&
                              child->getTag() < Statement8::kFirstSlotTag + Statement8::kSlotCount
                          ? 1
                          : 0;
        }
    }
    EXPECT_EQ(tagged, Statement8::kSlotCount);
}

TEST_F(Statement8Test, HoldsExactlyWhenThreeSlotsShowTheSameCharacter)
{
    srand48(8);
    auto& s = make<Statement8>();
    s.enterPlay();
    int sawFourOrMore = 0;
    int sawTwoTriples = 0;
    int sawHolding = 0;
    // Ten minutes of heads: about 1200 changes.
    for (int frame = 0; frame < 36000; ++frame) {
        tick(s);
        ASSERT_EQ(s.isHolding(), exactlyThree(s)) << "frame " << frame;
        // Seven counters cover the values 0 to 6. Index 0 collects the slots that are still empty,
        // and the loop over characters leaves it out.
        int counts[7] = {};
        for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
            ++counts[s.getShownHead(slot)];
        }
        int triples = 0;
        bool four = false;
        for (int c = 1; c <= 6; ++c) {
            // Two triples fill all six slots, as in 1 1 1 4 4 4, and still hold. Four alike, as in
            // 1 1 1 1 4 4, do not, because the rule wants exactly three.
            triples += counts[c] == 3 ? 1 : 0;
            four = four || counts[c] >= 4;
        }
        // These totals count frames, not changes: a pattern that stays up for 50 frames adds 50.
        sawFourOrMore += four ? 1 : 0;
        sawTwoTriples += triples == 2 ? 1 : 0;
        sawHolding += s.isHolding() ? 1 : 0;
    }
    // The run must have met the cases that matter: four or more alike (no hold) and two triples (hold).
    EXPECT_GT(sawFourOrMore, 0);
    EXPECT_GT(sawTwoTriples, 0);
    EXPECT_GT(sawHolding, 0);
}

TEST_F(Statement8Test, ATapIsRightFromTheMomentThreeSameHeadsComeTogether)
{
    srand48(8);
    auto& s = make<Statement8>();
    s.enterPlay();
    int partway = 0;
    bool was = false;
    float since = 0.f;
    int shown[Statement8::kSlotCount] = {};
    for (int frame = 0; frame < 6000; ++frame) {
        tick(s);
        bool changed = false;
        for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
            // The old value must be compared before the next line overwrites it.
            changed = changed || shown[slot] != s.getShownHead(slot);
            shown[slot] = s.getShownHead(slot);
        }
        SCOPED_TRACE(frame);
        // Without a hold the answer start falls back to the start of the question. A hold that
        // begins later than that starts now, and one that goes on with the same heads keeps its
        // moment. When the heads change during a hold, for instance when one triple gives way to
        // another in a single frame, only the two bounds below apply.
        if (!s.isHolding()) {
            ASSERT_EQ(s.getAnswerStartTime(), s.questionStart());
        } else if (!was && s.getElapsedTime() > s.questionStart()) {
            // Three same heads came together in this frame, well into the question.
            ASSERT_EQ(s.getAnswerStartTime(), s.getElapsedTime());
            ++partway;
        } else if (!changed) {
            ASSERT_EQ(s.getAnswerStartTime(), since) << "the same heads, the same moment";
        }
        ASSERT_GE(s.getAnswerStartTime(), s.questionStart());
        ASSERT_LE(s.getAnswerStartTime(), s.getElapsedTime());
        // Stored after the checks, so that the next frame sees these as the values of the previous
        // one.
        was = s.isHolding();
        since = s.getAnswerStartTime();
    }
    // The heads come together long after the question opened, again and again.
    EXPECT_GT(partway, 10);
}

TEST_F(Statement8Test, EveryTapOpensTheNextQuestionAndHeadsKeepMovingThroughTheRest)
{
    auto& s = make<Statement8>();
    s.enterPlay();
    tick(s);
    while (s.isHolding()) {
        tick(s);
    }
    tick(s, 160);
    // The first tap has to be a wrong one, so a triple that is up at this moment is waited out. A
    // right tap would start the rest instead.
    while (s.isHolding()) {
        tick(s);
    }
    engine::Label* firstRule = s.getQuestionLabel(false);
    // isCorrect is the tap itself, not a plain query: it returns -1 for a wrong tap, 1 for a right
    // one and 0 for one that is ignored. The wrong tap only marks the next question as pending,
    // and the tick below opens it, so the order of these calls matters.
    EXPECT_EQ(s.isCorrect(), -1);
    EXPECT_TRUE(s.isNewQuestionPending());
    EXPECT_EQ(s.isCorrect(), 0) << "the question already took its tap";
    tick(s);
    EXPECT_FALSE(s.isNewQuestionPending());
    EXPECT_FALSE(s.isAnswered());
    ASSERT_NE(s.getQuestionLabel(false), nullptr);
    EXPECT_NE(s.getQuestionLabel(false), firstRule) << "the label is replaced";
    EXPECT_EQ(s.getQuestionLabel(false)->getString(), "Hit when there are 3 same head");

    // The limit of 2000 frames, about 33 seconds, makes the test fail rather than hang if no
    // triple comes.
    for (int i = 0; i < 2000 && !s.isHolding(); ++i) {
        tick(s);
    }
    ASSERT_TRUE(s.isHolding());
    EXPECT_EQ(s.isCorrect(), 1);
    EXPECT_FLOAT_EQ(GameData::restTime, 2.0f);

    // The reference keeps this node alive even if the slot gets another head during the rest.
    engine::RefPtr<engine::Node> head = s.getSlotHead(0);
    const engine::Vec2 before = head->getPosition();
    tick(s, 30);
    EXPECT_NE(s.getSlotHead(0)->getPosition(), before) << "the rows keep moving during the rest";
    EXPECT_EQ(s.isCorrect(), 0) << "no new question during the rest";
    // The 30 frames ticked above belong to the rest as well, so counting goes on from them. Two
    // seconds at 60 frames a second are 120 frames, and the upper limit of 122 leaves room for
    // rounding and for the frame that opens the question.
    int waited = 30;
    while (s.isAnswered() && waited < 200) {
        tick(s);
        ++waited;
    }
    EXPECT_GE(waited, 120) << "the first frame after the rest opens the next question";
    EXPECT_LE(waited, 122);
    // Four taps were made since the turn began: the wrong one and the right one count, the two
    // that returned 0 do not.
    EXPECT_EQ(s.counted(), 2) << "ignored taps are not counted";
}

TEST_F(Statement8Test, LeavingRemovesHeadsAndLabelsEndsTheChainsAndIsSafeToRepeat)
{
    auto& s = make<Statement8>();
    s.enterPlay();
    tick(s, 200);
    // The layers hold other children too, so the totals are noted first and leaving must lower
    // each by exactly its three heads.
    const size_t topCount = layer(StatementBase::kLowerTopTag)->getChildrenCount();
    const size_t bottomCount = layer(StatementBase::kLowerBottomTag)->getChildrenCount();

    s.leavePlay();
    for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
        EXPECT_EQ(s.getSlotHead(slot), nullptr);
    }
    EXPECT_EQ(s.getQuestionLabel(true), nullptr);
    EXPECT_EQ(s.getQuestionLabel(false), nullptr);
    EXPECT_EQ(layer(StatementBase::kUpperTopTag)->getChildrenCount(), 0u);
    EXPECT_EQ(layer(StatementBase::kUpperBottomTag)->getChildrenCount(), 0u);
    EXPECT_EQ(layer(StatementBase::kLowerTopTag)->getChildrenCount(), topCount - 3);
    EXPECT_EQ(layer(StatementBase::kLowerBottomTag)->getChildrenCount(), bottomCount - 3);

    int shown[Statement8::kSlotCount];
    for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
        // Leaving removes the nodes but not the record of what was shown, so a later change in
        // these numbers would reveal a chain that is still running.
        shown[slot] = s.getShownHead(slot);
    }
    for (int i = 0; i < 400; ++i) {
        // Repeated leaving must change nothing more. The 400 frames last over six seconds, time
        // enough for a running chain to bring new heads.
        s.leavePlay();
        frames(1);
    }
    for (int slot = 0; slot < Statement8::kSlotCount; ++slot) {
        EXPECT_EQ(s.getSlotHead(slot), nullptr) << "no chain brings a head back";
        EXPECT_EQ(s.getShownHead(slot), shown[slot]);
    }
    EXPECT_EQ(layer(StatementBase::kLowerTopTag)->getChildrenCount(), topCount - 3);

    // The next turn starts fresh chains.
    s.enterPlay();
    // Frame 40 lies between the first head of slot 0 at 30 and that of slot 1 at 90. An empty slot
    // 1 therefore shows that the old heads were forgotten and the chains began again.
    tick(s, 40);
    EXPECT_NE(s.getShownHead(0), 0);
    EXPECT_EQ(s.getShownHead(1), 0);
    EXPECT_EQ(s.counted(), 0);
}

TEST_F(Statement8Test, HeadsLeftOnTheLayersOutliveTheStatementHarmlessly)
{
    auto& s = make<Statement8>();
    s.enterPlay();
    tick(s, 100);
    // Both the head and the layer are fetched before destroy, because `s` must not be used after
    // it. The counted reference also keeps the head's address valid for the comparison at the end.
    engine::RefPtr<engine::Node> head = s.getSlotHead(0);
    ASSERT_NE(head, nullptr);
    DrawLayer* top = layer(StatementBase::kLowerTopTag);
    destroy(s);
    frames(400);
    // The chain stops at the statement's end: the head finishes its move and nothing replaces it.
    EXPECT_EQ(top->getChildByTag(Statement8::kFirstSlotTag), head.get());
}

TEST_F(Statement8Test, ComputerTapsOnlyWhileHolding)
{
    auto& s = make<Statement8>();
    s.enterPlay();
    tick(s, 10);
    ASSERT_FALSE(s.isHolding());
    // The first draw is noted and the generator is then seeded again, which puts it back before
    // that draw. If a single getAiAction call took a number, the next lrand48 would return a later
    // one than `before`.
    srand48(5);
    const long before = lrand48();
    srand48(5);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(s.getAiAction(), 0);
    }
    EXPECT_EQ(lrand48(), before) << "no draw while the statement does not hold";

    for (int i = 0; i < 3000 && !s.isHolding(); ++i) {
        tick(s);
    }
    ASSERT_TRUE(s.isHolding());
    // 10 chances in 10000 per call, with no wait.
    expectAiDraws(s, [](long draw) { return draw % 10000 > 9989; }, 20000);
}

} // namespace
