/*
 * Builds the store's outlined labels and reads the lock tables in GameData, afresh on each call,
 * to tell which characters and missions are still for sale.
 */
#include "store/StorePages.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "engine/io/UserDefaults.h"
#include "engine/text/Label.h"

#include <cstdio>

using namespace engine;

namespace storePages {

Label* storeLabel(const std::string& text, float size, const Color3B& fill)
{
    Label* label = Common::createLabel(text, size);
    if (label) {
        label->setTextColor(Color4B(fill.r, fill.g, fill.b, 255));
        label->enableOutline(Color4B(255, 255, 255, 255), 6);
    }
    return label;
}

std::string printed(const char* format, int value)
{
    // The terminating zero leaves room for 31 characters; longer text is cut. The format must take
    // exactly one int.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool anyCharacterLocked(int from)
{
    // Both ends are included, so a start above kCharacters finds nothing and gives false.
    for (int n = from; n <= GameData::kCharacters; ++n) {
        if (GameData::charLock[n] == 0) {
            return true;
        }
    }
    return false;
}

bool missionOwned(int m)
{
    const int state = GameData::statementLock[m];
    return state == kStatementSelected || state == kStatementDeselected;
}

std::vector<int> lockedMissions()
{
    std::vector<int> missions;
    // Missions below 7 are not listed, whatever their state.
    for (int m = 7; m <= GameData::kStatements; ++m) {
        if (!missionOwned(m)) {
            missions.push_back(m);
        }
    }
    return missions;
}

void flushDefaults()
{
    UserDefaults::getInstance()->flush();
}

} // namespace storePages
