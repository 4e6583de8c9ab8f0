/*
 * Drives a text field on a running stage with taps and with the static TextInput calls that carry
 * typing, and checks its text, its label and what its delegate hears. TextInput passes typing to
 * the box that holds the keyboard and returns false when nothing is taken, so the tests first tap
 * the box or call attachWithIME(). Inside a test the steps build on the text and focus left by the
 * ones before them, so their order matters.
 */
#include "support/GLTestSupport.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextInput.h"

#include "support/StageFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using uitest::StageFixture;

namespace {

// Turns the callbacks into strings in one list, so a single comparison checks both which ones came
// and in what order.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("text:" + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class EditBoxTest : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // Skipping in SetUp also keeps the test body from running, so box_ may still be null here.
        if (FontLibrary::systemSansPath().empty()) GTEST_SKIP() << "no system font (run scripts/setup.sh)";
        zxtest::writeFile(folder_.file("field.png"), zxtest::solidPNG(60, 60, Color4B(255, 255, 255, 255)));
        // The picture has to be on disk before this loads it by name. The inner rectangle leaves a
        // 20 pixel border on all four sides of the 60 x 60 picture.
        Scale9Sprite* background = Scale9Sprite::create("field.png", Rect(20, 20, 20, 20));
        ASSERT_NE(background, nullptr);
        box_ = EditBox::create(Size(800, 150), background);
        ASSERT_NE(box_, nullptr);
        box_->setPosition(Vec2(700, 1000));
        box_->setDelegate(&recorder_);
        scene()->addChild(box_);
        frames(1);
    }

    zxtest::ResourceFolder folder_;
    Recorder recorder_;
    // Holds no reference of its own; the tap test leaves it alone once the box has been removed
    // from the scene.
    EditBox* box_ = nullptr;
};

} // namespace

TEST_F(EditBoxTest, TapTakesTheKeyboardAndTypedTextArrives)
{
    EXPECT_EQ(box_->getBackground()->getContentSize(), Size(800, 150));
    EXPECT_FALSE(TextInput::insertText("x")) << "nothing has the keyboard yet";

    // The box spans x 300 to 1100 and y 925 to 1075, so this point is well off its centre but
    // still inside.
    tap(Vec2(1000, 1040));  // inside the 800 x 150 box centred on (700, 1000)
    ASSERT_TRUE(box_->isAttached());
    EXPECT_TRUE(TextInput::insertText("ab"));
    EXPECT_TRUE(TextInput::insertText("\xE0\xB8\x81"));  // one Thai character
    EXPECT_EQ(box_->getText(), "ab\xE0\xB8\x81");
    EXPECT_EQ(box_->getTextLabel()->getString(), "ab\xE0\xB8\x81");
    EXPECT_TRUE(TextInput::deleteBackward());  // the whole character goes, not one byte
    EXPECT_EQ(box_->getText(), "ab");

    // Return gives the keyboard back.
    EXPECT_TRUE(TextInput::insertText("\n"));
    EXPECT_FALSE(box_->isAttached());
    // The newline adds no text event: it is reported as a return, and only then does editing end.
    // The deletion is reported with the whole remaining text, hence the second "text:ab".
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{"begin", "text:ab", "text:ab\xE0\xB8\x81", "text:ab", "return", "end"}));

    // A tap elsewhere closes the keyboard too.
    tap(Vec2(700, 1000));
    ASSERT_TRUE(box_->isAttached());
    tap(Vec2(100, 100));
    EXPECT_FALSE(box_->isAttached());
    // Leaving the stage does as well.
    box_->attachWithIME();
    box_->removeFromParent();
    // Asks TextInput rather than the box, which may be gone once its parent has let go of it.
    EXPECT_FALSE(TextInput::isActive());
}

TEST_F(EditBoxTest, MaxLengthAndNumericModeFilterTyping)
{
    box_->setMaxLength(9);
    box_->setInputMode(EditBoxInputMode::Numeric);
    box_->setFontColor(Color3B(0, 0, 0));
    EXPECT_EQ(box_->getTextLabel()->getColor(), Color3B(0, 0, 0));
    box_->attachWithIME();
    EXPECT_TRUE(box_->wantsNumericKeyboard());

    // Filtering works by character: the letters drop out, the digits stay, and the call returns
    // true because something was taken.
    EXPECT_TRUE(TextInput::insertText("12ab34"));
    EXPECT_EQ(box_->getText(), "1234");
    EXPECT_FALSE(TextInput::insertText("ab")) << "nothing taken";
    // Four of the nine places are used, so "56789" fits and "01" is dropped; a partly taken text
    // still counts as taken.
    EXPECT_TRUE(TextInput::insertText("5678901"));
    EXPECT_EQ(box_->getText(), "123456789") << "typing stops at the maximum length";
    EXPECT_FALSE(TextInput::insertText("0"));
    EXPECT_EQ(box_->getText(), "123456789");

    // The program can set any text; the maximum still holds, counted in characters.
    box_->setText("abc");
    // Numeric mode is still on here, so letters set by the program pass where typed ones would
    // not.
    EXPECT_EQ(box_->getText(), "abc");
    box_->setInputMode(EditBoxInputMode::Any);
    // Lowering the limit also cuts the text already in the box, not just later typing.
    box_->setMaxLength(2);
    EXPECT_EQ(box_->getText(), "ab");
    box_->setText("\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83");
    EXPECT_EQ(box_->getText(), "\xE0\xB8\x81\xE0\xB8\x82");

    // Backgrounds by name: a sheet frame or a picture file.
    EditBox* fromFile = EditBox::createWithFrameName(Size(300, 90), "field.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getBackground()->getContentSize(), Size(300, 90));
    EXPECT_EQ(EditBox::createWithFrameName(Size(300, 90), "absent.png"), nullptr);

    // Disabled: no keyboard, no typing.
    box_->setEnabled(false);
    EXPECT_FALSE(box_->isAttached());
    tap(Vec2(700, 1000));
    EXPECT_FALSE(box_->isAttached());
}

// A phone's keyboard composes before it commits: the composition shows after the text, is filtered and cut
// as typing is, and the commit replaces it. When the user closes the keyboard the box keeps what it shows.
TEST_F(EditBoxTest, ComposedTextShowsUntilCommittedAndAClosedKeyboardKeepsIt)
{
    box_->setMaxLength(6);
    box_->setInputMode(EditBoxInputMode::Numeric);
    box_->attachWithIME();
    ASSERT_TRUE(TextInput::insertText("12"));

    // Here `text` is the committed text from getText(), while `shown` is what the label draws, the
    // composition included; `taken` is what the call itself must return.
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool taken;
        const char* text;
        const char* shown;
    };
    // The steps share one box, so a row starts from the state the row above left. With "12"
    // committed and a limit of 6, composing "345678" has room for "3456" and shows "123456";
    // committing "34" then replaces that composition instead of following it.
    const Step steps[] = {
        {"composing", [] { return TextInput::setComposingText("3"); }, true, "12", "123"},
        {"composing on", [] { return TextInput::setComposingText("34"); }, true, "12", "1234"},
        {"letters are refused", [] { return TextInput::setComposingText("ab"); }, false, "12", "1234"},
        {"cut to the room left", [] { return TextInput::setComposingText("345678"); }, true, "12", "123456"},
        {"the commit replaces it", [] { return TextInput::insertText("34"); }, true, "1234", "1234"},
        {"composing again", [] { return TextInput::setComposingText("5"); }, true, "1234", "12345"},
        {"a deletion takes from the composition", [] { return TextInput::deleteBackward(); }, true, "1234", "1234"},
        {"and then from the text", [] { return TextInput::deleteBackward(); }, true, "123", "123"},
        {"ended", [] { return TextInput::setComposingText("9"); }, true, "123", "1239"},
        {"ended with nothing", [] { return TextInput::setComposingText(""); }, true, "123", "123"},
        {"a refused commit ends it too", [] {
             // Shows "1237" for a moment; the refused "x" commits nothing but still drops the
             // composition, which leaves "123".
             TextInput::setComposingText("7");
             return TextInput::insertText("x");
         }, false, "123", "123"},
        {"composed, then the keyboard closed", [] {
             // Closing the keyboard commits what is being composed: "123" and "45" become "12345".
             TextInput::setComposingText("45");
             return TextInput::keyboardClosed();
         }, true, "12345", "12345"},
        {"closed already", [] { return TextInput::keyboardClosed(); }, false, "12345", "12345"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.taken);
        EXPECT_EQ(box_->getText(), step.text);
        EXPECT_EQ(box_->getTextLabel()->getString(), step.shown);
    }
    EXPECT_FALSE(box_->isAttached());
    // Only the last event is checked, so the number of text events sent during composing is left
    // open.
    EXPECT_EQ(recorder_.events.back(), "end");
    EXPECT_EQ(box_->getComposingText(), "");
}
