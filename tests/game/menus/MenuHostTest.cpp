// What the menus ask of the host (the recording host classes in a real JVM) and the main menu's version
// check against a real HTTP server on loopback.
#include "MenuFixture.h"

#include "common/GameData.h"
#include "engine/base/Value.h"
#include "support/TestJvm.h"
#include "support/LoopbackServer.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "bridge/HostBridge.h"
#include "support/HostRecord.h"
#include "menus/AlertLayer.h"
#include "menus/MainMenu.h"
#include "menus/SettingsMenu.h"
#include "platform/LeaderboardHelper.h"
#include "platform/ServiceSettings.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

using namespace engine;

namespace zxtest {
namespace {

// Registered during static initialisation, so googletest sets the JVM up before the first test
// runs. The framework owns the environment and deletes it itself.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

// Joins the menus to a recording host and a local HTTP server. The server's handler runs on
// another thread, so the requests it notes and the answer it gives are shared with the test under
// one mutex.
class MenuHostTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ASSERT_NE(testJvm(), nullptr);
        resetHost();
        // A helper left over from an earlier test is dropped, so that this test begins with a new
        // one.
        Tessaly::LeaderboardHelper::destroyInstanceForTests();

        server_ = std::make_unique<nettest::LoopbackServer>();
        // The pattern takes a POST to any path. The target is noted before the reply is filled in,
        // so a request is counted even when it is answered with an error.
        server_->routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req.target);
            res.status = status_;
            // No kept-alive connection: the server stops at once after each test.
            res.set_header("Connection", "close");
            res.set_content(body_, "application/json");
        });
        ASSERT_TRUE(server_->start());
        Tessaly::resetServiceSettings();
        // The settings are reset and then pointed at the local server. This has to follow start(),
        // because the port is read from the running server.
        Tessaly::serviceSettings().platformHost = "127.0.0.1";
        Tessaly::serviceSettings().platformHttpPort = server_->port();
        // By default the server offers 1.0 while the installed version is 1.6, so tests about
        // other things get no update alert over their buttons.
        answer(200, R"({"version":"1.0"})");
        setHostText("getVersionID", "1.6");
    }
    void TearDown() override
    {
        MenuFixture::TearDown();
        // The server goes before the members its handler uses. Left to the destructor it would
        // outlive them, since it is declared ahead of the mutex and members are destroyed in
        // reverse order.
        server_.reset();
        Tessaly::resetServiceSettings();
        Tessaly::LeaderboardHelper::destroyInstanceForTests();
        resetHost();
    }
    void answer(int status, const std::string& body)
    {
        // Status and body change under one lock, so a request cannot see the new status with the
        // old body.
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
    }
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy made under the lock, so the caller can read it while the server goes on
        // adding requests.
        return requests_;
    }

    // The host calls since the last take, as "method|arguments", for the methods named.
    static std::vector<std::string> calls(std::initializer_list<const char*> methods)
    {
        std::vector<std::string> found;
        // Taking the record empties it, so calls to methods that were not asked for are lost as
        // well. Name all the methods of interest in one call.
        std::istringstream record(takeHostRecord());
        for (std::string line; std::getline(record, line);) {
            for (const char* method : methods) {
                // The dot and the bracket around the name make the match exact, so one method's
                // name cannot match inside a longer one. What follows from the first bar is kept,
                // giving for example "logEvent|BattleMode|1", or the bare name when there is no
                // bar.
                const size_t name = line.find(std::string(".") + method + "(");
                if (name == std::string::npos) {
                    continue;
                }
                const size_t args = line.find('|');
                found.push_back(method + (args == std::string::npos ? std::string() : line.substr(args)));
            }
        }
        return found;
    }

    MainMenu* enterMenu()
    {
        open(3);
        return mainLayer<MainMenu>();
    }
    // Follows the tags down from the main layer, tag 8. The result is null if what is found is not
    // a menu item.
    MenuItem* menuItem(int tag) const { return dynamic_cast<MenuItem*>(find({8, MainMenu::kMainMenuTag, tag})); }

    // Frames until the menu has judged the version answer (or a safety limit).
    bool waitForVersionAnswer()
    {
        // The answer arrives in real time, not in frames, so each round also sleeps 2 ms: 5000
        // rounds give it at least 10 s. The log line is the signal, so a test must set the
        // expected text and clear the log before entering the menu, or an older line would end the
        // wait at once.
        for (int i = 0; i < 5000 && !logged("onGetVersion Local version: " + localVersionText_); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return logged("onGetVersion Local version: " + localVersionText_);
    }
    std::vector<AlertLayer*> alerts() const
    {
        std::vector<AlertLayer*> found;
        // Only direct children of the main layer are looked at. The pointers are good until their
        // alert closes, so call this again after a tap.
        for (Node* child : Common::getMainLayer()->getChildren()) {
            if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
                found.push_back(alert);
            }
        }
        return found;
    }

    std::unique_ptr<nettest::LoopbackServer> server_;
    // The installed version as the menu logs it, a number with six decimals: "1.2" becomes
    // "1.200000".
    std::string localVersionText_;

private:
    std::mutex mutex_;
    std::vector<std::string> requests_;
    int status_ = 200;
    std::string body_;
};

TEST_F(MenuHostTest, ModeStoreAndOtherGamesButtonsReportToTheHost)
{
    struct Case {
        int tag;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {MainMenu::kPracticeTag, {"logEvent|BattleMode|1"}},
        {MainMenu::kLocalPlayTag, {"logEvent|BattleMode|2"}},
        {MainMenu::kStoreTag, {"logEvent|OpenStore|0"}},
        {MainMenu::kOnlinePlayTag, {}},
        {MainMenu::kMoreGamesTag, {std::string("openURL|market://search?q=") + ZX_PUBLISHER_NAME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The menu is entered anew for each button, since a tap may lead to another scene. After a
        // second to settle, the calls made on entry are thrown away so that only the tap's remain.
        enterMenu();
        seconds(1.f);
        takeHostRecord();
        tapNode(menuItem(c.tag));
        EXPECT_EQ(calls({"logEvent", "openURL"}), c.calls);
    }

    // A locked mission on an ordinary day is reported as a store visit from the missions.
    GameData::statementLock[5] = 0;
    open(5);
    seconds(1.f);
    auto* missions = mainLayer<SettingsMenu>();
    ASSERT_NE(missions, nullptr);
    // The page is turned by calling the callback directly, so that the button with index 5 can
    // then be tapped.
    missions->nextPageCallback(nullptr);
    takeHostRecord();
    tapNode(missions->getMissionMenu()->getChildByTag(SettingsMenu::kMissionTagBase + 5));
    EXPECT_EQ(calls({"logEvent"}), std::vector<std::string>{"logEvent|OpenStore|1"});
}

TEST_F(MenuHostTest, EachLanguageSetsThePushLanguage)
{
    const std::pair<int, const char*> cases[] = {
        {MainMenu::kEnglishTag, "en"}, {MainMenu::kIndonesianTag, "id"}, {MainMenu::kThaiTag, "th"},
        {MainMenu::kMalayTag, "my"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        enterMenu();
        tapNode(menuItem(MainMenu::kLanguageTag));
        // The language buttons are given time to appear after the language button is tapped. The
        // record is emptied only then, so that the choice alone is measured.
        seconds(0.3f);
        takeHostRecord();
        tapNode(menuItem(c.first));
        EXPECT_EQ(calls({"setPushLanguage"}), std::vector<std::string>{std::string("setPushLanguage|") + c.second});
    }
}

TEST_F(MenuHostTest, LoginButtonLogsInOrOutAndTheAnswerRefreshesItsPicture)
{
    setHostFlag("isConnectedInternet", true);
    setHostFlag("vorlane_isLoggedin", false);
    MainMenu* menu = enterMenu();
    seconds(1.f);
    takeHostRecord();
    tapNode(menu->getLoginItem());
    // The two bars stand for two empty arguments. Logout is asked for as well, to show that it was
    // not called.
    EXPECT_EQ(calls({"vorlane_login", "vorlane_logout"}), std::vector<std::string>{"vorlane_login||"});
    EXPECT_TRUE(alerts().empty());

    // The host logs in and says so.
    setHostFlag("vorlane_isLoggedin", true);
    NotificationCenter::getInstance()->postNotification("vorlane_login", ValueObject::create(Value(std::string("Hi"))));
    seconds(0.2f);
    EXPECT_EQ(pictureOf(menu->getLoginItem()), "Vorlanelogout.png");
    ASSERT_EQ(alerts().size(), 1u);
    // The alert is closed by calling its OK method directly, because an open alert would swallow
    // the next tap on the login button.
    alerts()[0]->menuAlertOK(nullptr);

    takeHostRecord();
    tapNode(menu->getLoginItem());
    EXPECT_EQ(calls({"vorlane_login", "vorlane_logout"}), std::vector<std::string>{"vorlane_logout"});
    setHostFlag("vorlane_isLoggedin", false);
    // Posted without a text this time: the picture still follows the host's login flag, but no
    // alert is shown.
    NotificationCenter::getInstance()->postNotification("vorlane_login");
    seconds(0.2f);
    EXPECT_EQ(pictureOf(menu->getLoginItem()), "Vorlanelogin.png");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(MenuHostTest, VersionCheckOffersTheUpdateOnlyWhenTheServerIsNewer)
{
    struct Case {
        const char* local;
        const char* localLogged;
        int status;
        const char* body;
        bool offered;
    };
    // Versions are compared as numbers and only a greater one is offered, so 1.3 against 1.3 is
    // not. An error status hides even a newer 2.0, and "beta" reads as 0, which makes 0.5 newer.
    const Case cases[] = {
        {"1.2", "1.200000", 200, R"({"version":"1.3"})", true},
        {"1.3", "1.300000", 200, R"({"version":"1.3"})", false},
        {"1.9", "1.900000", 200, R"({"version":"1.10"})", false},  // 1.10 reads as 1.1
        {"1.2", "1.200000", 500, R"({"version":"2.0"})", false},
        {"beta", "0.000000", 200, R"({"version":"0.5"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " " << c.body << " " << c.status);
        // Setting this flag again before each visit is what makes the menu ask the server; the
        // last visit of this test leaves it alone and no request follows.
        GameData::showAds = true;
        setHostText("getVersionID", c.local);
        localVersionText_ = c.localLogged;
        answer(c.status, c.body);
        // Two cases share the local version 1.2, so without clearing, the line logged by the first
        // would satisfy the wait of the later one.
        clearLog();
        enterMenu();
        ASSERT_TRUE(waitForVersionAnswer());
        frames(1);
        ASSERT_EQ(alerts().size(), c.offered ? 1u : 0u);
        if (c.offered) {
            auto* label = dynamic_cast<Label*>(alerts()[0]->getContent());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "A new version is out! Update now?");
            EXPECT_NE(alerts()[0]->getChildByTag(AlertLayer::kMenuTag)->getChildByTag(AlertLayer::kCancelTag), nullptr);
        }
    }
    const std::vector<std::string> sent = requests();
    // One request for each of the five cases, the failed one included, so an error leads to no
    // second try.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "/tessalygames/getNewestVersionNumAndroid.php?appid=com.vorlaneworks.zantrix");

    // A second visit without a battle in between does not ask again.
    enterMenu();
    seconds(1.f);
    EXPECT_EQ(requests().size(), 5u);
}

TEST_F(MenuHostTest, UpdateAlertOpensTheStorePageOnOkAndOnlyClosesOnCancel)
{
    setHostText("getVersionID", "1.2");
    localVersionText_ = "1.200000";
    answer(200, R"({"version":"1.3"})");
    // Cancel comes first and OK second, each on a new visit with its own alert. Both close the
    // alert and stay on the main menu, but only OK may open the store page.
    for (int button : {AlertLayer::kCancelTag, AlertLayer::kOkTag}) {
        SCOPED_TRACE(button);
        GameData::showAds = true;
        clearLog();
        enterMenu();
        ASSERT_TRUE(waitForVersionAnswer());
        frames(1);
        ASSERT_EQ(alerts().size(), 1u);
        takeHostRecord();
        tapNode(alerts()[0]->getChildByTag(AlertLayer::kMenuTag)->getChildByTag(button));
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(calls({"openURL"}), button == AlertLayer::kOkTag
                                          ? std::vector<std::string>{std::string("openURL|") + MainMenu::appStoreUrl()}
                                          : std::vector<std::string>{});
        EXPECT_EQ(shownScene(), 3);
    }
}

} // namespace
} // namespace zxtest
