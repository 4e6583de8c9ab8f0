/*
 * Routes typed text and editing keys to the one receiver that holds the keyboard, and tells a
 * listener when focus changes call for opening or closing it.
 */
#include "engine/ui/TextInput.h"

namespace engine {

namespace {
// Borrowed: a receiver must detach before it is destroyed, or later keys reach a dead object.
TextInputReceiver* g_focused = nullptr;
std::function<void(bool, bool)> g_listener;
}

void TextInput::attach(TextInputReceiver* receiver)
{
    if (receiver == g_focused) return;
    TextInputReceiver* previous = g_focused;
    // Focus moves before the old receiver is told, so a detach call from its detachedFromInput
    // returns early.
    g_focused = receiver;
    if (previous) previous->detachedFromInput();
    // A handover gives one open notice with no close before it; attaching null gives (false,
    // false).
    if (g_listener) g_listener(receiver != nullptr, receiver && receiver->wantsNumericKeyboard());
}

void TextInput::detach(TextInputReceiver* receiver)
{
    if (!receiver || receiver != g_focused) return;
    g_focused = nullptr;
    receiver->detachedFromInput();
    if (g_listener) g_listener(false, false);
}

TextInputReceiver* TextInput::focused() { return g_focused; }

bool TextInput::insertText(const std::string& utf8)
{
    return g_focused && g_focused->insertText(utf8);
}

bool TextInput::setComposingText(const std::string& utf8)
{
    return g_focused && g_focused->setComposingText(utf8);
}

bool TextInput::keyboardClosed()
{
    TextInputReceiver* receiver = g_focused;
    if (!receiver) return false;
    g_focused = nullptr;
    receiver->detachedFromInput();
    return true;
}

bool TextInput::deleteBackward()
{
    if (!g_focused) return false;
    g_focused->deleteBackward();
    return true;
}

bool TextInput::submit()
{
    if (!g_focused) return false;
    g_focused->submit();
    return true;
}

void TextInput::setKeyboardListener(std::function<void(bool open, bool numeric)> listener)
{
    // An empty function, as the window's destructor passes, stops the notices.
    g_listener = std::move(listener);
}

} // namespace engine
