#pragma once

#include "engine/base/RefPtr.h"

#include <functional>
#include <string>

namespace engine {
class Layer;
class Node;
}

// What the desktop host shows over the game: an ad, which covers the screen and takes every touch and the
// back key until its time on the game's clock is up, and short messages (toasts). Both stay on top when the
// game switches scenes. Engine thread.
class HostOverlay {
public:
    using Closed = std::function<void(int ticket)>;
    explicit HostOverlay(Closed closed);
    ~HostOverlay();

    void showAd(const std::string& title, const std::string& text, float seconds, int ticket);
    void showToast(const std::string& text);
    bool adShowing() const { return adLayer_.get() != nullptr; }
    // Before every frame.
    void update();

private:
    void attach(engine::Node* node, int z);

    Closed closed_;
    engine::RefPtr<engine::Layer> adLayer_;
    double adEnds_ = 0;
    int adTicket_ = 0;
    engine::RefPtr<engine::Node> toast_;
    double toastEnds_ = 0;
};
