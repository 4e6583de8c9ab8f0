/*
 * Implements the items a menu can press: the base keeps the enabled and pressed flags and the
 * callback, and the subclasses give those flags a look. A press goes through selected and
 * unselected, and activate then runs the callback with the item as sender. Overrides update the
 * base flags before refreshing their children, because the refresh reads those flags. Each visual
 * subclass takes its content size from the node it shows, and that size is also the area
 * containsWorldPoint tests.
 */
#include "engine/ui/MenuItem.h"

#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <algorithm>

namespace engine {

// ---- MenuItem

MenuItem* MenuItem::create() { return createAutoreleased<MenuItem>(Callback()); }
MenuItem* MenuItem::create(Callback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init() { return init(Callback()); }

bool MenuItem::init(Callback callback)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate()
{
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole menu); keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    // Runs a copy, because the callback may call setCallback on this item and so replace the
    // stored function while it is still executing.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& world) const
{
    AffineTransform toWorld = getNodeToWorldTransform();
    // A zero scale leaves nothing to touch (and no inverse).
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.f) return false;
    return rect().containsPoint(convertToNodeSpace(world));
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled)
{
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, Callback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    // The normal image is the only required one: it gives the item its size and stands in for the
    // other two.
    if (!normal || !MenuItem::init(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Shared by the three image setters; slot is a reference to the member, so assigning it updates
// the item. A null image just empties the slot, after which the item falls back to the normal
// image.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder)
{
    // Without this, setting the same node again would remove it from the item and then go on using
    // it.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // A node can have only one parent, so it is taken out of its previous one before being
        // added here.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2());
        addChild(image, zOrder);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    // Ignoring null keeps the rule that an item always has a normal image once init has succeeded.
    if (!image) return;
    replaceImage(normal_, image, 0);
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image, 1); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, 2); }

void MenuItemSprite::updateImagesVisibility()
{
    // Exactly one image is visible at a time. Being disabled outranks being pressed: a pressed
    // item that is disabled shows its disabled image, or the normal one if it has none, never the
    // pressed one.
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage

Node* MenuItemImage::imageNamed(const std::string& name)
{
    // An empty name means no image. That is fine for the pressed and disabled pictures, but for
    // the normal one it makes init fail.
    if (name.empty()) return nullptr;
    if (SpriteFrameCache::getInstance()->hasSpriteFrame(name)) return Sprite::createWithSpriteFrameName(name);
    return Sprite::create(name);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback)
{
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         Callback callback)
{
    return MenuItemSprite::init(imageNamed(normal), imageNamed(selected), imageNamed(disabled), std::move(callback));
}

void MenuItemImage::setNormalImageFile(const std::string& name)
{
    // If the name gives no image, the current one stays.
    if (Node* image = imageNamed(name)) setNormalImage(image);
}

// ---- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback)
{
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Node* label, Callback callback)
{
    if (!label || !MenuItem::init(std::move(callback))) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // A null label is ignored, so an item that was created successfully keeps a label.
    if (!label || label == label_) return;
    if (label_) removeChild(label_, true);
    if (label->getParent()) label->removeFromParentAndCleanup(false);
    label_ = label;
    // The label's own colour is remembered as the enabled colour, so it comes back after the item
    // has been greyed and enabled again.
    labelColor_ = label->getColor();
    label->setAnchorPoint(Vec2(0.f, 0.f));
    label->setPosition(Vec2());
    addChild(label);
    setContentSize(label->getContentSize());
    updateColor();
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(label_)) {
        label->setString(text);
        // The touch area follows the new text; without this the item would still be hit by the old
        // text's size.
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::selected()
{
    if (!enabled_) return;
    // The resting scale is recorded only on the first of repeated calls. From scale 2 the pressed
    // scale is 2.4; recording again while pressed would store 2.4 and grow to 2.88.
    if (!selected_) originalScale_ = getScale();
    MenuItem::selected();
    // Grow about the centre: the item's anchor is its centre.
    setScaleX(originalScale_ * 1.2f);
    setScaleY(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected()
{
    // Restores the scale only after a real press; otherwise a stale originalScale_ could overwrite
    // a scale set since. It must run before the base call clears selected_.
    if (selected_) {
        setScaleX(originalScale_);
        setScaleY(originalScale_);
    }
    MenuItem::unselected();
}

void MenuItemLabel::activate()
{
    // Goes back to the resting scale first, so the callback sees the item at its normal size and
    // may rescale it without having that undone.
    if (selected_) unselected();
    MenuItem::activate();
}

void MenuItemLabel::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateColor();
}

void MenuItemLabel::setColor(const Color3B& color)
{
    // Stored even while disabled: the label stays in the disabled colour and takes this one when
    // the item is enabled.
    labelColor_ = color;
    updateColor();
}

void MenuItemLabel::updateColor()
{
    if (label_) label_->setColor(enabled_ ? labelColor_ : disabledColor_);
}

// ---- MenuItemToggle

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Callback callback)
{
    return createAutoreleased<MenuItemToggle>(items, std::move(callback));
}

bool MenuItemToggle::init(const std::vector<MenuItem*>& items, Callback callback)
{
    if (!MenuItem::init(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    // Does nothing when the list held no usable item, which leaves a toggle without a shown state.
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (!item) return;
    items_.push_back(item);
    // The first item added is shown at once, so a toggle created empty can be filled later.
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    // The range check covers an empty toggle, where index_ is 0 but there is no item.
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

// Swaps the shown child: the old state is unpressed and removed, the new one added, and the toggle
// takes its size. Only the shown state is a child; the others are kept alive by the references in
// items_. The callback is not run here, so a program can set the state without triggering it.
void MenuItemToggle::setSelectedIndex(unsigned index)
{
    if (index >= items_.size()) return;
    if (MenuItem* old = getSelectedItem()) {
        old->unselected();
        if (old->getParent() == this) removeChild(old, true);
    }
    index_ = index;
    MenuItem* item = items_[index].get();
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With a centre anchor, half the size puts the item's lower-left corner at the toggle's
    // origin: an 80 by 30 item goes to (40, 15).
    item->setPosition(Vec2(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f));
    // A state added while the toggle was disabled gets the toggle's current setting when it is
    // shown.
    item->setEnabled(enabled_);
    addChild(item);
    setContentSize(item->getContentSize());
}

void MenuItemToggle::activate()
{
    if (!enabled_) return;
    RefPtr<MenuItem> keep(this);
    // Wraps round to the first state: with 3 items, index 2 goes to (2 + 1) % 3 = 0. The empty
    // check prevents a division by zero.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % unsigned(items_.size()));
    // Runs the toggle's own callback, after the switch so that it reads the new index; the
    // sub-items' callbacks are not called.
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Applied to hidden states too, so they all agree with the toggle and not just the one on
    // show.
    for (auto& item : items_) item->setEnabled(enabled);
}

} // namespace engine
