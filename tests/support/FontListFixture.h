#pragma once

#include <string>

namespace zxtest {

// A phone's system root made of this machine's installed fonts: <root>/etc/fonts.xml lists a "sans-serif"
// family (regular and bold) and a Thai family (regular and bold), and <root>/fonts holds each file under the
// name the list gives it (a link to the installed font, found through fontconfig).
struct FontListRoot {
    std::string root;
    std::string fontsXml;
    std::string fontFolder;
    // The files as the list names them (in the font folder).
    std::string sansRegular, sansBold, thaiRegular, thaiBold;
};

// False, with the reason, when the installed fonts lack one of the four.
bool makeFontListRoot(const std::string& root, FontListRoot& out, std::string& why);

} // namespace zxtest
