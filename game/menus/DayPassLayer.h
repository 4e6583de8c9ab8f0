#pragma once

#include "engine/scene/LayerColor.h"
#include "menus/AlertLayer.h"

namespace engine {
class Node;
}

// Offers the day pass for one rewarded video. A touch outside the video button, or the back key,
// closes it; the video button hands the dialog to the caller's handler and leaves it open.
class DayPassLayer : public engine::LayerColor {
public:
    using Handler = void (engine::Ref::*)(engine::Node*);
    template <class T>
    static Handler handler(void (T::*fn)(engine::Node*))
    {
        return static_cast<Handler>(fn);
    }

    static constexpr int kBoxTag = AlertLayer::kBoxTag;
    static constexpr int kPriority = AlertLayer::kPriority;

    static DayPassLayer* create(engine::Ref* target, Handler videoHandler);
    bool init(engine::Ref* target, Handler videoHandler);

    void onVideo(engine::Ref* sender);
    bool onTouchBegan(engine::Touch* touch) override;
    void onBackKeyPressed() override;

    engine::Node* getVideoButton() const { return videoButton_; }

private:
    void close();

    engine::Ref* target_ = nullptr;  // borrowed
    Handler videoHandler_ = nullptr;
    engine::Node* videoButton_ = nullptr;  // held by the menu
};
