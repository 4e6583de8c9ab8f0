// The colour shapes switch of the mission selection: off until chosen, kept in the user defaults.
#include "MenuFixture.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/ui/MenuItem.h"
#include "menus/SettingsMenu.h"

using namespace engine;

namespace zxtest {
namespace {

class ColourCuesOptionTest : public MenuFixture {
protected:
    SettingsMenu* enter()
    {
        open(5);
        seconds(1.f);
        return mainLayer<SettingsMenu>();
    }
    bool stored() { return UserDefaults::getInstance()->getBoolForKey(Keys::kColourCues, false); }
};

TEST_F(ColourCuesOptionTest, OffByDefaultAndEachTapIsKept)
{
    SettingsMenu* menu = enter();
    ASSERT_NE(menu, nullptr);
    MenuItemToggle* cues = menu->getColourCuesItem();
    ASSERT_NE(cues, nullptr);
    EXPECT_EQ(cues->getSelectedIndex(), 0u);
    EXPECT_EQ(pictureOf(cues->getSelectedItem()), "button_cues_off.png");
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey(Keys::kColourCues, true)) << "not written until chosen";

    tapNode(cues);
    EXPECT_EQ(cues->getSelectedIndex(), 1u);
    EXPECT_EQ(pictureOf(cues->getSelectedItem()), "button_cues_on.png");
    // On disk for the next start: a fresh store reads what was flushed.
    UserDefaults::getInstance()->resetForTests();
    EXPECT_TRUE(stored());

    // A page change leaves the switch alone; a scene built anew shows the stored choice.
    menu->nextPageCallback(nullptr);
    EXPECT_EQ(menu->getColourCuesItem(), cues);
    menu = enter();
    ASSERT_NE(menu->getColourCuesItem(), nullptr);
    EXPECT_EQ(menu->getColourCuesItem()->getSelectedIndex(), 1u);
    tapNode(menu->getColourCuesItem());
    EXPECT_FALSE(stored());
}

} // namespace
} // namespace zxtest
