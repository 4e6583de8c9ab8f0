#pragma once

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

// The platform's own message box (text and title, one OK button). Whoever owns the screen registers a
// presenter: the desktop window a desktop dialog, the phone's entry the activity's own dialog. With none
// (headless, tests) or when the presenter fails, the message becomes a log line. Every message is recorded so tests can see what the player was told.
// Main thread only.
class MessageBox {
public:
    // Returns false when the dialog could not be shown.
    using Presenter = std::function<bool(const std::string& text, const std::string& title)>;

    struct Record {
        std::string text;
        std::string title;
        bool presented = false; // shown by the presenter rather than logged
    };

    static void show(const std::string& text, const std::string& title);

    // An empty presenter goes back to log lines.
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();
    // A modal SDL dialog over the window (null: not parented). Desktop builds only (engine_system_sdl).
    static Presenter sdlPresenter(SDL_Window* window);

    static const std::vector<Record>& getShownMessages();
    static void clearShownMessages();
    // No presenter, no records.
    static void resetForTests();
};

// Shorthand for MessageBox::show.
inline void messageBox(const std::string& text, const std::string& title) { MessageBox::show(text, title); }

} // namespace engine
