/*
 * Checks one KEY=VALUE text against a fixed table of settings and reports the first problem as a
 * message, or an empty string when there is none. checkHostSetting() splits and trims the text,
 * finds the table row for the key and hands the value to checkValue(), which applies the rule of
 * the row's kind. Nothing is stored between calls, so a new setting needs only a row in the table.
 */
#include "host/HostSettings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

enum class Kind { Text, Choice, Number, Port, Word };

// One row of the table. Which of the later fields count depends on the kind: Text and Port use
// none of them.
struct Setting {
    const char* key;  // a key ending in '.' is a prefix: any key under it
    Kind kind;
    const char* choices = "";  // Choice: the values, separated by '|'
    long least = 0;            // Number: its range; Word: its length
    long most = 0;
};

// As the host classes read them (Host, Activity, Ads, Online).
const Setting kSettings[] = {
    {"bundle.", Kind::Text},
    {"package", Kind::Text},
    {"app.id", Kind::Text},
    {"version", Kind::Text},
    {"language", Kind::Text},
    {"country", Kind::Text},
    {"login", Kind::Choice, "local|off"},
    {"ads", Kind::Choice, "overlay|off"},
    {"ad.seconds", Kind::Number, "", 0, 3600},
    {"interstitials", Kind::Choice, "on|off"},
    {"opener", Kind::Text},
    {"discovery.port", Kind::Port},
    {"discovery.lan", Kind::Choice, "on|off"},
    {"discovery.group", Kind::Word, "", 1, 32},
    {"invite.code", Kind::Word, "", 0, 64},  // empty: a runner receiving invitations makes one
};

// Strips spaces and tabs only. Text made of nothing else becomes empty, so the substr arithmetic
// never sees npos as its start.
std::string trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    return begin == std::string::npos ? "" : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

bool wholeNumber(const std::string& text, long least, long most)
{
    // Nine digits at most, so the largest text, 999999999, still fits a 32-bit long and strtol
    // cannot overflow.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    // Digits only: a sign, a space or a decimal point is refused, while leading zeros pass.
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= least && value <= most;
}

std::string checkValue(const Setting& setting, const std::string& key, const std::string& value)
{
    switch (setting.kind) {
    case Kind::Text:
        return "";
    case Kind::Choice: {
        const std::string choices = setting.choices;
        size_t begin = 0;
        // For "on|off" this compares "on" (0 to 2), then "off" (3 to 6); begin then becomes 7,
        // past the size of 6, and the loop ends.
        while (begin <= choices.size()) {
            size_t end = choices.find('|', begin);
            if (end == std::string::npos) end = choices.size();
            if (choices.compare(begin, end - begin, value) == 0) {
                return "";
            }
            begin = end + 1;
        }
        std::string list = choices;
        for (char& c : list) {
            if (c == '|') c = '/';
        }
        return key + " takes " + list + ", not '" + value + "'";
    }
    case Kind::Number:
        return wholeNumber(value, setting.least, setting.most)
                   ? ""
                   : key + " takes a whole number from " + std::to_string(setting.least) + " to " +
                         std::to_string(setting.most) + ", not '" + value + "'";
    case Kind::Port:
        return wholeNumber(value, 1, 65535) ? "" : key + " takes a port from 1 to 65535, not '" + value + "'";
    case Kind::Word: {
        // The least length may be 0, as for invite.code, and then an empty value passes.
        bool ok = long(value.size()) >= setting.least && long(value.size()) <= setting.most;
        for (char c : value) {
            ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-');
        }
        return ok ? "" : key + " takes " + std::to_string(setting.least) + " to " + std::to_string(setting.most) +
                             " letters, digits, '.', '_' or '-', not '" + value + "'";
    }
    }
    return "";
}

} // namespace

std::string checkHostSetting(const std::string& keyValue)
{
    // The first '=' splits, so a value may itself contain '='.
    const size_t eq = keyValue.find('=');
    if (eq == std::string::npos) {
        return "a host setting is KEY=VALUE";
    }
    // The host trims both sides, as a properties file reads.
    const std::string key = trim(keyValue.substr(0, eq));
    const std::string value = trim(keyValue.substr(eq + 1));
    if (key.empty()) {
        return "a host setting is KEY=VALUE";
    }
    for (const Setting& setting : kSettings) {
        const size_t n = std::strlen(setting.key);
        const bool prefix = setting.key[n - 1] == '.';
        // A prefix needs at least one character after its dot: "bundle.x" matches, "bundle." alone
        // does not.
        if (prefix ? key.size() > n && key.compare(0, n, setting.key) == 0 : key == setting.key) {
            return checkValue(setting, key, value);
        }
    }
    // No row matched: the message lists every key, prefixes shown with a star.
    std::string keys;
    for (const Setting& setting : kSettings) {
        keys += std::string(keys.empty() ? "" : ", ") + setting.key + (setting.key[std::strlen(setting.key) - 1] == '.' ? "*" : "");
    }
    return "the desktop host has no setting '" + key + "' (it has " + keys + ")";
}
