/*
 * Tests checkHostSetting, which answers an empty string for a KEY=VALUE setting it takes and a
 * message for one it refuses. One test feeds it the lines of the settings file, the other a table
 * of good and bad settings. No runner is started, and the cases share no state.
 */
#include <gtest/gtest.h>

#include "host/HostSettings.h"

#include <fstream>
#include <string>

namespace {

// Every setting of the host's own file, at its default, is taken: the check and the file cannot drift apart.
TEST(HostSettings, EveryKeyOfTheHostsFileIsTakenAtItsDefault)
{
    std::ifstream file(ZX_HOST_SETTINGS_FILE);
    ASSERT_TRUE(file) << ZX_HOST_SETTINGS_FILE;
    int keys = 0;
    for (std::string line; std::getline(file, line);) {
        // A '#' counts as a comment only in the first column; with a blank before it, the line
        // goes to the check as a setting.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++keys;
        EXPECT_EQ(checkHostSetting(line), "") << line;
    }
    // An empty file would pass the loop without checking anything, so at least 11 settings must
    // have been seen.
    EXPECT_GT(keys, 10);
}

TEST(HostSettings, ValuesOutsideTheirSetAndUnknownKeysAreRefused)
{
    struct Case {
        const char* setting;
        const char* says;  // part of the message; "" when taken
    };
    // Several refusals sit right at a limit: the long group has 33 characters against 32 allowed,
    // and port 0 is one below the lowest.
    const Case cases[] = {
        {"discovery.lan=off", ""},
        {" discovery.lan = on ", ""},
        {"discovery.lan=OFF", "discovery.lan takes on/off, not 'OFF'"},
        {"discovery.lan=", "not ''"},
        {"login=yes", "login takes local/off"},
        {"ads=on", "ads takes overlay/off"},
        {"interstitials=yes", "interstitials takes on/off"},
        {"ad.seconds=0", ""},
        {"ad.seconds=-1", "ad.seconds takes a whole number"},
        {"ad.seconds=2.5", "whole number"},
        {"discovery.port=65535", ""},
        {"discovery.port=0", "a port from 1 to 65535"},
        {"discovery.port=70000", "a port"},
        {"discovery.group=two_of.us-2", ""},
        {"discovery.group=a b", "1 to 32 letters"},
        {"discovery.group=123456789012345678901234567890123", "1 to 32 letters"},
        {"invite.code=", ""},
        {"invite.code=a1b2c3", ""},
        {"invite.code=a;b", "invite.code takes 0 to 64 letters"},
        {"bundle.AnyKeyTheGameAsks=x", ""},
        {"bundle.=x", "no setting 'bundle.'"},
        {"discovery.lans=off", "the desktop host has no setting 'discovery.lans'"},
        {"run.peer=127.0.0.1:9", "no setting 'run.peer'"},
        {"=on", "KEY=VALUE"},
        {"login", "KEY=VALUE"},
    };
    for (const Case& c : cases) {
        const std::string error = checkHostSetting(c.setting);
        // Searching for "" succeeds in any message, so a taken setting needs an exact comparison.
        if (*c.says == '\0') {
            EXPECT_EQ(error, "") << c.setting;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.setting << ": " << error;
        }
    }
}

} // namespace
