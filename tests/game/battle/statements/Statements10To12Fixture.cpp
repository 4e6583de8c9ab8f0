/*
 * Prepares the stage for these statements: the base stage first, then the language set-up that
 * text() needs for its lookups, then a generated frame for each head, body and alien picture.
 */
#include "Statements10To12Fixture.h"

#include "common/Common.h"
#include "common/StaticData.h"

#include <cstdio>

namespace zxtest {

void Statements10To12Fixture::SetUp()
{
    StatementStage::SetUp();
    // Resource folders and the English text table, as at launch.
    Common::setupLanguage();
    for (int c = 1; c <= 6; ++c) {
        addFrame(frame("head_%02db.png", c), 300, 300);
        addFrame(frame("body_%02da.png", c), 400, 600);
    }
    for (int a = 1; a <= 5; ++a) {
        addFrame(frame("alien_%02da.png", a), 300, 400);
    }
}

std::string Statements10To12Fixture::text(const std::string& key)
{
    return StaticData::sharedStaticData()->stringFromKey(key);
}

// The format must take exactly one int. For example, "head_%02db.png" with 3 gives "head_03b.png";
// longer results are cut to 31 characters.
std::string Statements10To12Fixture::frame(const char* format, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

} // namespace zxtest
