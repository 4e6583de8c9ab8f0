/*
 * Plays touches against menus on a running stage and checks which items fire, which of their
 * images show, and how they are sized and laid out. Touches are queued with the director, or sent
 * through the fixture's tap() and drag(), and queued ones take effect when frames(1) runs the next
 * frame, so assertions come after it. Callbacks add to counters or record their sender, which lets
 * a test see a missing activation as well as a doubled one.
 */
#include "support/GLTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/scene/Touch.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include "support/StageFixture.h"

#include <string>
#include <vector>

using namespace engine;
using uitest::StageFixture;

namespace {

// An empty node with a size and nothing to draw: hit tests and layout need only its extent.
Node* box(float w, float h)
{
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// A 200 x 100 item centred on `at` (menu space), counting its activations.
MenuItemSprite* countingItem(const Vec2& at, int* hits)
{
    // The three state images are separate nodes, so a test can tell from their visibility which
    // state is shown, and they are equal in size, so the state does not change the target. The
    // callback keeps the pointer `hits`, so the counter must outlive the touches sent to the item.
    MenuItemSprite* item = MenuItemSprite::create(box(200, 100), box(200, 100), box(200, 100),
                                                  [hits](Ref*) { ++*hits; });
    item->setPosition(at);
    return item;
}

// Layer behind the menus that records the touches reaching it.
class CatchAll : public Layer {
public:
    static CatchAll* create() { return createAutoreleased<CatchAll>(); }
    bool init() override
    {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // Returning true claims the touch, so `began` counts exactly those touches that no menu
    // claimed first.
    bool onTouchBegan(Touch*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Target for callbacks given as an object and a member function. The senders are kept as plain
// pointers, without a reference, to compare identity.
class Receiver : public Ref {
public:
    void clicked(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

class MenuTest : public StageFixture {
protected:
    Menu* menuAtOrigin(std::initializer_list<MenuItem*> items)
    {
        Menu* menu = Menu::create(items);
        // A new menu sits at the centre of the screen; at the origin, item positions are the same
        // as the points the tests tap.
        menu->setPosition(Vec2());
        scene()->addChild(menu);
        return menu;
    }
};

} // namespace

TEST_F(MenuTest, ActivatesOnlyWhenTheTouchBeganAndEndedOnTheSameItem)
{
    int a = 0, b = 0;
    menuAtOrigin({countingItem(Vec2(300, 300), &a), countingItem(Vec2(300, 600), &b)});
    // A covers x 200 to 400 and y 250 to 350, B the same columns from y 550 to 650, and `off` lies
    // outside both.
    const Vec2 onA(310, 290), onB(300, 610), off(900, 900);
    struct Case {
        const char* what;
        Vec2 began, ended;
        int expectA, expectB;
    };
    const Case cases[] = {
        {"tap on A", onA, onA, 1, 0},
        {"slide within A", Vec2(220, 260), Vec2(390, 340), 1, 0},
        {"began on A, ended off", onA, off, 0, 0},
        {"began off, ended on A", off, onA, 0, 0},
        {"began on A, ended on B", onA, onB, 0, 0},
    };
    for (const Case& c : cases) {
        // The two counters serve all the cases, so they start from zero for each one.
        a = b = 0;
        drag(c.began, c.ended);
        EXPECT_EQ(a, c.expectA) << c.what;
        EXPECT_EQ(b, c.expectB) << c.what;
    }

    // Off and back on again still counts; the item shows pressed only while the finger is over it.
    a = 0;
    director()->queueTouchBegan(7, onA);
    frames(1);
    // Relies on the order of adding: the menu is the scene's first child and item A the menu's
    // first.
    auto* item = static_cast<MenuItemSprite*>(scene()->getChildren()[0]->getChildren()[0]);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    director()->queueTouchMoved(7, off);
    frames(1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    director()->queueTouchMoved(7, onA);
    // The move back and the end wait for the same frame, so they must be handled in the order
    // queued: the move selects the item again and the end then fires it.
    director()->queueTouchEnded(7, onA);
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, HitsItemsWhereTheyAreDrawnUnderATurnedParent)
{
    // The top player's half: turned 180 degrees and placed at (w, h), so local (x, y) shows at (w - x, h - y).
    const Size visible = director()->getVisibleSize();
    Node* top = Node::create();
    top->setRotation(180.f);
    top->setPosition(Vec2(visible.width, visible.height));
    scene()->addChild(top);
    int hits = 0;
    Menu* menu = Menu::create({countingItem(Vec2(300, 200), &hits)});
    menu->setPosition(Vec2());
    top->addChild(menu);

    tap(Vec2(300, 200));  // where the item would be without the turn
    EXPECT_EQ(hits, 0);
    // The half turn takes this point to local (390, 160), near a corner of the item's x 200 to 400
    // and y 150 to 250.
    tap(Vec2(visible.width - 300 - 90, visible.height - 200 + 40));
    EXPECT_EQ(hits, 1);

    // Scaled items are hit over their drawn size (an invisible 1 x 1 pixel stretched into a tap target).
    int big = 0;
    // The selected and disabled images may be null; the normal one then has to serve alone.
    MenuItemSprite* target = MenuItemSprite::create(box(1, 1), nullptr, nullptr, [&big](Ref*) { ++big; });
    target->setScaleX(1000.f);
    target->setScaleY(500.f);
    // Zero opacity is not the same as hidden: the item draws nothing but must still take touches.
    target->setOpacity(0);
    EXPECT_EQ(target->getNormalImage()->getDisplayedOpacity(), 0);
    target->setPosition(Vec2(visible.width / 2, 300));
    menuAtOrigin({target});
    // Scaled, the target reaches 500 to each side and 250 up and down, so 480 across and 240 down
    // is just inside, while 520 across below is just outside.
    tap(Vec2(visible.width / 2 + 480, 300 - 240));
    EXPECT_EQ(big, 1);
    tap(Vec2(visible.width / 2 + 520, 300));
    EXPECT_EQ(big, 1);
}

TEST_F(MenuTest, DisabledHiddenAndNonItemsLetTouchesThrough)
{
    CatchAll* behind = CatchAll::create();
    scene()->addChild(behind);
    int hits = 0;
    MenuItemSprite* item = countingItem(Vec2(300, 300), &hits);
    Menu* menu = menuAtOrigin({item});
    const Vec2 on(300, 300);

    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    tap(on);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(behind->began, 1);
    item->setEnabled(true);

    // Each switch is put back before the next is tried, so one cause at a time lets the tap
    // through.
    menu->setEnabled(false);
    tap(on);
    menu->setEnabled(true);
    item->setVisible(false);
    tap(on);
    item->setVisible(true);
    // The parent is the scene, which holds the layer too, yet the layer still counts this tap:
    // after the disabled item, the disabled menu and the hidden item, it is the fourth.
    menu->getParent()->setVisible(false);  // a hidden ancestor hides the menu too
    tap(on);
    menu->getParent()->setVisible(true);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(behind->began, 4);

    // The menu goes first (its priority is below a layer's) and claims the touch.
    tap(on);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(behind->began, 4);

    // Disabled while the finger is down: nothing fires at the end.
    director()->queueTouchBegan(3, on);
    frames(1);
    // The touch was claimed while the item was enabled, so the state has to be looked at again
    // when the finger lifts; `hits` stays at the 1 from the tap before.
    item->setEnabled(false);
    director()->queueTouchEnded(3, on);
    frames(1);
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, TwoFingersOnTwoMenusBothActivate)
{
    int a = 0, b = 0;
    menuAtOrigin({countingItem(Vec2(300, 300), &a)});
    menuAtOrigin({countingItem(Vec2(300, 1700), &b)});
    director()->queueTouchBegan(1, Vec2(300, 300));
    director()->queueTouchBegan(2, Vec2(300, 1700));
    frames(1);
    // The fingers lift in the opposite order to how they came down, so each end must be matched to
    // its menu by touch id, not by order.
    director()->queueTouchEnded(2, Vec2(300, 1700));
    director()->queueTouchEnded(1, Vec2(300, 300));
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(MenuTest, MemberCallbacksTogglesAndReplaceableParts)
{
    RefPtr<Receiver> receiver(new Receiver());
    // The new object starts with a reference of its own and RefPtr adds another; giving the first
    // back leaves `receiver` as the only owner.
    receiver->release();
    MenuItemSprite* item = MenuItemSprite::create(box(200, 100), nullptr, receiver.get(), &Receiver::clicked);
    item->setPosition(Vec2(300, 300));

    MenuItemToggle* toggle = MenuItemToggle::create(
        receiver.get(), &Receiver::clicked,
        {MenuItemSprite::create(box(120, 120)), MenuItemSprite::create(box(150, 150))});
    toggle->setPosition(Vec2(800, 300));
    // Starting from the last of two states makes the first tap wrap to 0 and the second go on to
    // 1, which is the order in `seen`.
    toggle->setSelectedIndex(1);
    menuAtOrigin({item, toggle});

    tap(Vec2(300, 300));
    ASSERT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(receiver->senders[0], item);

    // The toggle moves to its next state before its callback runs, and wraps around.
    std::vector<unsigned> seen;
    toggle->setCallback([&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); });
    tap(Vec2(800, 300));
    tap(Vec2(800, 300));
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1}));
    // The toggle takes the size of the state it shows, here the 150 x 150 one at index 1.
    EXPECT_EQ(toggle->getContentSize(), Size(150, 150));
    toggle->setSelectedIndex(5);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);

    // A new normal image resizes the item; a new callback replaces the old target.
    item->setOpacity(128);  // shown once through the cascade, not squared by the images
    item->setNormalImage(box(400, 50));
    // Applying the opacity twice would give about 64, since 128 * 128 / 255 is 64.
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    EXPECT_EQ(item->getContentSize(), Size(400, 50));
    int replaced = 0;
    item->setCallback([&replaced](Ref*) { ++replaced; });
    // Hits only if the target grew with the image: 190 from the centre is inside a half width of
    // 200 but outside the old 100.
    tap(Vec2(300 + 190, 300));
    EXPECT_EQ(replaced, 1);
    // Still the one sender from the first tap, as the toggle's taps also went to its new callback
    // and not to the receiver.
    EXPECT_EQ(receiver->senders.size(), 1u);
}

TEST_F(MenuTest, HorizontalLayoutCentresTheRowWithPadding)
{
    MenuItemSprite* a = MenuItemSprite::create(box(100, 50));
    MenuItemSprite* b = MenuItemSprite::create(box(200, 50));
    MenuItemSprite* c = MenuItemSprite::create(box(100, 50));
    c->setScale(2.f);  // counts as 200 wide
    Menu* menu = Menu::create({a, b, c});
    menu->alignItemsHorizontallyWithPadding(20);
    // Row width 100 + 20 + 200 + 20 + 200 = 540, from -270 to 270.
    EXPECT_FLOAT_EQ(a->getPositionX(), -220.f);
    // The items are placed by their centres: a is at -270 + 50 = -220, b spans -150 to 50, and c,
    // drawn 200 wide, spans 70 to 270.
    EXPECT_FLOAT_EQ(b->getPositionX(), -50.f);
    EXPECT_FLOAT_EQ(c->getPositionX(), 170.f);
    EXPECT_FLOAT_EQ(a->getPositionY(), 0.f);
    // A new menu starts at the centre of the screen.
    EXPECT_EQ(menu->getPosition(), Vec2(director()->getVisibleSize().width / 2, director()->getVisibleSize().height / 2));
}

TEST_F(MenuTest, LabelItemGrowsWhilePressedAndGreysWhenDisabled)
{
    if (FontLibrary::systemSansPath().empty()) GTEST_SKIP() << "no system font (run scripts/setup.sh)";
    Label* label = Label::createWithTTF("Resume", "Arial", 60);
    ASSERT_NE(label, nullptr);
    // Red differs from the grey of the disabled state, so the last check shows that enabling
    // brings back the label's own colour.
    label->setColor(Color3B(255, 0, 0));
    int hits = 0;
    MenuItemLabel* item = MenuItemLabel::create(label, [&hits](Ref*) { ++hits; });
    item->setPosition(Vec2(600, 600));
    menuAtOrigin({item});
    EXPECT_EQ(item->getContentSize(), label->getContentSize());

    director()->queueTouchBegan(1, Vec2(600, 600));
    frames(1);
    // The growth lasts only as long as the press; the scale must be back at 1 once the finger
    // lifts, or repeated taps would add up.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    director()->queueTouchEnded(1, Vec2(600, 600));
    frames(1);
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
    EXPECT_EQ(hits, 1);

    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), Color3B(126, 126, 126));
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
}

TEST_F(MenuTest, ImageItemsComeFromFramesOrFiles)
{
    zxtest::ResourceFolder folder;
    zxtest::writeFile(folder.file("button.png"), zxtest::solidPNG(64, 32, Color4B(255, 0, 0, 255)));
    zxtest::writeFile(folder.file("button_down.png"), zxtest::solidPNG(64, 32, Color4B(0, 255, 0, 255)));
    // The sheet comes from memory and its frame is 10 x 12 while the files are 64 x 32, so an
    // item's size tells which source its picture came from.
    const std::vector<unsigned char> png = zxtest::solidPNG(16, 16, Color4B(0, 0, 255, 255));
    Texture2D* sheet = Texture2D::createWithData(png.data(), png.size());
    ASSERT_NE(sheet, nullptr);
    // No file of this name is written to the folder, so an item made from it must have found the
    // frame in the cache.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 10, 12)), "framed.png");

    MenuItemImage* fromFiles = MenuItemImage::create("button.png", "button_down.png");
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_EQ(fromFiles->getContentSize(), Size(64, 32));
    ASSERT_NE(fromFiles->getSelectedImage(), nullptr);

    MenuItemImage* fromFrame = MenuItemImage::create("framed.png", "framed.png", "framed.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getContentSize(), Size(10, 12));
    auto* shown = dynamic_cast<Sprite*>(fromFrame->getNormalImage());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getFrameName(), "framed.png");

    // The normal picture can be swapped for another by name.
    fromFiles->setNormalImageFile("framed.png");
    // Swapping the picture resizes the item as well, from 64 x 32 to the frame's 10 x 12.
    EXPECT_EQ(fromFiles->getContentSize(), Size(10, 12));

    EXPECT_EQ(MenuItemImage::create("missing.png"), nullptr);
    // The frame cache is shared by the whole process, so the frame is taken out again to keep it
    // from later tests.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}
