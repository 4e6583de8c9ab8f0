/*
 * Keeps one file-local pointer to the newest application object, set on construction and read
 * through getInstance.
 */
#include "engine/scene/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application::Application()
{
    if (g_instance) log("A second application object was created; the newest one is the instance.");
    g_instance = this;
}

Application::~Application()
{
    // An older object that dies later must not clear the newer one's pointer.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance()
{
    return g_instance;
}

} // namespace engine
