#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Node;
}

// Two endless rows of moving heads, three on each player's side; tap while exactly three of the six
// heads on screen show the same character.
class Statement8 : public StatementBase {
public:
    static constexpr int kSlotCount = 6;
    // Tag of slot 0's head in its layer; slot n uses kFirstSlotTag + n.
    static constexpr int kFirstSlotTag = 800;

    // Keeps one slot's row going: shows a new head there and comes back when that head has crossed.
    class Changer : public engine::Ref {
    public:
        static Changer* create(Statement8* statement, int slot, int tag);
        void change();
        // The statement is going away (or has started new chains): later calls do nothing.
        void detach() { statement = nullptr; }
        int getTag() const { return tag; }

    private:
        Changer(Statement8* owner, int slotNumber, int slotTag) : statement(owner), slot(slotNumber), tag(slotTag) {}

        Statement8* statement;
        int slot;
        int tag;
    };

    Statement8();
    ~Statement8() override;

    void prepare() override;
    void advance(float dt) override;
    float getQuestionTime() override { return 3.0f; }
    void reset() override;
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    bool showTimeBar() override { return false; }
    int getAiAction() override;

    // Inspection.
    int getShownHead(int slot) const { return slot >= 0 && slot < kSlotCount ? shownHeads[slot] : 0; }
    int getTargetCount() const { return targetCount; }
    bool isNewQuestionPending() const { return newQuestionPending; }
    const engine::Vec2& getFlightStart() const { return flightStart; }
    const engine::Vec2& getFlightEnd() const { return flightEnd; }
    // The layer a slot's heads run on, and the slot's current head (null when none).
    DrawLayer* slotLayer(int slot) const;
    engine::Node* getSlotHead(int slot) const;

private:
    void removeSlotHeads();
    void dropChangers();

    int shownHeads[kSlotCount] = {};
    int targetCount = 2;
    engine::Vec2 flightStart;
    engine::Vec2 flightEnd;

    engine::RefPtr<Changer> changers[kSlotCount];
};
