/*
 * Drives the store menu's price refresh end to end: the fixture points the item data service at a
 * local HTTP server, and the tests then look at the prices, log, message boxes and observer that
 * result. The route gives the same JSON every time, so the status code alone decides between
 * success and failure. A test enters the scene before refreshAndWait, because the refresh is
 * started on the store layer.
 */
#include "support/StoreFixture.h"

#include "support/LoopbackServer.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/system/MessageBox.h"
#include "platform/ServiceSettings.h"
#include "store/FVCSHelper.h"
#include "store/StoreMenu.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine;

namespace zxtest {
namespace {

class StorePriceRefreshTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        server.routes().Post("/fvcs/getItemData.php", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status.load();
            // Prices are quoted strings here, while the tests expect integers. Ids 3 and 9 are
            // accepted; 0 and 12 are there to be ignored.
            res.set_content(
                R"({"items":[{"itemid":"sb_char3","price":"7"},{"itemid":"sb_statement","price":"4"},)"
                R"({"itemid":"sb_char0","price":"9"},{"itemid":"sb_char12","price":"2"},{"itemid":"sb_char9","price":"1"}]})",
                "application/json");
        });
        ASSERT_TRUE(server.start());
        Tessaly::serviceSettings().itemDataService = server.url("");
        MessageBox::resetForTests();
    }
    void TearDown() override
    {
        HttpClient::getInstance()->resetForTests();
        FVCSHelper::destroyInstanceForTests();
        Tessaly::resetServiceSettings();
        MessageBox::resetForTests();
        StoreFixture::TearDown();
    }
    // Frames must keep running while the request is pending. The loop sleeps for at most 500 * 5
    // ms = 2.5 s, then the assertion fails if a request is still open.
    void refreshAndWait()
    {
        store()->loadItem();
        for (int i = 0; i < 500 && HttpClient::getInstance()->pendingCount() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(1);
        }
        ASSERT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
        frames(20);
    }
    StoreMenu* store() const { return dynamic_cast<StoreMenu*>(mainLayer()); }

    nettest::LoopbackServer server;
    // Atomic because the server's handler reads it on another thread while the test thread sets
    // it.
    std::atomic<int> status{200};
};

TEST_F(StorePriceRefreshTest, PricesFromTheServiceReplaceTheDefaultsOfCharactersOneToNine)
{
    enterScene(4);
    ASSERT_NE(store(), nullptr);
    // The answer offers sb_char12 at 2: reading just its first digit would write 2 into slot 1,
    // reading both would write it into slot 12.
    const int before1 = GameData::charPrice[1];
    const int before12 = GameData::charPrice[12];
    refreshAndWait();

    EXPECT_TRUE(store()->arePricesLoaded());
    EXPECT_EQ(GameData::charPrice[3], 7);
    EXPECT_EQ(GameData::charPrice[9], 1);
    EXPECT_EQ(GameData::statementPrice, 4);
    // One digit only: "sb_char12" names no character, and 0 is no character either.
    EXPECT_EQ(GameData::charPrice[1], before1);
    EXPECT_EQ(GameData::charPrice[12], before12);
    EXPECT_EQ(GameData::charPrice[0], -1);
    EXPECT_TRUE(logged("refresh items observer callback!!!"));
    EXPECT_TRUE(logged("error code = 0"));
    EXPECT_TRUE(logged("itemid = sb_char3 , price =7"));
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(store(), "FVCSHelper_getshopitems"));
    EXPECT_TRUE(MessageBox::getShownMessages().empty());
}

TEST_F(StorePriceRefreshTest, AFailedRefreshTellsThePlayerAndKeepsThePrices)
{
    // The body still offers 7 for sb_char3, so an unchanged price shows that the status made the
    // refresh fail.
    status = 500;
    enterScene(4);
    tap(Vec2(1152 / 2 + 300, 2048 / 2 - 400));  // the cocoa page
    frames(20);
    // Starting away from the main page gives the later kPageMain check something to prove.
    ASSERT_EQ(store()->getPage(), StoreMenu::kPageCocoa);
    const int before3 = GameData::charPrice[3];
    refreshAndWait();

    EXPECT_FALSE(store()->arePricesLoaded());
    EXPECT_EQ(GameData::charPrice[3], before3);
    EXPECT_TRUE(logged("error code = 2"));
    ASSERT_EQ(MessageBox::getShownMessages().size(), 1u);
    EXPECT_EQ(MessageBox::getShownMessages()[0].text, "No network connection");
    EXPECT_EQ(MessageBox::getShownMessages()[0].title, "Information!");
    EXPECT_EQ(store()->getPage(), StoreMenu::kPageMain);
    // Still listening: a later answer can bring the prices.
    EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(store(), "FVCSHelper_getshopitems"));
    // The scene is not entered again, so this answer reaches the same store layer.
    status = 200;
    refreshAndWait();
    EXPECT_EQ(GameData::charPrice[3], 7);
}

} // namespace
} // namespace zxtest
