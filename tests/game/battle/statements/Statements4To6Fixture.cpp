/*
 * Sets up the base stage, the text table and the generated pictures, and looks up character names
 * in that table.
 */
#include "Statements4To6Fixture.h"

#include "common/Common.h"
#include "common/StaticData.h"

#include <cstdio>

namespace zxtest {

namespace {

// Indexed by character number minus one, and not in step with it: character 2 reads "name_7".
// Characters must lie in 1 to 6, as name() does no range check.
const char* const kNameKeys[6] = {"name_1", "name_7", "name_8", "name_9", "name_5", "name_6"};

} // namespace

void Statements4To6Fixture::SetUp()
{
    StatementStage::SetUp();
    // Resource folders and the English text table, as at launch.
    Common::setupLanguage();
    addFrame("mglass.png", 900, 900);
    addFrame("wall.png", 600, 900);
    char name[32];
    for (int c = 1; c <= 6; ++c) {
        std::snprintf(name, sizeof name, "head_%02db.png", c);
        addFrame(name, 300, 300);
        std::snprintf(name, sizeof name, "body_%02da.png", c);
        addFrame(name, 400, 600);
    }
}

std::string Statements4To6Fixture::name(int character)
{
    return StaticData::sharedStaticData()->stringFromKey(kNameKeys[character - 1]);
}

} // namespace zxtest
