/*
 * Pays out due referral milestones in a loop of one card each. Entering the scene calls
 * showNextGet, which picks the first due milestone, grants and records it, and starts the card
 * animation. The end of that animation calls animDone, which either starts the next round or moves
 * on to scene 9. The loop is driven by the friend count and the granted flags in GameData, so a
 * flag has to be set before the next round looks for work.
 */
#include "menus/ReferralGetMenu.h"

#include "common/Cocoa.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "menus/MenuLook.h"

using namespace engine;

namespace {

// One reward step. The two names are sprite frames: the grey card falls in, then the coloured one
// takes its place.
struct Milestone {
    int friends;  // the count at which it is due
    const char* grey;
    const char* colour;
    int cocoa;
};

// The index is shared with GameData::referral_cocoa and Keys::kReferralCocoa, so the order of the
// rows must not change alone. With 3 friends and nothing granted yet, rows 0 and 1 are due and pay
// 5 cocoa each on two cards.
const Milestone kMilestones[3] = {
    {1, "referral_1_g.png", "referral_1.png", 5},
    {3, "referral_3_g.png", "referral_3.png", 5},
    {5, "referral_5_g.png", "referral_5.png", 10},
};

} // namespace

Scene* ReferralGetMenu::scene()
{
    return Common::sceneWith<ReferralGetMenu>();
}

ReferralGetMenu* ReferralGetMenu::create()
{
    return createAutoreleased<ReferralGetMenu>();
}

bool ReferralGetMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    MenuLook::addBackground(this);
    Common::loadMenu(this);
    setBackKeyEnabled(true);
    MenuLook::addLights(this, kLightTagBase);
    return true;
}

void ReferralGetMenu::onEnter()
{
    Layer::onEnter();
    MenuLook::lightsEnter(this, kLightTagBase);
    // With nothing due, this asks for the next scene at once, while the layer is still entering.
    showNextGet();
}

// Uses the same condition as the search in showNextGet; the two must change together, or animDone
// could start a round that finds nothing.
bool ReferralGetMenu::haveMore()
{
    for (int i = 0; i < 3; ++i) {
        if (!GameData::referral_cocoa[i] && GameData::referral >= kMilestones[i].friends) {
            return true;
        }
    }
    return false;
}

void ReferralGetMenu::showNextGet()
{
    int next = -1;
    // Stops at the first match, so smaller milestones are paid before larger ones.
    for (int i = 0; i < 3 && next < 0; ++i) {
        if (!GameData::referral_cocoa[i] && GameData::referral >= kMilestones[i].friends) {
            next = i;
        }
    }
    if (next < 0) {
        // Nothing is due: straight on.
        Common::changeScene(9);
        return;
    }
    const Milestone& milestone = kMilestones[next];
    // Saved with its record before the animation, so an interruption cannot grant it twice. A reward the
    // store refuses stays due for the next start (the player is told), and the game goes on.
    if (!Cocoa::grantOnce(milestone.cocoa, Keys::kReferralCocoa[next])) {
        Common::changeScene(9);
        return;
    }
    // The flag in memory keeps the next round from choosing this milestone again; the saved one
    // does the same for the next start of the game.
    GameData::referral_cocoa[next] = true;
    UserDefaults* defaults = UserDefaults::getInstance();
    defaults->setBoolForKey(Keys::kReferralCocoa[next], true);
    defaults->flush();

    const Vec2 c = Common::getVisibleCenter();
    if (Sprite* grey = Sprite::createWithSpriteFrameName(milestone.grey)) {
        grey->setPosition(c.x, 2400);
        grey->runAction(Sequence::create({EaseBounceOut::create(MoveTo::create(1.f, c)), RemoveSelf::create()}));
        addChild(grey, 100);
    }
    // The coloured card stays hidden for the 1 s the grey one needs to fall, blinks for 1 s, then
    // stands for 1 s. Show follows Blink so that the card is visible whatever state the blinking
    // ends in.
    if (Sprite* colour = Sprite::createWithSpriteFrameName(milestone.colour)) {
        colour->setPosition(c);
        colour->setVisible(false);
        colour->runAction(Sequence::create({DelayTime::create(1.f), Blink::create(1.f, 3), Show::create(), DelayTime::create(1.f),
                                            CallFunc::create(this, &ReferralGetMenu::animDone), RemoveSelf::create()}));
        addChild(colour, 101);
    } else {
        // Without the card picture the rewards still go on.
        runAction(Sequence::create({DelayTime::create(3.f), CallFunc::create(this, &ReferralGetMenu::animDone)}));
    }
}

void ReferralGetMenu::animDone()
{
    engine::log("animation done");
    if (haveMore()) {
        engine::log("go next");
        showNextGet();
        return;
    }
    Common::changeScene(9);
}

// Leaving in the middle of a card loses nothing, as its reward was recorded before the animation
// began.
void ReferralGetMenu::backCallback(Ref*)
{
    Sound::playSFX("1");
    Common::exit();
}

void ReferralGetMenu::onBackKeyPressed()
{
    backCallback(nullptr);
}
