#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

// A layer holding menu items. It takes touches ahead of ordinary layers (priority kDefaultPriority) and
// claims only touches that begin on an enabled, visible item, so taps elsewhere go through.
// Rules: an item activates when a touch that began on it ends on it; while the finger is off it the
// item shows unpressed. Items are hit-tested in world space, so a menu under a turned or scaled parent
// answers where its items are drawn. A hidden menu (or one under a hidden ancestor) and a disabled
// menu take no touches. One touch at a time per menu; a second finger passes through.
// Like a layer it ignores its anchor; it starts at the centre of the visible area, so items placed at
// (0, 0) show in the middle of the screen.
class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Rows and columns centred on the menu's origin; sizes count the items' scale.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    // The front-most enabled, visible item under a world point, or null.
    MenuItem* itemForWorldPoint(const Vec2& world) const;
    // The item a touch is pressing right now (null when none).
    MenuItem* getSelectedItem() const { return tracking_ ? selectedItem_.get() : nullptr; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

private:
    static constexpr float kDefaultPadding = 5.f;
    bool shownOnStage() const;
    void reset();

    bool enabled_ = true;
    bool tracking_ = false;
    int touchId_ = -1;
    RefPtr<MenuItem> selectedItem_;
};

} // namespace engine
