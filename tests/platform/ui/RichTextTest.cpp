/*
 * Checks ParseRichText, StripRichText and Utf16Length by passing short literals and comparing
 * spans, visible text or unit counts. The span tests look at two layers: what a span stores, where
 * colour, size and alpha may be unset, and what its Resolve calls return once a fallback is
 * supplied. Table-driven tests stream the input into each assertion, so a failure names its row.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>

namespace eng::ui {
namespace {

// EXPECT_TRUE does not end the test, so a literal that fails to parse is reported with its text
// and the caller still receives a colour.
Color Hex(const char* hex) {
    Color c;
    EXPECT_TRUE(Color::FromHex(hex, std::char_traits<char>::length(hex), c)) << hex;
    return c;
}

// Every field but the text keeps its default, so comparing a parsed span with this one also proves
// that no style was set on it.
RichSpan TextSpan(std::string text) {
    RichSpan s;
    s.text = std::move(text);
    return s;
}

TEST(RichText, PlainTextIsOneSpan) {
    auto spans = ParseRichText("Hello, world");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0], TextSpan("Hello, world"));
    EXPECT_TRUE(ParseRichText("").empty());
}

// The sprite and the text each carry the colour, the sprite from its own attribute and the text
// from the open color tag. The space after the sprite tag belongs to the text.
TEST(RichText, CashPriceWithSprite) {
    auto spans = ParseRichText("<color=#EAEAEA><sprite index=0 color=#EAEAEA> 12,500");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[0].isSprite);
    EXPECT_EQ(spans[0].spriteIndex, 0);
    EXPECT_EQ(spans[0].color, Hex("#EAEAEA"));
    EXPECT_TRUE(spans[0].text.empty());
    EXPECT_FALSE(spans[1].isSprite);
    EXPECT_EQ(spans[1].text, " 12,500");
    EXPECT_EQ(spans[1].color, Hex("#EAEAEA"));
}

// The alpha tag comes after " 900 " has ended, so only the struck text fades: 0x33 is 51, and 51 /
// 255 = 0.2. The strike line keeps its own black but takes the same alpha.
TEST(RichText, PromotionPriceStruckThroughAndFaded) {
    auto spans =
        ParseRichText("<color=#FFFF58><sprite index=1 color=#FFFF58> 900 <s color=#000000><alpha=#33>1,200</s>");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].spriteIndex, 1);
    EXPECT_EQ(spans[0].color, Hex("#FFFF58"));
    EXPECT_EQ(spans[1].text, " 900 ");
    EXPECT_FALSE(spans[1].strike);
    EXPECT_FALSE(spans[1].alpha.has_value());
    EXPECT_EQ(spans[2].text, "1,200");
    EXPECT_TRUE(spans[2].strike);
    EXPECT_EQ(spans[2].strikeColor, Hex("#000000"));
    EXPECT_EQ(spans[2].color, Hex("#FFFF58"));
    ASSERT_TRUE(spans[2].alpha.has_value());
    EXPECT_FLOAT_EQ(*spans[2].alpha, 0x33 / 255.0f);
    const Color drawn = spans[2].ResolveColor(Color::White());
    EXPECT_FLOAT_EQ(drawn.r, 1.0f);
    EXPECT_FLOAT_EQ(drawn.a, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(spans[2].ResolveStrikeColor(Color::White()).a, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(spans[2].ResolveStrikeColor(Color::White()).r, 0.0f);
}

// A percent size resolves against the base passed to ResolveSize, not against the enclosing size
// tag: 90% of 30 is 27, where 90% of the outer 21 would be 18.9. A span with no size returns the
// base itself.
TEST(RichText, SizesAbsoluteAndPercent) {
    auto spans = ParseRichText("<size=21><b>134</b> hp <size=90%>small</size></size>plain");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].text, "134");
    EXPECT_TRUE(spans[0].bold);
    EXPECT_EQ(spans[0].size, (RichSize{RichSize::Unit::Absolute, 21.0f}));
    EXPECT_EQ(spans[1].text, " hp ");
    EXPECT_FALSE(spans[1].bold);
    EXPECT_EQ(spans[2].text, "small");
    EXPECT_EQ(spans[2].size, (RichSize{RichSize::Unit::Percent, 90.0f}));
    EXPECT_FLOAT_EQ(spans[2].ResolveSize(30.0f), 27.0f);
    EXPECT_FLOAT_EQ(spans[0].ResolveSize(30.0f), 21.0f);
    EXPECT_EQ(spans[3].text, "plain");
    EXPECT_FALSE(spans[3].size.has_value());
    EXPECT_FLOAT_EQ(spans[3].ResolveSize(30.0f), 30.0f);
}

// Closing a color tag goes back one level: c is red again after the green run, and d has no colour
// and takes the fallback. The last two digits of an eight-digit colour are its alpha, here 128 /
// 255.
TEST(RichText, NestedColoursRestoreTheOuterOne) {
    auto spans = ParseRichText("<color=#FF0000>a<color=#00FF0080>b</color>c</color>d");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].color, Hex("#FF0000"));
    EXPECT_EQ(spans[1].color, Hex("#00FF0080"));
    EXPECT_FLOAT_EQ(spans[1].ResolveColor(Color::White()).a, 0x80 / 255.0f);
    EXPECT_EQ(spans[2].color, Hex("#FF0000"));
    EXPECT_EQ(spans[2].text, "c");
    EXPECT_FALSE(spans[3].color.has_value());
    EXPECT_EQ(spans[3].ResolveColor(Color::Grey()), Color::Grey());
}

TEST(RichText, SpriteForms) {
    struct Case {
        const char* text;
        int index;
        bool tinted;
    };
    // Accepted spellings are the short form, the index attribute, either letter case and quoted
    // values. Letter case in the hex digits does not change the colour.
    const Case cases[] = {
        {"<sprite=2>", 2, false},
        {"<sprite index=2>", 2, false},
        {"<sprite index=12 color=#45A9FF>", 12, true},
        {"<SPRITE Index=3 COLOR=#45a9ff>", 3, true},
        {"<sprite index=\"4\" color=\"#45A9FF\">", 4, true},
    };
    for (const auto& c : cases) {
        auto spans = ParseRichText(c.text);
        ASSERT_EQ(spans.size(), 1u) << c.text;
        EXPECT_TRUE(spans[0].isSprite) << c.text;
        EXPECT_EQ(spans[0].spriteIndex, c.index) << c.text;
        EXPECT_EQ(spans[0].color.has_value(), c.tinted) << c.text;
        if (c.tinted) {
            EXPECT_EQ(*spans[0].color, Hex("#45A9FF")) << c.text;
        }
    }
    // <color> does not tint a sprite; size and alpha do apply to it.
    auto spans = ParseRichText("<color=#FF0000><size=24><alpha=#80><sprite index=2> 3 / 5");
    ASSERT_EQ(spans.size(), 2u);
    // With no colour of its own the sprite resolves to white even though the fallback passed is
    // black, and the alpha tag still gives it 128 / 255.
    EXPECT_FALSE(spans[0].color.has_value());
    EXPECT_EQ(spans[0].ResolveColor(Color::Black()), (Color{1, 1, 1, 0x80 / 255.0f}));
    EXPECT_EQ(spans[0].size, (RichSize{RichSize::Unit::Absolute, 24.0f}));
    EXPECT_EQ(spans[1].color, Hex("#FF0000"));
}

// Two equal sprites remain two spans, since merging them would lose one picture. Text on both
// sides of tags that leave the style unchanged is joined into one span.
TEST(RichText, AdjacentSpritesStayApartAndTextMerges) {
    auto spans = ParseRichText("<sprite=0><sprite=0>x<b></b>y</b>z");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_TRUE(spans[0].isSprite);
    EXPECT_TRUE(spans[1].isSprite);
    EXPECT_EQ(spans[2].text, "xyz");  // an empty bold run and a stray close change nothing
}

TEST(RichText, StrikeWithoutColourUsesTheTextColour) {
    auto spans = ParseRichText("<color=#FF0000><s>gone</s></color>");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0].strike);
    EXPECT_FALSE(spans[0].strikeColor.has_value());
    EXPECT_EQ(spans[0].ResolveStrikeColor(Color::White()), Hex("#FF0000"));
}

TEST(RichText, BrokenAndUnknownTagsShowAsText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A rejected tag is shown character for character, so text and shown are equal in all rows but
    // two. In "<<b>x</b>" only the first '<' is literal, and in the last row a valid tag is
    // removed in front of multi-byte text.
    const Case cases[] = {
        {"<i>x</i>", "<i>x</i>"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=#FF00>x", "<color=#FF00>x"},
        {"<color>x", "<color>x"},
        {"<color=#FF0000 x", "<color=#FF0000 x"},
        {"a < b", "a < b"},
        {"1 <2> 3", "1 <2> 3"},
        {"<>", "<>"},
        {"<", "<"},
        {">", ">"},
        {"<<b>x</b>", "<x"},
        {"<size=>x", "<size=>x"},
        {"<size=-4>x", "<size=-4>x"},
        {"<size=abc%>x", "<size=abc%>x"},
        {"<alpha=#1>x", "<alpha=#1>x"},
        {"<alpha=#ZZ>x", "<alpha=#ZZ>x"},
        {"<sprite>x", "<sprite>x"},
        {"<sprite=-1>x", "<sprite=-1>x"},
        {"<sprite index=1 index=2>", "<sprite index=1 index=2>"},
        {"<sprite=1 index=2>", "<sprite=1 index=2>"},
        {"<sprite index=1 name=coin>", "<sprite index=1 name=coin>"},
        {"<sprite index=\"1>", "<sprite index=\"1>"},
        {"<b=1>x", "<b=1>x"},
        {"<s=1>x", "<s=1>x"},
        {"</i>", "</i>"},
        {"</>", "</>"},
        {"<color=#FF0000>\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.text), c.shown) << c.text;
}

// The unknown tag neither splits the run nor ends the bold, so everything stays in one span.
TEST(RichText, BrokenTagKeepsTheStyleAroundIt) {
    auto spans = ParseRichText("<b>bold <u>still</u> bold</b>");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0].bold);
    EXPECT_EQ(spans[0].text, "bold <u>still</u> bold");
}

TEST(RichText, UnclosedTagsRunToTheEnd) {
    auto spans = ParseRichText("<b><color=#FF0000>a");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0].bold);
    EXPECT_EQ(spans[0].color, Hex("#FF0000"));
}

// The newline and the space in front of the number survive, because only tags and sprites are
// dropped.
TEST(RichText, StripKeepsTextDropsTagsAndSprites) {
    EXPECT_EQ(StripRichText("BUY THIS VEHICLE FOR\n<size=24><sprite index=0 color=#EAEAEA><color=#EAEAEA> 45,000"),
              "BUY THIS VEHICLE FOR\n 45,000");
    EXPECT_EQ(StripRichText("<size=24><color=#45A9FF>3 BLUEPRINTS"), "3 BLUEPRINTS");
}

TEST(RichText, SurvivesHostileInput) {
    std::string text;
    // The pieces repeat as "<", "</color>", "<b", so each "<b" runs into another '<' before it is
    // closed. The check asks only that parsing finishes and some text remains.
    for (int i = 0; i < 20000; ++i) text += (i % 3 == 0) ? "<" : (i % 3 == 1 ? "</color>" : "<b");
    const auto spans = ParseRichText(text);
    std::size_t shown = 0;
    for (auto& s : spans) shown += s.text.size();
    EXPECT_GT(shown, 0u);
    std::string deep;
    // Thirty thousand tags are open when the x arrives, so nesting depth must not limit the
    // parser. No text stands between them, which leaves one span.
    for (int i = 0; i < 10000; ++i) deep += "<color=#112233><size=50%><s>";
    deep += "x";
    const auto nested = ParseRichText(deep);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].text, "x");
}

// The units field counts UTF-16 code units, which differs from both the byte count and the
// character count of the text.
struct Utf16Case {
    const char* text;
    std::size_t units;
};

TEST(RichText, Utf16Length) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // without the break, the 5 after \xAC would become part of the escape. Broken UTF-8 still
    // counts, with a cut-off sequence as one unit and each byte of a forbidden one as a unit of
    // its own.
    const Utf16Case cases[] = {
        {"", 0},
        {"abcdef", 6},
        {"\xC3\xA9t\xC3\xA9", 3},              // été
        {"\xE2\x82\xAC" "5", 2},                // €5
        {"\xF0\x9F\x9A\x9A", 2},                // one character beyond U+FFFF: a surrogate pair
        {"Gr\xC3\xBC\xC3\x9F" "e!", 6},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},        // two CJK characters: 6 bytes, 2 units
        {"\x80", 1},                            // stray continuation byte
        {"\xC0\xAF", 2},                        // overlong: two bad bytes
        {"\xE2\x82", 1},                        // truncated: one replacement
        {"\xE2\x82x", 2},
        {"\xED\xA0\x80", 3},                    // an encoded surrogate is three bad bytes
        {"\xF4\x90\x80\x80", 4},                // beyond U+10FFFF
        {"\xF0\x9F\x9A", 1},
        {"\xFF", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
    // Six characters is the nickname minimum: a five-letter name with an emoji reaches it.
    EXPECT_EQ(Utf16Length("Truck\xF0\x9F\x9A\x9A"), 7u);
    // The explicit length keeps the view from stopping at the embedded zero, which counts as one
    // unit.
    EXPECT_EQ(Utf16Length(std::string_view("a\0b", 3)), 3u);
}

}  // namespace
}  // namespace eng::ui
