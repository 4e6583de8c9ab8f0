/*
 * Keeps the two players' delays in the user defaults and clamps them both when reading and when
 * writing, so a stored 700 loads as 500 and -20 as 0.
 */
#include "common/Handicap.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"

#include <algorithm>

namespace Handicap {

int clampDelay(int ms)
{
    return std::clamp(ms, 0, kMaxMs);
}

Setting load()
{
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    Setting setting;
    setting.delayMs[0] = clampDelay(defaults->getIntegerForKey(Keys::kHandicapTop, Keys::kHandicapDefault));
    setting.delayMs[1] = clampDelay(defaults->getIntegerForKey(Keys::kHandicapBottom, Keys::kHandicapDefault));
    return setting;
}

void save(const Setting& setting)
{
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    defaults->setIntegerForKey(Keys::kHandicapTop, clampDelay(setting.delayMs[0]));
    defaults->setIntegerForKey(Keys::kHandicapBottom, clampDelay(setting.delayMs[1]));
    defaults->flush();
}

Setting forBattle(bool online)
{
    // A default Setting has both delays at zero; the stored choice is not touched and applies
    // again in the next battle on this device.
    return online ? Setting() : load();
}

} // namespace Handicap
