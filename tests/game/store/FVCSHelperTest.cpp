/*
 * Sends the shop item request to a test server and checks the response that comes back by
 * notification. fetch() makes one request and waits for its notification; itemsOf() turns the list
 * in the response into pairs that can be compared. Where the answer matters, a test sets it first
 * and then fetches, so the response belongs to the answer just set. The helper is a shared object
 * that keeps its item list between requests, which the failure test relies on.
 */
#include "support/ServiceFixture.h"

#include "engine/base/RefArray.h"
#include "store/FVCSHelper.h"
#include "store/FVCSResponse.h"
#include "store/ShopItem.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kShopItems = "FVCSHelper_getshopitems";

class ShopItemService : public svctest::ServiceFixture {
protected:
    FVCSResponse* fetch()
    {
        observe(kShopItems);
        // Earlier posts stay recorded, so the wait is for one more than there are now; otherwise a
        // second fetch in a test would return the old response.
        size_t before = posted(kShopItems).size();
        FVCSHelper::sharedHelper()->getShopItems();
        if (!waitFor(kShopItems, before + 1)) {
            ADD_FAILURE() << "no " << kShopItems;
            return nullptr;
        }
        return static_cast<FVCSResponse*>(posted(kShopItems).back().get());
    }

    static std::vector<std::pair<std::string, int>> itemsOf(engine::Ref* data)
    {
        std::vector<std::pair<std::string, int>> items;
        auto* list = dynamic_cast<engine::RefArray*>(data);
        // Data that is not a list gives the same empty result as an empty list, so a test has to
        // check for null data separately.
        for (size_t i = 0; list && i < list->count(); ++i) {
            auto* item = static_cast<ShopItem*>(list->objectAtIndex(i));
            items.emplace_back(item->getItemId(), item->getPrice());
        }
        return items;
    }
};

TEST_F(ShopItemService, TheRequestIsOneFormField)
{
    ASSERT_NE(fetch(), nullptr);
    svctest::Seen s = lastSeen();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.path, "/fvcs/getItemData.php");
    EXPECT_EQ(s.body, "gamecode=zantrix");
    EXPECT_TRUE(logged("url = " + server_->url("/fvcs/getItemData.php")));
}

TEST_F(ShopItemService, AnswersBecomeItemLists)
{
    using Items = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* body;
        Items items;
    };
    // Prices are texts read up to the first non-digit: "15 cocoa" gives 15, while "x9" and a
    // missing price give 0. An entry without an id is kept with an empty one, and a body that
    // holds no list counts as an empty shop, not as an error.
    const Case cases[] = {
        {R"({"items":[]})", {}},
        {R"({"items":[{"itemid":"sb_statement","price":"3"},{"itemid":"sb_char4","price":"15 cocoa"},)"
         R"({"itemid":"sb_char5"},{"price":"8"},{"itemid":"sb_char6","price":"x9"}]})",
         {{"sb_statement", 3}, {"sb_char4", 15}, {"sb_char5", 0}, {"", 8}, {"sb_char6", 0}}},
        // A price too long for an int stops at the largest one instead of turning negative.
        {R"({"items":[{"itemid":"sb_char1","price":"99999999999999"}]})", {{"sb_char1", 2147483647}}},
        {R"({"items":"none"})", {}},
        {"not json at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answer(200, c.body);
        FVCSResponse* response = fetch();
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNone);
        EXPECT_EQ(response->getCustomString(), nullptr);
        ASSERT_NE(response->getData(), nullptr);
        EXPECT_EQ(itemsOf(response->getData()), c.items);
        // The response carries the helper's own list, not a copy.
        EXPECT_EQ(response->getData(), FVCSHelper::sharedHelper()->getItems());
    }
    EXPECT_TRUE(logged("onHttpRequestGetShopItemsCompleted reponse code = 200"));
    EXPECT_TRUE(logged("price = 15 , itemid = sb_char4"));
    EXPECT_TRUE(logged("data not json at all"));
}

TEST_F(ShopItemService, FailuresKeepThePreviousItems)
{
    answer(200, R"({"items":[{"itemid":"sb_statement","price":"4"}]})");
    ASSERT_NE(fetch(), nullptr);
    engine::RefArray* before = FVCSHelper::sharedHelper()->getItems();
    ASSERT_NE(before, nullptr);

    answer(500, "Internal Server Error");
    FVCSResponse* response = fetch();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
    EXPECT_EQ(response->getData(), nullptr);
    EXPECT_TRUE(logged("Fail on onHttpRequestShopItems ,error = Internal Server Error"));
    EXPECT_EQ(FVCSHelper::sharedHelper()->getItems(), before);

    pointAtClosedPort();
    response = fetch();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNoResponse);
    EXPECT_EQ(response->getData(), nullptr);
    EXPECT_TRUE(logged("network error"));
    // The check after the first failure compared the pointer; this one compares the content, since
    // a list emptied in place would keep its address.
    EXPECT_EQ(itemsOf(FVCSHelper::sharedHelper()->getItems()), (std::vector<std::pair<std::string, int>>{{"sb_statement", 4}}));
}

TEST(ShopItemResponse, KeepsItsOwnCopyOfTheText)
{
    std::string text = "promo";
    auto* response = new FVCSResponse(FVCSResponse::ErrorNone, nullptr, text.c_str());
    text = "changed";
    EXPECT_STREQ(response->getCustomString(), "promo");
    response->setCustomString(nullptr);
    EXPECT_EQ(response->getCustomString(), nullptr);
    response->setErrorCode(FVCSResponse::ErrorNoResponse);
    EXPECT_EQ(response->getErrorCode(), 1);
    response->release();
}

} // namespace
