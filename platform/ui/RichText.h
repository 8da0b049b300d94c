#pragma once
// Rich text of labels: the markup is parsed into spans of one style each, which the label lays out
// and draws.
//
//   auto spans = ParseRichText("<color=#EAEAEA><sprite index=0 color=#EAEAEA> 12,500");
//   // spans[0]: sprite 0 tinted #EAEAEA; spans[1]: text " 12,500" in #EAEAEA
//   StripRichText("<b>BUY</b> now") == "BUY now"
//
// Tags (names and hex digits in any case; a value may be quoted, <color="#FF0000">):
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>   text colour (nested ones stack)
//   <alpha=#AA>                                      alpha of what follows, until the next <alpha>
//   <size=N> <size=N%> ... </size>                  absolute size in points, or percent of the label's
//   <b> ... </b>                                     bold
//   <s> <s color=#RRGGBB> ... </s>                   strikethrough, optionally in its own colour
//   <sprite=N> <sprite index=N> <sprite index=N color=#RRGGBB>   inline sprite N of the label's set
//
// Anything else that looks like a tag (an unknown name, a bad value, an unknown attribute, a '<'
// without its '>') is shown as the literal characters it is made of. A well-formed closing tag
// with nothing open to close is dropped: a stray "</b>" on screen helps no one.
//
// Sprites draw untinted (white) unless they have a color; <color> does not tint them. Sprites take
// the size and alpha in effect. Text stays UTF-8; spans never split a UTF-8 sequence, because tags
// only start at '<'.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng::ui {

struct RichSize {
    enum class Unit { Absolute, Percent };
    Unit unit = Unit::Absolute;
    float value = 0.0f;
    bool operator==(const RichSize&) const = default;
};

struct RichSpan {
    bool isSprite = false;
    std::string text;              // UTF-8; empty for a sprite
    int spriteIndex = -1;          // sprites only
    std::optional<Color> color;    // text: the innermost <color>; sprite: its own color
    std::optional<float> alpha;    // 0..1, from <alpha=#AA>
    std::optional<RichSize> size;  // the innermost <size>
    bool bold = false;
    bool strike = false;
    std::optional<Color> strikeColor;  // the innermost <s>'s colour, when it has one

    // The colour to draw with, given the label's colour: <alpha> replaces the alpha.
    Color ResolveColor(const Color& labelColor) const;
    // The line colour of a strikethrough: its own colour, or the text's.
    Color ResolveStrikeColor(const Color& labelColor) const;
    // The size in points, given the label's size.
    float ResolveSize(float labelSize) const;

    bool SameStyle(const RichSpan& o) const;
    bool operator==(const RichSpan&) const = default;
};

std::vector<RichSpan> ParseRichText(std::string_view text);

// The text a player reads: tags removed (sprites too), literal tag-like text kept.
std::string StripRichText(std::string_view text);

// Length in UTF-16 code units: 1 per character, 2 for one beyond U+FFFF. A malformed sequence
// counts as one replacement character per maximal bad subpart, as a UTF-16 conversion would make.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace eng::ui
