#pragma once

#include <functional>
#include <string>

namespace engine {

// Something that takes typed text while it has the keyboard (an edit box).
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    // Committed text (a line break submits). False when the receiver took none of it.
    virtual bool insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // The keyboard's text still being composed (shown, not yet committed; the next commit replaces it); ""
    // ends the composition. False when the receiver refused it. Receivers that do not show it refuse it.
    virtual bool setComposingText(const std::string& utf8) { return utf8.empty(); }
    // Return / done key.
    virtual void submit() {}
    // Another receiver took the keyboard, or it was closed.
    virtual void detachedFromInput() {}
    virtual bool wantsNumericKeyboard() const { return false; }
};

// The keyboard focus of the whole engine. The window (or the host's keyboard) forwards typed text here on
// the main thread; at most one receiver has it. The window asks isActive() to decide whether Backspace
// edits text or is the back key, and whether to open a text-input method.
class TextInput {
public:
    static void attach(TextInputReceiver* receiver);
    // Only the receiver that has the keyboard can give it up.
    static void detach(TextInputReceiver* receiver);
    static TextInputReceiver* focused();
    static bool isActive() { return focused() != nullptr; }

    // Entry points for the window and the host's keyboard. Without a receiver they do nothing and return
    // false; insertText and setComposingText also return false when the receiver refused the text.
    static bool insertText(const std::string& utf8);
    static bool setComposingText(const std::string& utf8);
    static bool deleteBackward();
    static bool submit();
    // The user closed the keyboard: the receiver loses it (what it shows is kept), and the keyboard
    // listener is not asked to close it again.
    static bool keyboardClosed();

    // Told when the keyboard opens (true, with whether digits are wanted) or closes (false).
    static void setKeyboardListener(std::function<void(bool open, bool numeric)> listener);
};

} // namespace engine
