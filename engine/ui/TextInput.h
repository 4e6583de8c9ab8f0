#pragma once

#include <functional>
#include <string>

namespace engine {

// Something that takes typed text while it has the keyboard (an edit box).
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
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

    // Entry points for the window. Without a receiver they do nothing and return false.
    static bool insertText(const std::string& utf8);
    static bool deleteBackward();
    static bool submit();

    // Told when the keyboard opens (true, with whether digits are wanted) or closes (false).
    static void setKeyboardListener(std::function<void(bool open, bool numeric)> listener);
};

} // namespace engine
