/*
 * A text field built as a scene node from an optional background, a label for the text and one for
 * the placeholder. Committed text lives in text_ and the input method's unfinished text in
 * composing_; typing edits these two, and updateLabels shows them joined. Changes of committed
 * text go through changeText, whose flag decides whether the delegate hears of them. A touch that
 * ends inside the box attaches it to TextInput; submitting, disabling, leaving the stage or a
 * touch elsewhere detaches it.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <algorithm>

namespace engine {

namespace {

// Tests single bytes, which is enough for UTF-8: the bytes of a multi-byte character are all above
// 0x7F and never match. Only characters are checked, not the number's form, so "1-,2" passes.
bool numericChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ','; }

constexpr float kTextPadding = 20.f;

} // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    return createAutoreleased<EditBox>(size, background);
}

EditBox* EditBox::createWithFrameName(const Size& size, const std::string& backgroundFrame)
{
    // A loaded sheet frame first, else a picture file of that name.
    Scale9Sprite* background = SpriteFrameCache::getInstance()->hasSpriteFrame(backgroundFrame)
                                   ? Scale9Sprite::createWithSpriteFrameName(backgroundFrame)
                                   : Scale9Sprite::create(backgroundFrame);
    // Unlike create, which accepts a null background, this gives no box when the picture is not
    // found.
    return background ? create(size, background) : nullptr;
}

EditBox::~EditBox() { TextInput::detach(this); }

bool EditBox::init(const Size& size, Scale9Sprite* background)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Half the box's height but at least 8: a height of 40 gives 20, a height of 10 gives 8
    // instead of 5.
    const float fontSize = std::max(8.f, size.height * 0.5f);
    label_ = Label::createWithTTF("", "Arial", fontSize);
    placeholderLabel_ = Label::createWithTTF("", "Arial", fontSize);
    if (!label_ || !placeholderLabel_) return false;
    if (background) {
        background_ = background;
        background->setAnchorPoint(Vec2());
        background->setPosition(Vec2());
        addChild(background, -1);
    }
    for (Label* label : {label_, placeholderLabel_}) {
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        addChild(label);
    }
    // Comes after the children are made, because it sizes the background and places both labels.
    setContentSize(size);
    updateLabels();
    return true;
}

void EditBox::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    if (background_) background_->setPreferredSize(size);
    for (Label* label : {label_, placeholderLabel_}) {
        if (label) label->setPosition(Vec2(kTextPadding, size.height / 2.f));
    }
}

void EditBox::setMaxLength(int characters)
{
    maxLength_ = characters;
    // A limit of 0 or less means none. Text cut by a new limit is reported to the delegate, while
    // a cut in setText is not.
    if (maxLength_ > 0 && utf8::length(text_) > size_t(maxLength_)) {
        changeText(text_.substr(0, utf8::prefixBytes(text_, size_t(maxLength_))), true);
    }
}

void EditBox::setText(const std::string& utf8)
{
    std::string text = utf8;
    if (maxLength_ > 0) text.resize(utf8::prefixBytes(text, size_t(maxLength_)));
    changeText(text, false);
}

void EditBox::changeText(const std::string& utf8, bool notify)
{
    if (utf8 == text_) return;
    text_ = utf8;
    // The labels are brought up to date before the delegate is called, so a callback that changes
    // the text again is not overwritten by an older redraw.
    updateLabels();
    if (notify && delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::updateLabels()
{
    label_->setString(text_ + composing_);
    label_->setColor(fontColor_);
    placeholderLabel_->setString(placeHolder_);
    placeholderLabel_->setColor(placeholderColor_);
    placeholderLabel_->setVisible(text_.empty() && composing_.empty());
}

void EditBox::setFontColor(const Color3B& color)
{
    fontColor_ = color;
    updateLabels();
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    placeholderColor_ = color;
    updateLabels();
}

void EditBox::setFont(const std::string& fontName, float fontSize)
{
    for (Label** slot : {&label_, &placeholderLabel_}) {
        Label* replacement = Label::createWithTTF((*slot)->getString(), fontName, fontSize);
        // The old label is removed only once its replacement exists, so a font that fails to load
        // leaves it in place.
        if (!replacement) return;
        replacement->setAnchorPoint(Vec2(0.f, 0.5f));
        replacement->setPosition((*slot)->getPosition());
        removeChild(*slot, true);
        *slot = replacement;
        addChild(replacement);
    }
    // The new labels took over string and position only; this gives them their colours and the
    // placeholder its visibility.
    updateLabels();
}

void EditBox::setPlaceHolder(const std::string& utf8)
{
    placeHolder_ = utf8;
    updateLabels();
}

void EditBox::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled) detachWithIME();
}

void EditBox::attachWithIME()
{
    if (!enabled_ || isAttached()) return;
    TextInput::attach(this);
    attached_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::detachWithIME() { TextInput::detach(this); }

void EditBox::detachedFromInput()
{
    // Unfinished text is kept, not dropped, so the delegate gets the text change before the end of
    // editing.
    commitComposing();
    if (!attached_) return;
    attached_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

std::string EditBox::acceptable(const std::string& utf8) const
{
    std::string typed;
    if (inputMode_ == EditBoxInputMode::Numeric) {
        for (char c : utf8) {
            if (numericChar(c)) typed += c;
        }
    } else {
        typed = utf8;
    }
    if (maxLength_ > 0 && !typed.empty()) {
        // Room is counted against text_ alone, since new input replaces the composition. With a
        // limit of 5 and "abc" committed, "xyz" becomes "xy". The early return also keeps the
        // unsigned subtraction from wrapping.
        size_t have = utf8::length(text_);
        if (have >= size_t(maxLength_)) return "";
        typed.resize(utf8::prefixBytes(typed, size_t(maxLength_) - have));
    }
    return typed;
}

void EditBox::commitComposing()
{
    if (composing_.empty()) return;
    std::string composed;
    // Emptied before changeText redraws, or the label would show the composed part twice.
    composed.swap(composing_);
    changeText(text_ + composed, true);
}

bool EditBox::insertText(const std::string& utf8)
{
    if (!enabled_) return false;
    // The commit replaces the composition, whatever it takes of the text.
    const bool wasComposing = !composing_.empty();
    composing_.clear();
    if (utf8.find('\n') != std::string::npos || utf8.find('\r') != std::string::npos) {
        submit();
        return true;
    }
    const std::string typed = acceptable(utf8);
    if (typed.empty()) {
        // No changeText follows on this path, so the label must be redrawn here to lose the
        // cleared composition.
        if (wasComposing) updateLabels();
        return false;
    }
    changeText(text_ + typed, true);
    return true;
}

bool EditBox::setComposingText(const std::string& utf8)
{
    if (!enabled_) return false;
    const std::string composed = acceptable(utf8);
    // Input with nothing acceptable leaves the old composition standing; an empty string is let
    // through and clears it.
    if (!utf8.empty() && composed.empty()) return false;
    if (composed == composing_) return true;
    composing_ = composed;
    updateLabels();
    return true;
}

void EditBox::deleteBackward()
{
    if (!enabled_) return;
    // The composition loses its last character first, without a delegate call; committed text is
    // touched only when there is none. Cutting at a character boundary removes a multi-byte
    // character whole.
    if (!composing_.empty()) {
        composing_.resize(utf8::prefixBytes(composing_, utf8::length(composing_) - 1));
        updateLabels();
        return;
    }
    if (text_.empty()) return;
    size_t count = utf8::length(text_);
    changeText(text_.substr(0, utf8::prefixBytes(text_, count - 1)), true);
}

void EditBox::submit()
{
    // The delegate may drop the last other reference to the box, which is still needed for the
    // detach below.
    RefPtr<EditBox> keep(this);
    commitComposing();
    if (delegate_) delegate_->editBoxReturn(this);
    detachWithIME();
}

bool EditBox::shownOnStage() const
{
    if (!isRunning()) return false;
    // Visibility is set per node, so one hidden ancestor is enough to hide the box.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool EditBox::hitTest(const Vec2& world) const
{
    return Rect(Vec2(), contentSize_).containsPoint(convertToNodeSpace(world));
}

bool EditBox::onTouchBegan(Touch* touch)
{
    if (!enabled_ || !shownOnStage()) {
        return false;
    }
    if (hitTest(touch->getLocation())) return true;
    // A tap elsewhere closes the keyboard but stays free for whatever is there.
    detachWithIME();
    return false;
}

void EditBox::onTouchEnded(Touch* touch)
{
    // Editing starts on release, so a finger that slides off the box before lifting does not open
    // it.
    if (hitTest(touch->getLocation())) attachWithIME();
}

void EditBox::onEnter()
{
    Node::onEnter();
    Director::getInstance()->getTouchDispatcher().addTargetedHandler(this, kTouchPriority, true, this);
}

void EditBox::onExit()
{
    // Off the stage the box must neither take touches nor hold the input, so both are given up
    // before the node itself exits.
    Director::getInstance()->getTouchDispatcher().removeHandler(this);
    detachWithIME();
    Node::onExit();
}

} // namespace engine
