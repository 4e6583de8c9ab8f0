#pragma once

#include <string>
#include <vector>

namespace resgen {

enum Lang { En = 0, Bh = 1, Th = 2, Ml = 3, LangCount = 4 };

extern const char* const kLangCodes[LangCount];

struct TextEntry {
    std::string key;
    std::string text[LangCount];
};

// Every text of the static-data files; the pictures that carry words take theirs from here too.
const std::vector<TextEntry>& textTable();
const std::string& text(const std::string& key, Lang lang);

// The characters: display name per language (same spelling in the Latin-script languages).
struct CharacterName {
    std::string latin, thai;
};
const CharacterName& characterName(int number);  // 1..18

} // namespace resgen
