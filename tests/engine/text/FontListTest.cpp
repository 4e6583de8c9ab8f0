// The phone's font lookup, with no fontconfig: the system's font list over this machine's installed fonts.
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/TextRasterizer.h"
#include "support/FontListFixture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Runs the font-list lookup against a font root built in a temporary folder, so the expected paths
// come from the fixture's own list. Each test builds a SystemFonts from an XML list and a font
// folder, then queries it directly or installs it in the FontLibrary singleton and lays out text
// through it. That singleton outlives a test, so teardown has to install the build's own lookup
// again.
class FontList : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-fontlist-XXXXXX").string();
        // mkdtemp replaces the X's inside this buffer, so the real folder name can be copied only
        // after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::string why;
        if (!zxtest::makeFontListRoot(folder_ + "/system", list_, why)) GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        // The build's own lookup again for the tests after.
        FontLibrary::getInstance()->setSystemFonts(makeSystemFonts());
        std::filesystem::remove_all(folder_);
    }

    // Lays the text out with the primary font and returns the file of the first glyph's face,
    // which shows whether a fallback took over. EXPECT does not leave the function, so the return
    // guards against an empty layout itself.
    std::string fallbackPath(const std::string& primary, const std::string& text)
    {
        TextStyle style;
        style.fontSize = 40;
        TextLayout layout;
        TextRasterizer::layout(text, primary, style, layout);
        EXPECT_FALSE(layout.glyphs.empty());
        return layout.glyphs.empty() ? "" : FontLibrary::getInstance()->pathOf(layout.glyphs.front().face);
    }

    std::string folder_;
    zxtest::FontListRoot list_;
};

TEST_F(FontList, TheSansIsTheListsAndAThaiWordFallsBackToTheThaiFaceOfItsWeight)
{
    std::unique_ptr<SystemFonts> fonts = makeFontListFonts(list_.fontsXml, list_.fontFolder);
    EXPECT_EQ(fonts->sans().path, list_.sansRegular);
    EXPECT_EQ(fonts->sans().weight, 400);

    FontLibrary* library = FontLibrary::getInstance();
    // The move leaves the local pointer null, so its direct checks come first.
    library->setSystemFonts(std::move(fonts));
    EXPECT_EQ(FontLibrary::systemSansPath(), list_.sansRegular);
    EXPECT_EQ(library->resolveFontPath("Helvetica"), list_.sansRegular);

    // The sans faces have no Thai: the Thai family draws it, in the face of the text's own weight.
    EXPECT_EQ(fallbackPath(list_.sansRegular, "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2"), list_.thaiRegular);
    // Only the primary face differs from the call before, so the bold result follows from that
    // face.
    EXPECT_EQ(fallbackPath(list_.sansBold, "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2"), list_.thaiBold);
    EXPECT_EQ(fallbackPath(list_.sansBold, "abc"), list_.sansBold) << "what the font has stays in it";
}

TEST_F(FontList, AListThatCannotBeReadOffersNoFontAndSaysSo)
{
    const std::string broken = folder_ + "/broken.xml";
    // The temporary stream closes at the end of this statement, so the cut-off XML is on disk
    // before it is read.
    std::ofstream(broken) << "<familyset><family name=\"sans-serif\"><font weight=\"400\">";
    std::string logged;
    engine::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    for (const std::string& xml : {broken, folder_ + "/missing.xml"}) {
        SCOPED_TRACE(xml);
        std::unique_ptr<SystemFonts> fonts = makeFontListFonts(xml, list_.fontFolder);
        EXPECT_EQ(fonts->sans().path, "");
        EXPECT_TRUE(fonts->fallbacks(0x0E01, 400, false).empty());
    }
    // The sink holds a reference to the local string and must be removed before that string goes
    // away.
    engine::setLogSink(nullptr);
    EXPECT_NE(logged.find("Failed to read the system's font list '" + broken + "'"), std::string::npos) << logged;

    // Entries naming files outside the font folder are not taken.
    const std::string escaping = folder_ + "/escaping.xml";
    // The 400 entry climbs out of the folder and is dropped, leaving the 700 entry to serve as the
    // sans.
    std::ofstream(escaping) << "<familyset><family name=\"sans-serif\"><font weight=\"400\">../etc/fonts.xml</font>"
                               "<font weight=\"700\">Sans-Bold.ttf</font></family></familyset>";
    EXPECT_EQ(makeFontListFonts(escaping, list_.fontFolder)->sans().path, list_.sansBold);
}

} // namespace
