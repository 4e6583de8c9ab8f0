// The generated resource tree against the names the game's scenes ask for.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "engine/base/BraceNotation.h"
#include "engine/io/PropertyList.h"

using namespace restest;

namespace {

// The format must take exactly one int. A result longer than 95 characters would be cut, not
// overflow the buffer.
std::string fmt(const char* f, int a)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}

// Both ends count, so from -5 to -1 gives five names; a start above the end gives an empty list.
std::vector<std::string> series(const char* f, int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(fmt(f, i));
    return out;
}

const std::vector<std::string> kMenuSheets = {"mainmenu", "lang", "multiplayer"};
const std::vector<std::string> kInGameSheets = {"ingame3", "select_char", "select_char2", "icon"};

// Flattens the lists in the order given and keeps duplicates. A sheet or frame named twice does no
// harm: framesOf collects into a set, and a repeated frame is just looked up again.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of the table: every name in frames must turn up in at least one of the sheets. The scene
// text only labels failure messages.
struct SceneUse {
    const char* scene;
    std::vector<std::string> sheets;  // what the scene (and the layers it builds) loads
    std::vector<std::string> frames;
};

// The conversion here is %d and the b after it is plain text, so the names run from
// settings_lighting_1b.png to settings_lighting_6b.png.
const std::vector<std::string> kLights = series("settings_lighting_%db.png", 1, 6);
const std::vector<std::string> kArrows = {"button_pointer.png", "button_pointer_sm.png", "button_pointer_grey.png"};
const std::vector<std::string> kClose = {"button_close.png", "button_close_sm.png"};
const std::vector<std::string> kSound = {"button_sound_on.png", "button_sound_on_sm.png", "button_sound_off.png",
                                         "button_sound_off_sm.png"};

// Expected use of sheets and frames, written by hand, so a scene that starts to draw another
// picture needs its row extended here. The frames are checked against the union of the row's
// sheets, not against a particular one of them.
std::vector<SceneUse> sceneUses()
{
    // Two ranges instead of one from -5 to 5, since a single run would also demand a score_0.png.
    std::vector<std::string> scores = series("score_%d.png", -5, -1);
    auto positive = series("score_%d.png", 1, 5);
    scores.insert(scores.end(), positive.begin(), positive.end());
    std::vector<std::string> icons = join({series("statement%d_icon.png", 1, 12), series("statement%d_icon_g.png", 1, 12)});
    std::vector<std::string> mainMenuLights = join({series("screen_menu_light_1_%d.png", 1, 6), series("screen_menu_light_2_%d.png", 1, 6)});
    // A scene can have a second row, as the battle and the mission selection do. The separate row
    // ties those frames to the extras sheet alone; merged into the main row, they would pass if
    // any of its sheets held them.
    return {
        {"battle",
         join({kInGameSheets, kMenuSheets, {"char_head", "char_body", "alien_body"}}),
         join({{"correct.png", "time_bar.png", "alert_bg.png", "button_close_sm.png", "battle_bg.png", "effect_correct.png",
                "effect_wrong.png", "ans_box.png", "redpixel.png", "ingame_left.png", "win.png", "lose.png", "click.png",
                "transpixel.png", "red_light.png", "red_light_dark.png", "yellow_light.png", "yellow_light_dark.png",
                "green_light.png", "green_light_dark.png", "morvik.png", "mglass.png", "wall.png", "warning_zone.png"},
               scores, kArrows, series("select_char_%db.png", 1, 18), series("head_%02db.png", 1, 6),
               series("body_%02da.png", 1, 6), series("alien_%02da.png", 1, 5)})},
        {"battle extras", {"extras"}, join({{"button_times.png", "button_rematch.png"}, series("colour_cue_%d.png", 0, 4)})},
        {"mission selection extras", {"extras"}, {"button_cues_on.png", "button_cues_off.png"}},
        {"main menu", join({kMenuSheets, kInGameSheets, {"char_head", "char_body"}}),
         join({mainMenuLights, series("screen_menu_logo%d.png", 1, 3), series("lang_%d.png", 0, 3), kSound,
               {"button_practice.png", "button_practice_sm.png", "button_localplay.png", "button_onlineplay.png",
                "button_store.png", "button_store_sm.png", "button_moregames.png", "button_moregames_sm.png",
                "button_pedia.png", "button_lang.png"}})},
        {"mission selection", {"mainmenu", "icon"},
         join({kLights, kClose, kSound, kArrows, icons, {"white_bar.png", "title_selectgame.png", "game_start.png", "lock.png"}})},
        {"encyclopedia", {"icon", "mainmenu"}, join({kLights, kClose, kArrows, {"white_bar.png", "title_pedia.png"}})},
        {"store", {"icon", "mainmenu"},
         join({kLights, kClose, kArrows, icons,
               {"white_bar.png", "title_shop.png", "shop_cocoa.png", "buy_char.png", "buy_char_g.png", "buy_char_t.png",
                "buy_statement.png", "buy_statement_g.png", "buy_statement_t.png", "buy_cocoa.png", "buy_cocoa_t.png",
                "special_offer.png", "special_offer_t.png"}})},
        {"online lobby", {"mainmenu", "icon"},
         join({kLights, kClose, {"white_bar.png", "title_multiplayer.png", "mp_invitation.png", "mp_invitefriends.png", "mp_quick_play.png"}})},
        {"alert", kMenuSheets, {"alert_bg.png", "alert_yes.png", "alert_no.png", "shop_cocoa.png"}},
        {"day pass", join({kMenuSheets, {"daypass"}}), {"alert_bg.png", "tobo_daypass.png", "button_video.png"}},
        {"referral screens", kMenuSheets,
         join({kLights, kClose, {"white_bar.png", "title_referral.png", "inputbox.png", "shop_cocoa.png", "button_submit.png",
                                 "button_details.png", "button_details_sm.png", "referral_1.png", "referral_1_g.png",
                                 "referral_3.png", "referral_3_g.png", "referral_5.png", "referral_5_g.png"}})},
    };
}

// Union of the frame names in the given sheets, as one resolution and language see them. Problems
// are recorded with EXPECT because the fatal ASSERT macros need a function returning void; a sheet
// that is not found is reported and skipped, and the names of the others still come back.
std::set<std::string> framesOf(const std::string& res, const std::string& lang, const std::vector<std::string>& sheets)
{
    std::set<std::string> names;
    for (const auto& s : sheets) {
        std::string path = locate(res, lang, s + ".plist");
        EXPECT_FALSE(path.empty()) << s << ".plist missing for " << res << "/" << lang;
        if (path.empty()) continue;
        engine::ValueDict d = readPlist(path);
        const engine::Value* frames = d.find("frames");
        EXPECT_TRUE(frames && frames->isDict()) << path;
        if (!frames) continue;
        for (const auto& e : frames->asDict()) names.insert(e.first);
    }
    return names;
}

// Every sheet plist under the tree, with the language folder it sits in ("" for shared).
std::vector<std::string> allSheetPaths()
{
    std::vector<std::string> out;
    const std::vector<std::string> sheets = {"mainmenu", "lang", "multiplayer", "daypass", "ingame3", "select_char",
                                             "select_char2", "icon", "char_head", "char_body", "alien_body", "ingame",
                                             "extras"};
    // locate falls back to the shared folders, so a sheet without a language folder resolves to
    // the same path for all four languages. The set lets that path into the list once, and the
    // caller checks each file a single time.
    std::set<std::string> seen;
    for (const char* res : kResolutions)
        for (const char* lang : kLanguages)
            for (const auto& s : sheets) {
                std::string p = locate(res, lang, s + ".plist");
                // A sheet that is not found is left out silently here. NoFrameNameIsInTwoSheets
                // asks framesOf for the same sheet names, and that does report it.
                if (!p.empty() && seen.insert(p).second) out.push_back(p);
            }
    return out;
}

} // namespace

// Runs the whole table for each of the eight pairs of resolution and language, because a language
// folder can bring its own version of a sheet with frames missing. EXPECT keeps going, so one run
// lists every missing frame.
TEST(ResourceTree, EveryFrameAScenesUsesIsInASheetItLoads)
{
    for (const char* res : kResolutions)
        for (const char* lang : kLanguages)
            for (const SceneUse& use : sceneUses()) {
                std::set<std::string> available = framesOf(res, lang, use.sheets);
                for (const auto& f : use.frames)
                    EXPECT_TRUE(available.count(f)) << use.scene << " needs " << f << " (" << res << "/" << lang << ")";
            }
}

// The values of char_1_name to char_9_name are frame names too, not text to print, so they are
// looked up like the images. The two sheets repeat the encyclopedia row of sceneUses and have to
// change with it.
TEST(ResourceTree, EncyclopediaEntriesNameFramesOfItsSheets)
{
    // The entries name their pictures through the static data, per language.
    for (const char* res : kResolutions)
        for (const char* lang : kLanguages) {
            std::set<std::string> available = framesOf(res, lang, {"icon", "mainmenu"});
            engine::ValueDict texts = readPlist(locate(res, lang, std::string("static_data_") + lang + ".plist"));
            for (int n = 1; n <= 9; ++n)
                for (const char* f : {"char_%d_name", "char_%d_image"}) {
                    const engine::Value* v = texts.find(fmt(f, n));
                    ASSERT_TRUE(v) << fmt(f, n) << " in " << lang;
                    EXPECT_TRUE(available.count(v->asString())) << v->asString() << " (" << res << "/" << lang << ")";
                }
        }
}

// Checks each sheet against itself: the stated size against the real PNG header, then each frame
// against that size. The ASSERTs come before the values they protect are dereferenced, so a
// malformed sheet ends the test with its path instead of crashing it.
TEST(ResourceTree, SheetsMatchTheirTexturesAndFramesFitInside)
{
    std::vector<std::string> paths = allSheetPaths();
    // 12 sheets, four of them with one folder per language, in two resolutions.
    ASSERT_GE(paths.size(), 24u);
    for (const auto& path : paths) {
        engine::ValueDict d = readPlist(path);
        const engine::Value* meta = d.find("metadata");
        ASSERT_TRUE(meta && meta->isDict()) << path;
        const engine::ValueDict& m = meta->asDict();
        ASSERT_TRUE(m.find("format") && m.find("textureFileName") && m.find("size")) << path;
        EXPECT_EQ(m.find("format")->asInt(), 1) << path;
        // The texture name in the metadata is relative to the sheet's own folder, so the path is
        // cut at its last slash and the name appended. This way a language's sheet is compared
        // with that language's texture.
        std::string dir = path.substr(0, path.rfind('/'));
        int tw = 0, th = 0;
        ASSERT_TRUE(pngSize(dir + "/" + m.find("textureFileName")->asString(), tw, th)) << path;
        engine::Size size = engine::sizeFromString(m.find("size")->asString());
        EXPECT_EQ(static_cast<int>(size.width), tw) << path;
        EXPECT_EQ(static_cast<int>(size.height), th) << path;
        EXPECT_LE(tw, 2048) << path;
        EXPECT_LE(th, 2048) << path;
        for (const auto& e : d.find("frames")->asDict()) {
            const engine::ValueDict& f = e.second.asDict();
            ASSERT_TRUE(f.find("frame") && f.find("offset") && f.find("rotated") && f.find("sourceSize")) << e.first;
            engine::Rect r = engine::rectFromString(f.find("frame")->asString());
            engine::Vec2 o = engine::pointFromString(f.find("offset")->asString());
            engine::Size src = engine::sizeFromString(f.find("sourceSize")->asString());
            // The bounds below take the frame's width along x and its height along y, which holds
            // only for frames stored unrotated.
            EXPECT_FALSE(f.find("rotated")->asBool()) << e.first;
            EXPECT_GE(r.origin.x, 0) << e.first;
            EXPECT_GE(r.origin.y, 0) << e.first;
            EXPECT_LE(r.origin.x + r.size.width, tw) << e.first << " in " << path;
            EXPECT_LE(r.origin.y + r.size.height, th) << e.first << " in " << path;
            // The kept part, moved by the offset, lies inside the untrimmed picture.
            EXPECT_LE(r.size.width / 2 + std::abs(o.x), src.width / 2 + 0.5f) << e.first;
            // Sizes are halved because the offset runs from centre to centre. A part 60 high in a
            // picture 100 high may move by 20 either way: 30 + 20 stays within 50 + 0.5. The half
            // unit leaves room for rounding.
            EXPECT_LE(r.size.height / 2 + std::abs(o.y), src.height / 2 + 0.5f) << e.first;
        }
    }
}

TEST(ResourceTree, NoFrameNameIsInTwoSheets)
{
    // The frame cache is keyed by name alone: a second sheet with the same name would replace the first's picture.
    const std::vector<std::string> sheets = {"mainmenu", "lang", "multiplayer", "daypass", "ingame3", "select_char",
                                             "select_char2", "icon", "char_head", "char_body", "alien_body", "ingame",
                                             "extras"};
    // The list above names the same sheets as allSheetPaths; a new sheet belongs in both.
    for (const char* res : kResolutions)
        for (const char* lang : kLanguages) {
            // Starts empty for each resolution and language, since the same names rightly return
            // in the next pair; only a clash between sheets of one pair counts.
            std::map<std::string, std::string> owner;
            for (const auto& sheet : sheets)
                for (const auto& name : framesOf(res, lang, {sheet})) {
                    // emplace leaves an existing entry alone, so on a clash the second member is
                    // false and the iterator still gives the sheet that had the name first, for
                    // the message.
                    auto it = owner.emplace(name, sheet);
                    EXPECT_TRUE(it.second) << name << " in " << sheet << " and " << it.first->second << " (" << res << "/" << lang << ")";
                }
        }
}

// Walks the frames of the 2048 sheet and looks each up by name in the 1024 one. A frame that
// exists only at 1024 goes unnoticed.
TEST(ResourceTree, HalfSizeFolderHoldsHalfSizePictures)
{
    for (const char* lang : kLanguages)
        for (const std::string sheet : {"ingame3", "char_head", "mainmenu", "icon"}) {
            engine::ValueDict big = readPlist(locate("2048", lang, sheet + ".plist"));
            engine::ValueDict small = readPlist(locate("1024", lang, sheet + ".plist"));
            ASSERT_FALSE(big.empty());
            ASSERT_FALSE(small.empty());
            for (const auto& e : big.find("frames")->asDict()) {
                const engine::Value* s = small.find("frames")->asDict().find(e.first);
                ASSERT_TRUE(s) << e.first << " missing at 1024";
                // These two must exist at both resolutions but do not halve: redpixel is one pixel
                // in each, and transpixel is 32 wide against 23, as
                // TouchTargetPicturesHaveTheirPixelSizes demands.
                if (e.first == "redpixel.png" || e.first == "transpixel.png") continue;
                engine::Size b = engine::sizeFromString(e.second.asDict().find("sourceSize")->asString());
                engine::Size h = engine::sizeFromString(s->asDict().find("sourceSize")->asString());
                // Half a pixel of tolerance lets an odd size round either way: 101 halves to 50.5,
                // and both 50 and 51 pass.
                EXPECT_NEAR(h.width, b.width / 2, 0.5f) << e.first;
                EXPECT_NEAR(h.height, b.height / 2, 0.5f) << e.first;
            }
        }
}

TEST(ResourceTree, TouchTargetPicturesHaveTheirPixelSizes)
{
    // The tap target is redpixel scaled 1000 x 500 units; the carousel's confirm zone is transpixel scaled by
    // 0.7 x its pixel width across and by its pixel width up, which should cover about a card by half a screen.
    struct Case {
        const char* res;
        float scale;  // design units per pixel
        // The pixel width enters the zone twice, as the picture's size and as its scale factor, so
        // the zone grows with its square. A plain half of 16 at 1024 would give 16 x 2 x 0.7 x 16
        // = 358 units across, half the zone wanted; 23 is close to 32 divided by the square root
        // of 2.
        int transWidth;
    } cases[] = {{"2048", 1.0f, 32}, {"1024", 2.0f, 23}};
    for (const auto& c : cases) {
        engine::ValueDict d = readPlist(locate(c.res, "en", "ingame3.plist"));
        const engine::ValueDict& frames = d.find("frames")->asDict();
        engine::Size red = engine::sizeFromString(frames.find("redpixel.png")->asDict().find("sourceSize")->asString());
        EXPECT_EQ(red.width, 1) << c.res;
        EXPECT_EQ(red.height, 1) << c.res;
        engine::Size t = engine::sizeFromString(frames.find("transpixel.png")->asDict().find("sourceSize")->asString());
        ASSERT_EQ(static_cast<int>(t.width), c.transWidth) << c.res;
        // At 2048 the width is 32 x 1 x 0.7 x 32 = 716.8. At 1024 it is 23 x 2 x 0.7 x 23 = 740.6,
        // within the 30 allowed. For a square picture the heights are 1024 and 1058, within the 40
        // allowed.
        float zoneW = t.width * c.scale * 0.7f * t.width, zoneH = t.height * c.scale * t.width;
        EXPECT_NEAR(zoneW, 717, 30) << c.res;
        EXPECT_NEAR(zoneH, 1024, 40) << c.res;
    }
}

// Looks at the leading bytes, not the extension, so an empty file or one of another format under
// the right name fails.
TEST(ResourceTree, PicturesFontsAndSoundsAreRealFiles)
{
    struct Case {
        std::string name;
        std::vector<unsigned char> magic;
    };
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G'}, jpg = {0xff, 0xd8, 0xff};
    const std::vector<Case> pictures = {{"main_menu_bg.jpg", jpg}, {"tessaly-logo.jpg", jpg},     {"tutorial.png", png},
                                        {"loading.png", png},      {"vorlane-logoport.png", png}, {"Vorlanelogin.png", png},
                                        {"Vorlanelogout.png", png}};
    for (const char* res : kResolutions)
        for (const char* lang : kLanguages)
            for (const auto& c : pictures) {
                std::vector<unsigned char> b;
                std::string p = locate(res, lang, c.name);
                ASSERT_TRUE(readBytes(p, b)) << c.name << " " << res << "/" << lang;
                // Also keeps std::equal from reading past the end of b, as it walks the full
                // length of magic.
                ASSERT_GT(b.size(), c.magic.size());
                EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), b.begin())) << p;
            }

    std::vector<unsigned char> font;
    ASSERT_TRUE(readBytes(locate("2048", "en", "bradybun.ttf"), font));
    // The size check comes first because the next lines index into the data.
    ASSERT_GT(font.size(), 100000u);
    EXPECT_EQ(font[0], 0x00);
    EXPECT_EQ(font[1], 0x01);  // TrueType outlines

    std::vector<std::string> sounds = {"normal_bgm.mp3", "boss_bgm.mp3", "shoot.mp3", "jump.mp3",
                                       "bleep.mp3",      "item.mp3",     "minion.mp3"};
    for (int c = 1; c <= 18; ++c) sounds.push_back(fmt("voice/char%d.mp3", c));
    // Holds whole file contents, so two sounds with equal bytes collapse into one entry and the
    // count at the end falls below the 25 names.
    std::set<std::vector<unsigned char>> distinct;
    for (const auto& s : sounds) {
        std::vector<unsigned char> b;
        ASSERT_TRUE(readBytes(locate("2048", "en", s), b)) << s;
        // The size also covers the two bytes read next. They must be the frame sync itself, so an
        // MP3 that opens with an ID3 tag would fail.
        ASSERT_GT(b.size(), 1000u) << s;
        // An MPEG audio frame starts with 11 set sync bits.
        EXPECT_TRUE(b[0] == 0xff && (b[1] & 0xe0) == 0xe0) << s;
        distinct.insert(b);
    }
    EXPECT_EQ(distinct.size(), sounds.size()) << "two sound files are identical";
}
