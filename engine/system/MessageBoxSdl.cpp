/*
 * Makes a presenter that shows an SDL information box; it captures the window as a plain pointer,
 * so a non-null window must outlive it.
 */
#include "engine/system/MessageBox.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {

MessageBox::Presenter MessageBox::sdlPresenter(SDL_Window* window)
{
    return [window](const std::string& text, const std::string& title) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window) != 0) {
            log("Failed to show the message box: %s.", SDL_GetError());
            return false;
        }
        return true;
    };
}

} // namespace engine
