/*
 * Checks the JSON parser against nlohmann::json and against values worked out by hand. Texts go
 * into JsonDocument::Parse, often through the helper Parsed, and the tests then walk the tree from
 * Root() with Find and At and read text or numbers from the nodes. The number getters fill an
 * argument and report by their result whether the value fits, and Find returns null for an absent
 * key. The last tests cover the depth limit, moving a document and building one from a library
 * tree.
 */
#include "platform/core/JsonDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>

using namespace eng;

namespace {

JsonDocument Parsed(std::string_view text) {
    JsonDocument doc;
    std::string error;
    size_t offset = 0;
    EXPECT_TRUE(doc.Parse(text, error, offset)) << text << ": " << error;
    return doc;
}

}  // namespace

TEST(JsonDocument, AgreesWithTheJsonLibraryOnWhatIsJson) {
    const char* texts[] = {
        "0", "-0", "-0.0e+0", "1E5", "12.5e-3", "[]", "{}", " [ 1 , 2 ] ", "\"\\u00e9\\ud83d\\ude97\"",
        "{\"a\":{\"b\":[true,false,null]}}", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "123456789012345678901234567890",
        // not JSON
        "", " ", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "NaN", "Infinity", "[1,]", "{\"a\":1,}",
        "{a:1}", "{'a':1}", "[1 2]", "{\"a\" 1}", "tru", "nul", "\"abc", "\"a\nb\"", "\"\\x\"", "\"\\u12\"",
        "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\xC3\"", "\"\xF5\x80\x80\x80\"", "[1]]", "[1] x",
        "/*c*/1", "\t\n\r 1 \t", "1 2",
    };
    for (const char* text : texts) {
        JsonDocument doc;
        std::string error;
        size_t offset = 0;
        const bool ours = doc.Parse(text, error, offset);
        // The library decides what counts as JSON, so the list needs no expected results and may
        // mix good and bad texts.
        EXPECT_EQ(ours, nlohmann::json::accept(text)) << "'" << text << "': " << error;
        if (!ours) {
            EXPECT_LE(offset, std::string_view(text).size());
            EXPECT_TRUE(doc.Root().IsNull());
        }
    }
}

TEST(JsonDocument, DecodesEscapesAndKeepsUtf8) {
    const JsonDocument doc = Parsed(R"(["a\"b\\c\/d\n","\u00e9\u6e2c","\ud83d\ude97","\u0000x","plain ö"])");
    const JsonNode& list = doc.Root();
    ASSERT_EQ(list.Size(), 5u);
    EXPECT_EQ(*list.At(0).GetString(), "a\"b\\c/d\n");
    EXPECT_EQ(*list.At(1).GetString(), "\xC3\xA9\xE6\xB8\xAC");
    // U+D83D and U+DE97 are surrogate halves; together they give U+1F697, four bytes in UTF-8.
    EXPECT_EQ(*list.At(2).GetString(), "\xF0\x9F\x9A\x97");
    // The length is given because the text starts with a zero byte, where a C string would end.
    EXPECT_EQ(*list.At(3).GetString(), std::string("\0x", 2));
    EXPECT_EQ(*list.At(4).GetString(), "plain \xC3\xB6");
}

TEST(JsonDocument, ObjectsFindTheirMembersAndTheLastOfTwinKeys) {
    std::string wide = "{";
    // i % 20 writes k0 to k19 twice. The later value counts, so k3 reads 23 and not 3.
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 20) + "\":" + std::to_string(i) + ",";
    wide += "\"end\":true}";
    for (const std::string& text : {std::string(R"({"a":1,"b":{"c":2},"a":3})"), wide}) {
        const JsonDocument doc = Parsed(text);
        const nlohmann::json library = nlohmann::json::parse(text);
        for (const auto& [key, value] : library.items()) {
            const JsonNode* member = doc.Root().Find(key);
            ASSERT_NE(member, nullptr) << key;
            if (value.is_number_integer()) {
                long long n = 0;
                ASSERT_TRUE(member->GetInteger(n));
                EXPECT_EQ(n, value.get<long long>()) << key;
            }
        }
        EXPECT_EQ(doc.Root().Find("missing"), nullptr);
    }
    const JsonDocument doc = Parsed(R"({"x":{"y":[10,{"z":"deep"}]}})");
    EXPECT_EQ(*doc.Root().Find("x")->Find("y")->At(1).Find("z")->GetString(), "deep");
    // A hint that points at the right member is taken; a wrong one costs only a search.
    size_t hint = 5;
    // The object's single member sits at index 0, so the hint 5 is wrong; after the search it is
    // 1, one past the match.
    EXPECT_NE(doc.Root().Find("x", &hint), nullptr);
    EXPECT_EQ(hint, 1u);
}

TEST(JsonDocument, NumbersReadAsTheirTypesAsk) {
    // Whole numbers count as integers however they are spelt, so 1e3 is 1000. One above the
    // largest long long is no integer but still a float. A number too small for a float reads as
    // 0, while one too large, such as 3.5e38, is refused.
    const struct {
        const char* text;
        bool isInteger;
        long long integer;
        bool isFloat;
        float value;
    } cases[] = {
        {"42", true, 42, true, 42.0f},
        {"-7", true, -7, true, -7.0f},
        {"4.0", true, 4, true, 4.0f},
        {"1e3", true, 1000, true, 1000.0f},
        {"2.5", false, 0, true, 2.5f},
        {"9223372036854775807", true, 9223372036854775807LL, true, 9.223372e18f},
        {"9223372036854775808", false, 0, true, 9.223372e18f},
        {"1e-50", false, 0, true, 0.0f},
        {"1e-45", false, 0, true, 1e-45f},
        {"3.4028235e38", false, 0, true, 3.4028235e38f},
        {"3.5e38", false, 0, false, 0},
        {"1e400", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        const JsonDocument doc = Parsed(c.text);
        long long n = 0;
        float f = 0;
        EXPECT_EQ(doc.Root().GetInteger(n), c.isInteger) << c.text;
        if (c.isInteger) {
            EXPECT_EQ(n, c.integer) << c.text;
        }
        EXPECT_EQ(doc.Root().GetFloat(f), c.isFloat) << c.text;
        if (c.isFloat) {
            EXPECT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(c.value)) << c.text;
        }
        EXPECT_EQ(doc.Root().NumberText(), c.text);
    }
}

TEST(JsonDocument, DeepNestingIsAnErrorNotACrash) {
    const std::string ok = std::string(JsonDocument::MaxDepth, '[') + std::string(JsonDocument::MaxDepth, ']');
    Parsed(ok);
    const std::string deep(100000, '[');
    JsonDocument doc;
    std::string error;
    size_t offset = 0;
    EXPECT_FALSE(doc.Parse(deep, error, offset));
    // Every bracket takes one byte and offsets start at 0, so the first bracket beyond the limit
    // is at offset MaxDepth.
    EXPECT_EQ(offset, JsonDocument::MaxDepth);
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
}

TEST(JsonDocument, SurvivesBeingMovedAndConvertsLibraryTrees) {
    JsonDocument moved = Parsed(R"({"k":"v"})");  // a text short enough to sit inside a string object
    // Moving a string that short copies its characters to a new address, so nodes still pointing
    // at the old one would fail the lookup.
    JsonDocument other = std::move(moved);
    EXPECT_EQ(*other.Root().Find("k")->GetString(), "v");

    const nlohmann::json tree = {{"i", 5}, {"f", 0.1}, {"s", "t\xC3\xB6"}, {"l", {1, 2}}, {"n", nullptr}};
    const JsonDocument converted = JsonDocument::FromValue(tree);
    long long i = 0;
    float f = 0;
    ASSERT_TRUE(converted.Root().Find("i")->GetInteger(i));
    EXPECT_EQ(i, 5);
    ASSERT_TRUE(converted.Root().Find("f")->GetFloat(f));
    // The tree holds 0.1 as a double; the getter gives the float nearest to it.
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(*converted.Root().Find("s")->GetString(), "t\xC3\xB6");
    EXPECT_EQ(converted.Root().Find("l")->Size(), 2u);
    EXPECT_TRUE(converted.Root().Find("n")->IsNull());
}
