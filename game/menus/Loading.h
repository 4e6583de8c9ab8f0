#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Node;
class Ref;
class Scene;
class Texture2D;
}

// Scene 9: reloads the big sheet textures behind a spinner, signs in for online play, then starts a pending
// online battle or shows the event scene (11) and answers what it posts.
class Loading : public engine::LayerColor {
public:
    static constexpr int kTextures = 8;
    static constexpr int kSpinnerTag = 1;
    // Where the pending online start came from.
    enum { kNoOnlineStart = 0, kOnlineCallback = 1, kOnlineGameStart = 2 };

    static engine::Scene* scene();
    static Loading* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void loadImage();
    void done(engine::Texture2D* texture);
    void checkNow(engine::Node* spinner);
    void MultiplayerCallback(engine::Ref* sender);
    void MultiplayerStartgame(engine::Ref* sender);

    // The event scene's notifications; they outlive this layer, so they are not bound to it.
    static void onEventDone(engine::Ref* sender);
    static void onEventSettings(engine::Ref* settings);
    static void onEventClick(engine::Ref* sender);
    static void onEventShopClick(engine::Ref* sender);
    // Registers the four handlers unless they already are; they stay until the close has been handled.
    static void registerEventHandlers();
    static bool eventHandlersRegistered();
    static void startOnlineBattle();

    int getLoadedCount() const { return loaded_; }
    int getPendingOnlineStart() const { return pending_; }

    // The eight textures in the order they are loaded.
    static const char* const kTextureFiles[kTextures];

private:
    int loaded_ = 0;
    int pending_ = kNoOnlineStart;
};
