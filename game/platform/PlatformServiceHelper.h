#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "platform/FVCSResponse.h"

#include <string>

namespace engine {
class RefArray;
}

namespace Tessaly {

// What the user-profile and leaderboard singletons share: the player's identity on the platform (kept in
// the user defaults under the leaderboard keys) and the way a request's outcome is announced.
class PlatformServiceHelper : public engine::Ref {
public:
    static constexpr int kNameSize = 100;
    static constexpr int kFacebookIdSize = 200;

    ~PlatformServiceHelper() override;

    // Takes game (the package name from the host when null), loads the stored identity and empties the
    // stored keys when they belong to another game.
    virtual bool init(const char* game);
    virtual engine::RefArray* getItems() const;
    virtual void setItems(engine::RefArray* items);

    // Writes the empty text to the three identity keys and flushes.
    void reset();
    // Writes game, device name and display name to the three keys and flushes.
    void save();
    // The service's base address ("http://<host>:<port>/leaderboard"), cut to outSize bytes with its terminator.
    void getURL(char* out, size_t outSize);
    // Posts name with a new FVCSResponse(code, data) under deferred release.
    void postNotification(const char* name, eErrorCode code, engine::Ref* data, const char* message);

    // Letters, digits and spaces only (ASCII); the empty text passes.
    static bool string_is_valid(const std::string& text);
    static bool is_not_alnum_space(char c);

    const char* getGame() const { return m_game; }
    const char* getDeviceName() const { return m_deviceName; }
    const char* getDisplayName() const { return m_displayName; }
    const char* getFacebookId() const { return m_facebookId; }

protected:
    PlatformServiceHelper();

    char m_game[kNameSize];
    char m_deviceName[kNameSize];
    char m_displayName[kNameSize];
    char m_facebookId[kFacebookIdSize];
    engine::RefPtr<engine::RefArray> m_items;
};

} // namespace Tessaly
