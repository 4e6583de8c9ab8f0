/*
 * Opens the alert, day pass and exit dialogs and checks their layout, which handler a tap runs,
 * and what the back key does. The fixture runs a scene holding one recording layer, and the alert
 * and day pass are added above it at z-order 100001, so a touch they let through shows up in its
 * counter. Closing is observed through tags: a dialog is added under a known tag, and a null
 * lookup afterwards means it removed itself. The exit confirmation is a scene of its own and is
 * run through the director instead. Layouts are checked against the screen's size rather than
 * fixed coordinates, so w() and h() recur in the expected values.
 */
#include "support/BattleFixture.h"

#include "app/GameApp.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/DayPassLayer.h"
#include "menus/EndingScene.h"

using namespace engine;

namespace zxtest {
namespace {

// The screen under a dialog: records the handlers it receives and every touch that reaches it.
class Screen : public Layer {
public:
    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        // Without this the layer would get no touches, and the checks that a dialog swallows them
        // would pass for the wrong reason.
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*) override
    {
        ++touches;
        return true;
    }
    void onOk(Node* sender)
    {
        calls.push_back("ok");
        // A null sender is stored as -1, which stays distinct from the initial -2 that means no
        // handler has run.
        senderTag = sender ? sender->getTag() : -1;
    }
    void onCancel(Node* sender)
    {
        calls.push_back("cancel");
        senderTag = sender ? sender->getTag() : -1;
    }
    void onVideo(Node*) { calls.push_back("video"); }

    std::vector<std::string> calls;
    int senderTag = -2;
    int touches = 0;
};

// Stands in for the main menu.
class MenuStandIn : public Layer {
public:
    static Scene* scene()
    {
        Scene* scene = Scene::create();
        scene->addChild(createAutoreleased<MenuStandIn>(), 0, 8);
        return scene;
    }
};

class DialogLayersTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        // The base fixture has to be set up first. The recording layer takes tag 8 in a new scene,
        // and one frame is run so that the scene is on stage before a test adds a dialog.
        Scene* scene = Scene::create();
        screen = createAutoreleased<Screen>();
        scene->addChild(screen, 0, 8);
        Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    AlertLayer* alert(bool withCancel)
    {
        // The Screen methods are cast to the dialog's handler type, so the target passed along
        // must be a Screen. A null cancel handler asks for the form with the OK button alone.
        AlertLayer* layer = AlertLayer::create("Sure?", screen, AlertLayer::handler(&Screen::onOk),
                                               withCancel ? AlertLayer::handler(&Screen::onCancel) : nullptr);
        // Tag 42 serves twice: tests look the alert up by it to see whether it is still open, and
        // the handlers record it from their sender.
        layer->setTag(42);
        screen->addChild(layer, 100001);
        frames(1);
        return layer;
    }
    static Node* button(AlertLayer* layer, int tag)
    {
        Node* menu = layer->getChildByTag(AlertLayer::kMenuTag);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Takes the middle of the content in the node's own space and converts it to world
    // coordinates, the form in which the tests pass points to tap.
    static Vec2 centreOf(Node* node) { return node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)); }

    Screen* screen = nullptr;
};

TEST_F(DialogLayersTest, AlertWithOkOnlyCentresItAndTheBackKeyClosesSilently)
{
    AlertLayer* layer = alert(false);
    Node* ok = button(layer, AlertLayer::kOkTag);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(button(layer, AlertLayer::kCancelTag), nullptr);
    EXPECT_FLOAT_EQ(ok->getPositionX(), w() / 2);
    Node* box = layer->getChildByTag(AlertLayer::kBoxTag);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getContentSize().height, h() / 3);
    // The button's centre lies 110 above the bottom of a box a third of the screen high, cut to a
    // whole number. For a height of 2048 that is 1024 - 341.33 + 110 = 792.67, so 792.
    const float expectedY = static_cast<float>(static_cast<int>(h() / 2 - h() / 6 + 50.f + 10.f + 50.f));
    EXPECT_FLOAT_EQ(ok->getPositionY(), expectedY);
    auto* label = dynamic_cast<Label*>(layer->getContent());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Sure?");
    // The text takes the box above the button, centred.
    const float boxTop = h() / 2 + h() / 6;
    const float buttonTop = ok->getPositionY() + ok->getContentSize().height / 2;
    EXPECT_FLOAT_EQ(label->getDimensions().width, 1000.f);
    // The label's position is its middle, so half its height either way gives the edges of the
    // text area. Both edges keep 30 units of margin, one to the top of the box and one to the top
    // of the button.
    EXPECT_NEAR(label->getPositionY() + label->getDimensions().height / 2, boxTop - 30.f, 1.f);
    EXPECT_NEAR(label->getPositionY() - label->getDimensions().height / 2, buttonTop + 30.f, 1.f);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlign::Center);
    EXPECT_FLOAT_EQ(label->getFontSize(), 80.f);
    // The darkening is the alert's own fill: the box and the button keep their looks.
    EXPECT_EQ(ok->getDisplayedOpacity(), 255);
    EXPECT_EQ(box->getDisplayedColor(), Color3B(255, 255, 255));

    // The back key removes the alert without running the OK handler, even though OK is the only
    // button offered.
    backKey();
    EXPECT_EQ(screen->getChildByTag(42), nullptr);
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(DialogLayersTest, AlertWithBothButtonsPlacesThemAroundTheCentreAndCallsOnlyTheirOwnHandler)
{
    AlertLayer* layer = alert(true);
    Node* ok = button(layer, AlertLayer::kOkTag);
    Node* cancel = button(layer, AlertLayer::kCancelTag);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    const float okWidth = ok->getContentSize().width;
    // Positions are button centres, so half a width is added to reach an edge. With a screen width
    // of 1152 and a button width of 300, OK sits at 376 and Cancel at 776, each with its inner
    // edge 50 from the centre at 576.
    EXPECT_FLOAT_EQ(ok->getPositionX() + okWidth / 2, w() / 2 - 50.f) << "OK's right edge";
    EXPECT_FLOAT_EQ(cancel->getPositionX(), w() / 2 + okWidth / 2 + 50.f);
    EXPECT_FLOAT_EQ(cancel->getPositionY(), ok->getPositionY());

    tap(centreOf(ok));
    EXPECT_EQ(screen->calls, std::vector<std::string>{"ok"});
    // The handler's sender carries the alert's own tag, not the tag of the button that was tapped.
    EXPECT_EQ(screen->senderTag, 42);
    EXPECT_EQ(screen->getChildByTag(42), nullptr);

    // The first alert has closed itself, so a new one is needed for Cancel. The record is cleared
    // first so that the comparison holds this tap alone.
    screen->calls.clear();
    layer = alert(true);
    tap(centreOf(button(layer, AlertLayer::kCancelTag)));
    EXPECT_EQ(screen->calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(screen->getChildByTag(42), nullptr);
    EXPECT_EQ(screen->touches, 0) << "button taps never reach the screen below";
}

TEST_F(DialogLayersTest, ALongAlertTextIsSetSmallerToStayAboveTheButtons)
{
    const std::string text = "A newer version is out.\nUpdate now to keep playing with your friends, and see "
                             "what the new missions have in store for both of you!";
    AlertLayer* layer = AlertLayer::create(text, screen, AlertLayer::handler(&Screen::onOk), nullptr);
    screen->addChild(layer, 100001);
    auto* label = dynamic_cast<Label*>(layer->getContent());
    ASSERT_NE(label, nullptr);
    // 80 is the size a short text keeps, so anything below it shows that the text was shrunk.
    EXPECT_LT(label->getFontSize(), 80.f);
    // Laid out at that size without a height, the text is no taller than its place above the buttons.
    Label* natural = Label::createWithTTF(text, label->getFontFile(), label->getFontSize(), Size(1000.f, 0.f));
    ASSERT_NE(natural, nullptr);
    EXPECT_LE(natural->getContentSize().height, label->getDimensions().height);
    // The lower bound catches shrinking that goes on after the text already fits. In an area 400
    // high, the text must come out taller than 280 and no taller than 400.
    EXPECT_GT(natural->getContentSize().height, label->getDimensions().height * 0.7f) << "shrunk further than needed";
}

TEST_F(DialogLayersTest, ATextTooLongEvenAtTheSmallestSizeGrowsTheBoxWithTheButtonsBelowIt)
{
    std::string text;
    // Eight repeats make the text too tall for a box of a third of the screen even at size 40, the
    // smallest the alert goes to, so the box has to grow.
    for (int i = 0; i < 8; ++i) {
        text += "Your account is now linked to this device, and what you own comes back wherever you sign in. ";
    }
    AlertLayer* layer = AlertLayer::create(text, screen, AlertLayer::handler(&Screen::onOk), nullptr);
    screen->addChild(layer, 100001);
    auto* label = dynamic_cast<Label*>(layer->getContent());
    Node* box = layer->getChildByTag(AlertLayer::kBoxTag);
    Node* ok = button(layer, AlertLayer::kOkTag);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 40.f);
    EXPECT_GT(box->getContentSize().height, h() / 3);
    // Every line in its area, the area and the button inside the box, the button below the text.
    Label* natural = Label::createWithTTF(text, label->getFontFile(), label->getFontSize(), Size(1000.f, 0.f));
    ASSERT_NE(natural, nullptr);
    EXPECT_LE(natural->getContentSize().height, label->getDimensions().height + 0.5f);
    // The box is taken as centred on the screen, so it grows by the same amount up and down and
    // both edges follow from its height.
    const float boxTop = h() / 2 + box->getContentSize().height / 2;
    const float boxBottom = h() / 2 - box->getContentSize().height / 2;
    EXPECT_LE(label->getPositionY() + label->getDimensions().height / 2, boxTop);
    EXPECT_GE(ok->getPositionY() - ok->getContentSize().height / 2, boxBottom);
    EXPECT_LE(ok->getPositionY() + ok->getContentSize().height / 2,
              label->getPositionY() - label->getDimensions().height / 2);
    // Growth has a limit too: the box may not become taller than the screen.
    EXPECT_LE(box->getContentSize().height, h());
}

TEST_F(DialogLayersTest, AlertSwallowsTouchesOutsideItsBox)
{
    alert(true);
    // The first tap is in a corner outside the box and the second in its middle, away from the
    // buttons. Neither may close the alert, run a handler or reach the layer below.
    tap(Vec2(20.f, 20.f));
    tap(Vec2(w() / 2, h() / 2));
    EXPECT_EQ(screen->touches, 0);
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_NE(screen->getChildByTag(42), nullptr);
}

TEST_F(DialogLayersTest, AlertWithoutHandlersJustCloses)
{
    // With no target and no handlers, the OK tap must still close the alert and has nothing to
    // call.
    AlertLayer* layer = AlertLayer::create("Connection Interupped.", nullptr, nullptr, nullptr);
    screen->addChild(layer, 100001, 7);
    frames(1);
    tap(centreOf(button(layer, AlertLayer::kOkTag)));
    EXPECT_EQ(screen->getChildByTag(7), nullptr);
}

TEST_F(DialogLayersTest, PriceAlertBuildsItsConfirmation)
{
    // A number as the first argument selects the price form, which shows the amount with a minus
    // sign: 25 becomes "-25".
    AlertLayer* layer = AlertLayer::create(25, screen, AlertLayer::handler(&Screen::onOk));
    screen->addChild(layer, 100001);
    Node* content = layer->getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getPosition(), Vec2(w() / 2, h() / 2 - 50.f));
    std::vector<std::string> texts;
    for (Node* child : content->getChildren()) {
        // Children that are not labels are skipped. The texts are compared in child order, so
        // swapping the two labels would fail the test.
        if (auto* label = dynamic_cast<Label*>(child)) {
            texts.push_back(label->getString());
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-25", "Confirm to buy?"}));
    EXPECT_EQ(button(layer, AlertLayer::kCancelTag), nullptr);
}

TEST_F(DialogLayersTest, DayPassVideoKeepsItOpenAndATouchElsewhereClosesIt)
{
    DayPassLayer* dialog = DayPassLayer::create(screen, DayPassLayer::handler(&Screen::onVideo));
    screen->addChild(dialog, 100001, 9);
    frames(1);
    Node* video = dialog->getVideoButton();
    ASSERT_NE(video, nullptr);
    tap(centreOf(video));
    EXPECT_EQ(screen->calls, std::vector<std::string>{"video"});
    EXPECT_NE(screen->getChildByTag(9), nullptr);

    // A touch near the top left corner, away from the video button, closes the dialog and is used
    // up by it.
    tap(Vec2(20.f, h() - 20.f));
    EXPECT_EQ(screen->getChildByTag(9), nullptr);
    EXPECT_EQ(screen->touches, 0);

    screen->addChild(DayPassLayer::create(screen, nullptr), 100001, 10);
    frames(1);
    backKey();
    EXPECT_EQ(screen->getChildByTag(10), nullptr);
}

TEST_F(DialogLayersTest, ExitConfirmationBackKeyGoesToTheMenuAndYesEnds)
{
    if (!GameApp::sceneManager->hasScene(3)) {
        GameApp::sceneManager->registerScene(new SceneHandler<MenuStandIn>(3));
    }
    Director::getInstance()->runWithScene(EndingScene::scene());
    frames(1);
    Scene* ending = runningScene();
    backKey();
    frames(20);
    // The old scene may be gone by now, so its pointer is only compared and never followed.
    EXPECT_NE(runningScene(), ending);
    // front() must not be called on an empty list, hence the check first. A null result from the
    // cast means that the new scene does not start with the exit layer.
    EXPECT_EQ(dynamic_cast<EndingScene*>(runningScene()->getChildren().empty() ? nullptr : runningScene()->getChildren().front()),
              nullptr);

    Scene* again = EndingScene::scene();
    Director::getInstance()->runWithScene(again);
    frames(1);
    auto* layer = dynamic_cast<EndingScene*>(again->getChildren().front());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getYesItem(), nullptr);
    tap(centreOf(layer->getYesItem()));
    // The ended state is read after one more frame, so that the tap's request has been carried
    // out.
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

} // namespace
} // namespace zxtest
