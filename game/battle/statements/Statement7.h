#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class DrawNode;
class Label;
class Sprite;
}

// A spinning head is thrown across the screen toward the warning zone; tap once it is inside.
class Statement7 : public StatementBase {
public:
    Statement7();

    void prepare() override;
    void advance(float dt) override;
    float getQuestionTime() override { return 3.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    int isCorrect() override;
    bool showTimeBar() override { return false; }
    int getAiAction() override;

    // Inspection.
    int getZoneThreshold() const { return zoneThreshold; }
    const engine::Vec2& getZoneHiddenPos() const { return zoneHiddenPos; }
    const engine::Vec2& getZoneShownPos() const { return zoneShownPos; }
    const engine::Vec2& getFlightStart() const { return flightStart; }
    const engine::Vec2& getFlightEnd() const { return flightEnd; }
    engine::Sprite* getZone() const { return zone.get(); }
    engine::Sprite* getHead() const { return head.get(); }
    engine::DrawNode* getAlarm() const { return alarm.get(); }

    // Tag of the zone's slide back out, so repeated leaves do not stack slides.
    static constexpr int kZoneOutActionTag = 7001;

private:
    int zoneThreshold = 0;
    engine::Vec2 zoneHiddenPos;
    engine::Vec2 zoneShownPos;
    engine::Vec2 flightStart;
    engine::Vec2 flightEnd;

    engine::RefPtr<engine::DrawNode> alarm;        // on lowerTop, above the head
    engine::RefPtr<engine::Sprite> zone;           // on lowerTop
    engine::RefPtr<engine::Sprite> head;           // on lowerTop, parked at the origin between turns
};
