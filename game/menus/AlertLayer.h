#pragma once

#include <string>

#include "engine/scene/LayerColor.h"

namespace engine {
class Node;
}

// The game's modal message box: a darkened screen, a framed box with a message, an OK button and, when
// a cancel handler is given, a cancel button. It takes every touch that its buttons do not, so nothing
// below can be touched while it shows. Callers add it with z 100001.
class AlertLayer : public engine::LayerColor {
public:
    // A member function of the target taking the alert itself.
    using Handler = void (engine::Ref::*)(engine::Node*);
    template <class T>
    static Handler handler(void (T::*fn)(engine::Node*))
    {
        return static_cast<Handler>(fn);
    }

    static constexpr int kMenuTag = 101;
    static constexpr int kOkTag = 102;
    static constexpr int kCancelTag = 103;
    static constexpr int kBoxTag = 110;
    static constexpr int kPriority = -128;

    static AlertLayer* create();
    static AlertLayer* create(const std::string& text, engine::Ref* target, Handler okHandler, Handler cancelHandler);
    static AlertLayer* create(int price, engine::Ref* target, Handler okHandler, Handler cancelHandler);
    static AlertLayer* create(engine::Node* node, engine::Ref* target, Handler okHandler, Handler cancelHandler);
    static AlertLayer* create(int price, engine::Ref* target, Handler okHandler);
    static AlertLayer* create(engine::Node* node, engine::Ref* target, Handler okHandler);
    static AlertLayer* create(const char* text, engine::Ref* target, Handler okHandler, Handler cancelHandler)
    {
        return create(std::string(text ? text : ""), target, okHandler, cancelHandler);
    }

    // Claims every touch and the back key above the scene and adds the dark box at kBoxTag; the day pass
    // offer is set up the same way.
    static void setUpModal(engine::Layer* layer);

    bool init() override;
    void setStyle(const std::string& text, engine::Ref* target, Handler okHandler, Handler cancelHandler);
    void setStyle(int price, engine::Ref* target, Handler okHandler, Handler cancelHandler);
    void setStyle(engine::Node* node, engine::Ref* target, Handler okHandler, Handler cancelHandler);

    void menuAlertOK(engine::Ref* sender);
    void menuAlertClose(engine::Ref* sender);
    void onBackKeyPressed() override;
    bool onTouchBegan(engine::Touch* touch) override { return true; }

    engine::Node* getContent() const { return content_; }

private:
    engine::Ref* target_ = nullptr;  // borrowed: usually the layer the alert sits on
    Handler okHandler_ = nullptr;
    Handler cancelHandler_ = nullptr;
    engine::Node* content_ = nullptr;
};
