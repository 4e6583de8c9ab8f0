#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/TextInput.h"

namespace engine {

class EditBox;
class Label;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxReturn(EditBox* box) {}
};

enum class EditBoxInputMode { Any, Numeric };

// A one-line text field drawn on a nine-slice background. A tap that begins and ends on it takes the
// keyboard (TextInput); typed text is appended, Backspace removes the last character, Return gives the
// keyboard back. Lengths count characters (code points), not bytes. In numeric mode typed characters other
// than digits and the signs of a number pad (+ - . ,) are dropped. setText is the program's (and tests')
// way in: it bypasses the keyboard filters but still honours the maximum length. A phone's keyboard may
// compose text before committing it: the composition is shown after the text, filtered and cut alike, and
// the next commit replaces it; when the box loses the keyboard what it shows is committed.
class EditBox : public Node, public TextInputReceiver, public TouchHandler {
public:
    static constexpr int kTouchPriority = -128;

    // background: held and stretched to the size; may be null (no background drawn).
    static EditBox* create(const Size& size, Scale9Sprite* background);
    // The background is a sprite frame of that name, or else a picture file; null when neither exists.
    static EditBox* createWithFrameName(const Size& size, const std::string& backgroundFrame);
    using Node::init;
    bool init(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    void setText(const std::string& utf8);
    const std::string& getText() const { return text_; }
    // The keyboard's text being composed, shown after the text ("" when none).
    const std::string& getComposingText() const { return composing_; }
    // 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setFont(const std::string& fontName, float fontSize);
    void setPlaceHolder(const std::string& utf8);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    void setPlaceholderFontColor(const Color3B& color);
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Takes or gives back the keyboard.
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return TextInput::focused() == this; }

    Label* getTextLabel() const { return label_; }
    Scale9Sprite* getBackground() const { return background_; }

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

    // TextInputReceiver
    bool insertText(const std::string& utf8) override;
    bool setComposingText(const std::string& utf8) override;
    void deleteBackward() override;
    void submit() override;
    void detachedFromInput() override;
    bool wantsNumericKeyboard() const override { return inputMode_ == EditBoxInputMode::Numeric; }

    // TouchHandler
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

private:
    bool hitTest(const Vec2& world) const;
    bool shownOnStage() const;
    void changeText(const std::string& utf8, bool notify);
    // What of typed text the box takes: filtered for its mode, cut to the room left.
    std::string acceptable(const std::string& utf8) const;
    void commitComposing();
    void updateLabels();

    std::string text_;
    std::string composing_;
    std::string placeHolder_;
    int maxLength_ = 0;
    EditBoxInputMode inputMode_ = EditBoxInputMode::Any;
    Color3B fontColor_{255, 255, 255};
    Color3B placeholderColor_{160, 160, 160};
    bool enabled_ = true;
    bool attached_ = false;
    EditBoxDelegate* delegate_ = nullptr;
    Scale9Sprite* background_ = nullptr;  // children
    Label* label_ = nullptr;
    Label* placeholderLabel_ = nullptr;
};

} // namespace engine
