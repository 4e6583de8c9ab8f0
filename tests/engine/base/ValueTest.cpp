/*
 * Checks the dynamic value type, its insertion-ordered dictionary and its boxed form, each through
 * the public calls alone. The dictionary test overwrites and erases keys, the scalar test runs one
 * table through four conversions, and the container test changes a nested copy to show that the
 * original stays as it was.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"

using namespace engine;

TEST(ValueDict, KeepsInsertionOrderAndReplacesInPlace)
{
    ValueDict d;
    d.set("zeta", 1);
    d.set("alpha", "two");
    d.set("mid", 3.5);
    // The second set of "zeta" turns the number into a bool but keeps the first slot, so the keys
    // read zeta, alpha, mid.
    d.set("zeta", true);
    std::vector<std::string> keys;
    for (const auto& entry : d) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_TRUE(d.find("zeta")->isBool());
    EXPECT_TRUE(d.erase("alpha"));
    EXPECT_FALSE(d.erase("alpha"));
    EXPECT_EQ(d.find("mid")->asDouble(), 3.5);
    EXPECT_EQ(d.size(), 2u);
}

TEST(Value, ConvertsLenientlyBetweenScalarTypes)
{
    // Each row pairs a value with the results of asBool, asInt, asDouble and asString. 2.75
    // truncates to 2 as an int, and an array gives false, zeros and empty text instead of failing.
    struct Case {
        Value value;
        bool b;
        int i;
        double d;
        std::string s;
    } cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(42), true, 42, 42.0, "42"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value("17"), true, 17, 17.0, "17"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value(ValueArray{1, 2}), false, 0, 0.0, ""},
        // Out of an int's range: saturated, never undefined.
        {Value(1e30), true, INT_MAX, 1e30, "1e+30"},
        {Value(-1e30), true, INT_MIN, -1e30, "-1e+30"},
        {Value(int64_t(1) << 40), true, INT_MAX, double(int64_t(1) << 40), "1099511627776"},
        {Value("-99999999999999999999"), true, INT_MIN, -1e20, "-99999999999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.b) << c.s;
        EXPECT_EQ(c.value.asInt(), c.i) << c.s;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.d) << c.s;
        EXPECT_EQ(c.value.asString(), c.s);
    }
}

TEST(Value, NestedContainersCopyDeeply)
{
    ValueDict inner;
    inner.set("list", ValueArray{1, "x", ValueDict{}});
    Value original(inner);
    Value copy = original;
    copy.asDict().find("list")->asArray().push_back(9);
    EXPECT_EQ(original.asDict().find("list")->asArray().size(), 3u);
    EXPECT_EQ(copy.asDict().find("list")->asArray().size(), 4u);
    EXPECT_NE(original, copy);
    // Asking a number for an array yields an empty one.
    EXPECT_TRUE(Value(5).asArray().empty());
}

TEST(ValueObject, BoxesAValue)
{
    ValueObject* box = ValueObject::create("hello");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value().asString(), "hello");
    AutoreleasePool::instance().drain();
}
