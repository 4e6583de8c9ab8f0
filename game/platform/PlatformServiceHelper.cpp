/*
 * Loads, keeps and saves the player's leaderboard identity, and wraps request outcomes for
 * observers. init() reads the three stored texts into fixed buffers, then compares the stored game
 * with the one wanted and clears the storage on a mismatch. From then on the buffers and the user
 * defaults are separate: reset() changes only the defaults, and the buffers are not written back
 * until save() is called.
 */
#include "platform/PlatformServiceHelper.h"

#include "bridge/HostBridge.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/RefArray.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/ServiceSettings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Tessaly {

PlatformServiceHelper::PlatformServiceHelper()
{
    m_game[0] = '\0';
    m_deviceName[0] = '\0';
    m_displayName[0] = '\0';
    m_facebookId[0] = '\0';
}

PlatformServiceHelper::~PlatformServiceHelper() = default;

bool PlatformServiceHelper::init(const char* game)
{
    char wanted[kNameSize];
    if (game) {
        // The same limit as m_game applies, so an over-long name is cut the same way on both sides
        // and still matches what was stored.
        copyHostText(wanted, sizeof(wanted), game);
    } else {
        // Emptied first, so wanted is a proper text even if the host writes nothing.
        wanted[0] = '\0';
        getBundleId(wanted);
    }

    auto* defaults = engine::UserDefaults::getInstance();
    copyHostText(m_deviceName, sizeof(m_deviceName), defaults->getStringForKey(Keys::kLeaderboardDeviceName, ""));
    copyHostText(m_game, sizeof(m_game), defaults->getStringForKey(Keys::kLeaderboardGame, ""));
    copyHostText(m_displayName, sizeof(m_displayName), defaults->getStringForKey(Keys::kLeaderboardDisplayName, ""));
    // The Facebook id is not among the stored texts, so each init starts it empty.
    m_facebookId[0] = '\0';

    // An identity stored for another game is not ours to send; the names stay in memory only.
    if (std::strcmp(m_game, wanted) != 0) {
        reset();
        // Both arrays hold kNameSize bytes, so the full copy includes the terminator.
        std::memcpy(m_game, wanted, sizeof(m_game));
    }
    return true;
}

engine::RefArray* PlatformServiceHelper::getItems() const
{
    return m_items.get();
}

void PlatformServiceHelper::setItems(engine::RefArray* items)
{
    m_items = items;
}

void PlatformServiceHelper::reset()
{
    auto* defaults = engine::UserDefaults::getInstance();
    defaults->setStringForKey(Keys::kLeaderboardGame, "");
    defaults->setStringForKey(Keys::kLeaderboardDeviceName, "");
    defaults->setStringForKey(Keys::kLeaderboardDisplayName, "");
    defaults->flush();
}

void PlatformServiceHelper::save()
{
    auto* defaults = engine::UserDefaults::getInstance();
    defaults->setStringForKey(Keys::kLeaderboardGame, m_game);
    defaults->setStringForKey(Keys::kLeaderboardDeviceName, m_deviceName);
    defaults->setStringForKey(Keys::kLeaderboardDisplayName, m_displayName);
    defaults->flush();
}

void PlatformServiceHelper::getURL(char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return;
    }
    std::string base = platformServiceBase() + "/leaderboard";
    std::snprintf(out, outSize, "%s", base.c_str());
}

void PlatformServiceHelper::postNotification(const char* name, eErrorCode code, engine::Ref* data, const char* message)
{
    (void)message; // the services never send a message with their outcome
    auto* response = new FVCSResponse(code, data, nullptr);
    response->autorelease();
    engine::NotificationCenter::getInstance()->postNotification(name, response);
}

bool PlatformServiceHelper::is_not_alnum_space(char c)
{
    // Explicit ASCII ranges keep the answer independent of the locale; each byte of a multi-byte
    // UTF-8 character falls outside them, so accented letters are refused.
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    return !(letter || digit || c == ' ');
}

bool PlatformServiceHelper::string_is_valid(const std::string& text)
{
    for (char c : text) {
        if (is_not_alnum_space(c)) {
            return false;
        }
    }
    return true;
}

} // namespace Tessaly
