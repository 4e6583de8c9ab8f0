/*
 * Checks that each message is recorded, and that it goes to the log when no presenter has managed
 * to show it. The fixture catches log lines in logs_ and resets MessageBox before and after each
 * test, because the presenter and the list of shown messages are shared by the whole process. The
 * tests cover no presenter, one whose result is switched halfway, and SDL's without a display.
 */
#include "engine/base/Log.h"
#include "engine/system/MessageBox.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

using engine::MessageBox;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBox::resetForTests();
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before logs_ is destroyed.
        engine::setLogSink(nullptr);
        MessageBox::resetForTests();
    }
    std::vector<std::string> logs_;
};

} // namespace

TEST_F(MessageBoxTest, HeadlessMessageIsLoggedAndRecorded)
{
    engine::messageBox("You need more", "Information!");
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0], "Information!: You need more");
    ASSERT_EQ(MessageBox::getShownMessages().size(), 1u);
    EXPECT_EQ(MessageBox::getShownMessages()[0].text, "You need more");
    EXPECT_EQ(MessageBox::getShownMessages()[0].title, "Information!");
    EXPECT_FALSE(MessageBox::getShownMessages()[0].presented);
}

TEST_F(MessageBoxTest, RegisteredPresenterShowsInsteadOfLoggingAndFailuresFallBackToTheLog)
{
    std::vector<std::string> presented;
    // Captured by reference, so changing it later alters what the already registered presenter
    // returns.
    bool succeed = true;
    MessageBox::setPresenter([&](const std::string& text, const std::string& title) {
        presented.push_back(title + "|" + text);
        return succeed;
    });
    ASSERT_TRUE(MessageBox::hasPresenter());
    MessageBox::show("first", "A");
    EXPECT_TRUE(logs_.empty());
    succeed = false;
    MessageBox::show("second", "B");
    // The presenter was called for "second" too, but its false return sends the message to the
    // log.
    EXPECT_EQ(logs_, (std::vector<std::string>{"B: second"}));
    MessageBox::setPresenter(nullptr);
    EXPECT_FALSE(MessageBox::hasPresenter());
    MessageBox::show("third", "C");

    EXPECT_EQ(presented, (std::vector<std::string>{"A|first", "B|second"}));
    const auto& shown = MessageBox::getShownMessages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].presented);
    EXPECT_FALSE(shown[1].presented);
    EXPECT_FALSE(shown[2].presented);
    EXPECT_EQ(shown[2].text, "third");
    MessageBox::clearShownMessages();
    EXPECT_TRUE(MessageBox::getShownMessages().empty());
}

// Without any display SDL cannot put a dialog up; the player's message must still reach the log.
TEST_F(MessageBoxTest, SdlPresenterWithoutADisplayFallsBackToTheLog)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    MessageBox::setPresenter(MessageBox::sdlPresenter(nullptr));
    MessageBox::show("No network connection", "Information!");
    ASSERT_EQ(MessageBox::getShownMessages().size(), 1u);
    EXPECT_FALSE(MessageBox::getShownMessages()[0].presented);
    ASSERT_EQ(logs_.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
    // SDL's failure report may vary.
    EXPECT_EQ(logs_[0].rfind("Failed to show the message box", 0), 0u) << logs_[0];
    EXPECT_EQ(logs_[1], "Information!: No network connection");
    SDL_Quit();
}
