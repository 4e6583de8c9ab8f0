// The store's first page: four tiles leading to the other pages.
#include "store/StoreMenu.h"

#include "common/Common.h"
#include "common/Sound.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "store/StorePages.h"

using namespace engine;
using namespace storePages;

// Lays out the store's main page from a table of four tiles and handles the taps on them. The tap
// handlers build nothing themselves: they put the wanted page in page_ and then call
// shopUpdateAnim, which has the shared menu rebuilt. That order matters, because the rebuild needs
// the new page number.
void StoreMenu::showMainPage(Menu* menu, const Size& size)
{
    const float w = size.width;
    const float h = size.height;

    // Only characters 7 and up count: the cheap ones are also won elsewhere.
    const bool charsOnSale = anyCharacterLocked(7);
    // Once no locked mission is left, the missions tile turns grey and can't be tapped.
    const bool missionsOnSale = !lockedMissions().empty();

    // One tile with its caption. For the two tiles that can sell out, frame and enabled come from
    // the same flag, so the grey picture and the disabled button go together.
    struct Tile {
        const char* frame;
        bool enabled;
        Vec2 position;
        const char* title;
        Vec2 titlePosition;
        void (StoreMenu::*handler)(Ref*);
    };
    // Two by two around the middle of the screen. Captions lie on the outer side: 315 above the
    // centre of an upper tile (435 - 120) and 320 below that of a lower one (720 - 400).
    const Tile tiles[4] = {
        {charsOnSale ? "buy_char.png" : "buy_char_g.png", charsOnSale, Vec2(w / 2 - 300, h / 2 + 120), "buy_char_t.png",
         Vec2(w / 2 - 300, h / 2 + 435), &StoreMenu::buyCharButtonCallback},
        {missionsOnSale ? "buy_statement.png" : "buy_statement_g.png", missionsOnSale, Vec2(w / 2 + 300, h / 2 + 120),
         "buy_statement_t.png", Vec2(w / 2 + 300, h / 2 + 435), &StoreMenu::buyStatementButtonCallback},
        {"buy_cocoa.png", true, Vec2(w / 2 + 300, h / 2 - 400), "buy_cocoa_t.png", Vec2(w / 2 + 300, h / 2 - 720),
         &StoreMenu::buyCocoaButtonCallback},
        {"special_offer.png", true, Vec2(w / 2 - 300, h / 2 - 400), "special_offer_t.png", Vec2(w / 2 - 300, h / 2 - 720),
         &StoreMenu::buySpecialButtonCallback},
    };
    for (const Tile& tile : tiles) {
        if (MenuItemImage* item = MenuItemImage::create(tile.frame, "", this, tile.handler)) {
            item->setPosition(tile.position);
            item->setEnabled(tile.enabled);
            menu->addChild(item);
        }
        // The handler doubles as the tile's identity, as the table has no other key.
        if (tile.handler == &StoreMenu::buyCharButtonCallback) {
            // The characters caption is a button of its own.
            if (MenuItemImage* title = MenuItemImage::create(tile.title, "", this, tile.handler)) {
                title->setPosition(tile.titlePosition);
                title->setScale(0.8f);
                menu->addChild(title);
            }
        } else if (Sprite* title = Sprite::createWithSpriteFrameName(tile.title)) {
            title->setPosition(tile.titlePosition);
            title->setScale(0.8f);
            menu->addChild(title);
        }
    }
}

void StoreMenu::buyCharButtonCallback(Ref*)
{
    page_ = kPageChars;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buyStatementButtonCallback(Ref*)
{
    page_ = kPageMissions;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buySpecialButtonCallback(Ref*)
{
    page_ = kPageSpecial;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buyCocoaButtonCallback(Ref*)
{
    page_ = kPageCocoa;
    Sound::playSFX("1");
    shopUpdateAnim();
}
