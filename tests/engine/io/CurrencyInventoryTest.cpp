#include "IoTestSupport.h"

#include <climits>

using engine::CurrencyInventory;
using iotest::IoTest;

namespace {

class CurrencyInventoryTest : public IoTest {
protected:
    CurrencyInventory* inventory() { return CurrencyInventory::getInstance(); }
    void restart() { inventory()->resetForTests(); }
};

} // namespace

TEST_F(CurrencyInventoryTest, GiveAndTakeChangeBalancesThatSurviveARestart)
{
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_TRUE(inventory()->give("coins", 5));
    EXPECT_TRUE(inventory()->give("coins", 10));
    EXPECT_TRUE(inventory()->take("coins", 3));
    EXPECT_TRUE(inventory()->give("gems", 1));
    EXPECT_EQ(inventory()->balance("coins"), 12);
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 12);
    EXPECT_EQ(inventory()->balance("gems"), 1);
    EXPECT_TRUE(inventory()->take("coins", 12));
    EXPECT_EQ(inventory()->balance("coins"), 0);
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_TRUE(takeLogs().empty());
    EXPECT_EQ(filesIn(root_), (std::set<std::string>{"writable", "writable/CurrencyInventory.db"}));
}

TEST_F(CurrencyInventoryTest, RefusedChangesLeaveTheBalanceAndLog)
{
    ASSERT_TRUE(inventory()->give("coins", 4));
    ASSERT_TRUE(inventory()->give("full", INT_MAX - 1));
    int reports = 0;
    inventory()->setBalanceChangedCallback([&](const std::string&, int) { ++reports; });
    takeLogs();

    struct Case {
        const char* what;
        bool giving;
        const char* item;
        int amount;
    } cases[] = {
        {"more than the balance", false, "coins", 5},
        {"from an item never given", false, "never", 1},
        {"zero given", true, "coins", 0},
        {"zero taken", false, "coins", 0},
        {"negative given", true, "coins", -3},
        {"negative taken", false, "coins", -3},
        {"most negative taken", false, "coins", INT_MIN},
        {"beyond the largest count", true, "full", 2},
        {"an empty item", true, "", 1},
    };
    for (const auto& c : cases) {
        bool ok = c.giving ? inventory()->give(c.item, c.amount) : inventory()->take(c.item, c.amount);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(takeLogs().size(), 1u) << c.what;
    }
    EXPECT_EQ(reports, 0);
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 4);
    EXPECT_EQ(inventory()->balance("full"), INT_MAX - 1);
    EXPECT_EQ(inventory()->balance("never"), 0);
    EXPECT_TRUE(inventory()->give("full", 1)) << "up to the largest count is fine";
    EXPECT_EQ(inventory()->balance("full"), INT_MAX);
}

TEST_F(CurrencyInventoryTest, ReportsEachNewBalanceAndAllowsCallsFromTheReport)
{
    std::vector<std::pair<std::string, int>> reports;
    std::vector<int> seenInside;
    inventory()->setBalanceChangedCallback([&](const std::string& item, int balance) {
        reports.emplace_back(item, balance);
        seenInside.push_back(CurrencyInventory::getInstance()->balance(item));
    });
    inventory()->give("coins", 5);
    inventory()->take("coins", 2);
    inventory()->take("coins", 9);
    inventory()->give("gems", 1);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"coins", 5}, {"coins", 3}, {"gems", 1}}));
    EXPECT_EQ(seenInside, (std::vector<int>{5, 3, 1}));

    inventory()->setBalanceChangedCallback(nullptr);
    EXPECT_TRUE(inventory()->give("coins", 1));
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CurrencyInventoryTest, UnusableWritableFolderFailsWithoutCrashing)
{
    makeFile("blocked", "a file, not a folder");
    engine::FileUtils::getInstance()->setWritablePath((root_ / "blocked").string());
    restart();
    takeLogs();
    EXPECT_FALSE(inventory()->give("coins", 1));
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_FALSE(takeLogs().empty());
}
