/*
 * Turns touches into presses and activations of the menu items among its children. onTouchBegan
 * picks the item under the finger and remembers it with the touch id, onTouchMoved switches its
 * pressed look, and onTouchEnded activates it if the finger is still over it. The shared state is
 * tracking_, touchId_ and selectedItem_, which are set together when a touch is claimed and
 * cleared together by reset. Disabling the menu, leaving the stage or removing the pressed child
 * also goes through reset, so the rest of that touch is ignored.
 */
#include "engine/ui/Menu.h"

#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>

namespace engine {

Menu* Menu::create() { return createAutoreleased<Menu>(std::vector<MenuItem*>()); }
Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    return createAutoreleased<Menu>(std::vector<MenuItem*>(items));
}
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) { return createAutoreleased<Menu>(items); }

bool Menu::init() { return init(std::vector<MenuItem*>()); }

bool Menu::init(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    // A layer's position is its bottom-left corner, which is where (0, 0) of the items lands: starting
    // at the centre shows items placed at (0, 0) mid-screen.
    Size visible = Director::getInstance()->getVisibleSize();
    setPosition(Vec2(visible.width / 2.f, visible.height / 2.f));
    setTouchPriority(kDefaultPriority);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        // Null entries are skipped, so a list may contain items that failed to be created.
        if (item) addChild(item);
    }
    return true;
}

void Menu::setEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Ends a press in progress, so lifting the finger later activates nothing, even if the menu
    // has been enabled again by then.
    if (!enabled) reset();
}

bool Menu::shownOnStage() const
{
    if (!isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForWorldPoint(const Vec2& world) const
{
    // Front-most first: later children draw on top.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // Children that are not menu items may sit in a menu and are passed over. A disabled item
        // is passed over too, so it does not shield an enabled item behind it.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch)
{
    // tracking_ is what turns a second finger away while the first is still down.
    if (tracking_ || !enabled_ || !shownOnStage()) return false;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    touchId_ = touch->getId();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    if (!tracking_ || touch->getId() != touchId_ || !selectedItem_) return;
    // Compares with the front-most hit, so sliding onto a spot where another enabled item covers
    // the pressed one counts as leaving it.
    bool over = itemForWorldPoint(touch->getLocation()) == selectedItem_.get();
    if (over && !selectedItem_->isSelected()) selectedItem_->selected();
    else if (!over && selectedItem_->isSelected()) selectedItem_->unselected();
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!tracking_ || touch->getId() != touchId_) return;
    // reset drops the menu's own reference to the item, and the callback may release both item and
    // menu, so both are held locally until the end.
    RefPtr<MenuItem> item = selectedItem_;
    RefPtr<Menu> keep(this);
    // Clearing the state before activating means the item is already unpressed when its callback
    // runs, and the menu is free to claim a new touch.
    reset();
    if (!item) return;
    // The menu may have been hidden or disabled while the finger was down: then nothing fires.
    if (enabled_ && shownOnStage() && itemForWorldPoint(touch->getLocation()) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch* touch)
{
    if (!tracking_ || touch->getId() != touchId_) return;
    reset();
}

void Menu::reset()
{
    // The check avoids a second unselected call when the finger had already slid off the item.
    if (selectedItem_ && selectedItem_->isSelected()) selectedItem_->unselected();
    selectedItem_.reset();
    tracking_ = false;
    touchId_ = -1;
}

void Menu::onExit()
{
    reset();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Has to come before the removal: the item returns to its unpressed look and the touch is
    // forgotten, so it cannot be activated once out of the menu.
    if (selectedItem_ && child == selectedItem_.get()) reset();
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    // Starting at minus one padding cancels the extra gap the loop adds. Two items 100 wide with
    // padding 5 give -5 + 105 + 105 = 205, so x starts at -102.5 and the centres land at -52.5 and
    // 52.5.
    float width = -padding;
    for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        // Positions are item centres, which matches the centre anchor that MenuItem sets in its
        // init.
        child->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    float height = -padding;
    for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
    // Starts at the top edge and works down, so the first child is the highest. Two items 40 high
    // with padding 5 make 85, putting their centres at 22.5 and -22.5.
    float y = height / 2.f;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

} // namespace engine
