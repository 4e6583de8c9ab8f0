#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "platform/TessalyBanner.h"

namespace engine {
class Sprite;
class Touch;
}

namespace Tessaly {

// What the event scene and the two banner scenes are: a layer holding a banner picture, its close button and
// (while the picture loads) a spinner, taking one touch at a time and closing on the back key.
class BannerLayer : public engine::Layer {
public:
    static constexpr int kBannerTag = Banner::kBannerTag;
    static constexpr int kCloseMenuTag = Banner::kCloseMenuTag;
    static constexpr int kCloseButtonTag = Banner::kCloseButtonTag;
    static constexpr int kLoadingTag = Banner::kLoadingTag;
    static constexpr int kLoadingZ = Banner::kLoadingZ;
    static constexpr int kBannerZ = Banner::kBannerZ;
    static constexpr int kCloseMenuZ = Banner::kCloseMenuZ;
    static constexpr size_t kTextSize = 500;

    // A server setting as one scene posts it: each scene has a kind of its own.
    template <class Scene>
    class Setting : public Banner::ServerSetting {
    public:
        static Setting* create(const std::string& name, const std::string& value, int time)
        {
            return engine::createAutoreleased<Setting>(name, value, time);
        }
    };

    ~BannerLayer() override;

    // Tells whoever shows the layer that it is done: the layer never removes itself.
    virtual void close(engine::Ref* sender = nullptr) = 0;
    // Shows the sprite as the banner and sets the close button to half the banner's scale.
    void showBanner(engine::Sprite* sprite);

    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onBackKeyPressed() override;

protected:
    // Every finger is claimed; true only for the first one down, whose tap is logged as a banner click.
    bool takeTap();
    // A "buy:" banner tapped posts clickName and hands the item to the store; a "shp:" banner posts
    // shopClickName with the rest of the action. False for any other action, which the scene handles itself.
    bool tapStoreAction(const std::string& action, const char* clickName, const char* shopClickName);
    // The one-time user registration's two answers, observed from init until the layer leaves the stage.
    void observeUserRegistration();
    void stopObservingUserRegistration();

private:
    void onUserInit(engine::Ref* response);
    void onUserProfile(engine::Ref* response);

    // Touches are taken one at a time: a second finger is claimed but does nothing.
    int touchesDown_ = 0;
};

} // namespace Tessaly
