#include "frame/save/ListCap.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/save/SaveLimits.h"

using namespace offroad;

namespace {

std::string Repeated(const std::string& each, size_t n) {
    std::string list = "[";
    for (size_t i = 0; i < n; ++i) list += (i ? "," : "") + each;
    return list + "]";
}

// Ten lists at the list limit of objects with 20 members each.
std::string ManyValues() {
    std::string entry = "{";
    for (int k = 0; k < 20; ++k) entry += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
    entry += "}";
    const std::string list = Repeated(entry, SaveLimits::maxListEntries);
    std::string text = "{";
    for (int l = 0; l < 10; ++l) text += (l ? ",\"l" : "\"l") + std::to_string(l) + "\":" + list;
    return text + "}";
}

}  // namespace

// The cap found is the largest that fits: one more breaks a limit.
TEST(ListCapTest, TheLargestCapThatFitsEachLimit) {
    const std::string ten = Repeated("0", 10);
    const struct {
        const char* what;
        std::string text;
        size_t cap;
    } cases[] = {
        {"one list too long", "{\"a\":" + Repeated("1", SaveLimits::maxListEntries + 5) + ",\"b\":" + ten + "}",
         SaveLimits::maxListEntries},
        // 30 lists of cap entries inside a list of 30: 30 + 30 cap entries together.
        {"all lists together", "{\"a\":" + Repeated(Repeated("0", 9000), 30) + "}",
         (SaveLimits::maxAllListEntries - 30) / 30},
        // Ten lists of objects of 20 members: one for the text, 11 brackets and 9 commas outside
        // the lists, and each entry 20 values and a comma but for the first.
        {"too many values", ManyValues(), (SaveLimits::maxValues - 11) / 210},
        // Each entry 2002 bytes and a comma but for the first, in `{"a":[...]}`.
        {"too many bytes", "{\"a\":" + Repeated("\"" + std::string(2000, 'x') + "\"", 9000) + "}",
         (SaveLimits::maxTextBytes - 7) / 2003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(SaveLimits::CheckWritten(c.text).empty());
        const std::optional<size_t> cap = ListCap::LargestThatFits(c.text);
        ASSERT_TRUE(cap.has_value());
        EXPECT_EQ(*cap, c.cap);
        EXPECT_EQ(SaveLimits::CheckWritten(ListCap::Cut(c.text, *cap)), "");
        EXPECT_NE(SaveLimits::CheckWritten(ListCap::Cut(c.text, *cap + 1)), "");
    }
}

TEST(ListCapTest, CutKeepsTheFirstEntriesOfEveryListAndAllElse) {
    EXPECT_EQ(ListCap::Cut(R"({"a":[1,2,3],"b":{"c":[[4,5,6],[7]],"d":"x"},"e":[]})", 2),
              R"({"a":[1,2],"b":{"c":[[4,5],[7]],"d":"x"},"e":[]})");
    EXPECT_EQ(ListCap::Cut(R"({"a":[1,2,3]})", 0), R"({"a":[]})");
}

TEST(ListCapTest, NoCapWhenTheTextIsPastTheLimitsWithoutItsLists) {
    const std::string text = "{\"a\":\"" + std::string(SaveLimits::maxTextBytes, 'x') + "\",\"b\":[1]}";
    EXPECT_FALSE(ListCap::LargestThatFits(text).has_value());
}
