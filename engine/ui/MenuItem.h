#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Label;

// Something a Menu can activate. The menu hit-tests an item against its content rectangle in the
// item's own space, so scaled, turned and nested items are hit exactly where they are drawn.
// Callbacks are member functions on a borrowed target (the target usually owns the menu, so holding
// it would make a cycle), or a plain function.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Callback callback);
    bool init() override;
    bool init(Callback callback);

    template <class Target, class T>
    void setTarget(Target* target, void (T::*fn)(Ref*))
    {
        T* self = static_cast<T*>(target);
        setCallback(fn && self ? Callback([self, fn](Ref* sender) { (self->*fn)(sender); }) : Callback());
    }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool hasCallback() const { return bool(callback_); }

    // Runs the callback when enabled; the menu calls it when a touch that began on the item ends on it.
    virtual void activate();
    // Pressed look while a touch that began on the item is over it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The touchable area in the item's own space.
    Rect rect() const { return Rect(Vec2(), contentSize_); }
    // Whether a world-space point falls on the item.
    bool containsWorldPoint(const Vec2& world) const;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item shown by up to three nodes (normal, pressed, disabled), usually sprites but any node does.
// The item's content size is the normal image's; the images are its children at the origin.
// A missing pressed or disabled image shows the normal one instead.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    template <class Target, class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Target* target, void (T::*fn)(Ref*))
    {
        MenuItemSprite* item = create(normal, selected, nullptr);
        if (item) item->setTarget(target, fn);
        return item;
    }
    template <class Target, class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Target* target, void (T::*fn)(Ref*))
    {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, fn);
        return item;
    }
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    Node* normal_ = nullptr;  // children: held by the child list
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A sprite item whose pictures come from image files or from sprite-frame names. A name that is not a
// loaded frame is read as a file through the texture cache.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected = "",
                                 const std::string& disabled = "", Callback callback = Callback());
    template <class Target, class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Target* target,
                                 void (T::*fn)(Ref*))
    {
        MenuItemImage* item = create(normal, selected, "");
        if (item) item->setTarget(target, fn);
        return item;
    }
    template <class Target, class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Target* target, void (T::*fn)(Ref*))
    {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, fn);
        return item;
    }
    using MenuItemSprite::init;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled, Callback callback);

    void setNormalImageFile(const std::string& name);

    // A sprite from a frame name, else from a file; null when neither exists.
    static Node* imageNamed(const std::string& name);
};

// An item shown by a label (or any node): it grows a little while pressed and greys when disabled.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = Callback());
    template <class Target, class T>
    static MenuItemLabel* create(Node* label, Target* target, void (T::*fn)(Ref*))
    {
        MenuItemLabel* item = create(label);
        if (item) item->setTarget(target, fn);
        return item;
    }
    using MenuItem::init;
    bool init(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Sets the text when the label is a Label.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; updateColor(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(const Color3B& color) override;

private:
    void updateColor();

    Node* label_ = nullptr;  // child
    Color3B labelColor_{255, 255, 255};
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1.f;
};

// Two or more items shown one at a time; activating it moves to the next state, then runs the callback
// (which reads the new state with getSelectedIndex).
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Callback callback = Callback());
    template <class Target, class T>
    static MenuItemToggle* create(Target* target, void (T::*fn)(Ref*), std::initializer_list<MenuItem*> items)
    {
        MenuItemToggle* toggle = create(std::vector<MenuItem*>(items));
        if (toggle) toggle->setTarget(target, fn);
        return toggle;
    }
    using MenuItem::init;
    bool init(const std::vector<MenuItem*>& items, Callback callback);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    MenuItem* getSelectedItem() const;
    // Out-of-range indexes are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
};

} // namespace engine
