#pragma once

// Implemented by a scene's main layer (tag 8) that wants the application's pause and resume.
// The back key arrives through the engine's back-key handling; implementations route onBackPressed there.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    virtual void onBackPressed() = 0;
};
