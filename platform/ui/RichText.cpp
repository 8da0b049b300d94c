/*
 * Splits marked-up text into styled spans in one pass from left to right. ParseRichText gives
 * plain runs to Parser::Text and the content of each bracket pair to Parser::Tag, which either
 * changes the open Style, adds a sprite span or refuses. After a refusal only the opening bracket
 * becomes text and the scan goes on behind it. A span records the style in force when it was made,
 * and the Resolve methods later combine it with the label's own colour and size. Utf16Length works
 * on its own and knows nothing of the markup.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace eng::ui {

namespace {

// The style in force at the current point of the parse. Colours, sizes and strikes are stacks, so
// closing one brings back the one around it. Bold needs only a depth, since nested bolds are all
// alike, and alpha is a single value because no closing tag exists for it.
struct Style {
    std::vector<Color> colors;
    std::vector<RichSize> sizes;
    // An empty entry is a strike without a colour of its own. It still takes a place on the stack,
    // so inside a coloured strike it goes back to the text's colour.
    std::vector<std::optional<Color>> strikes;
    int boldDepth = 0;
    std::optional<float> alpha;

    void ApplyTo(RichSpan& span) const {
        // A sprite keeps the colour from its own attribute, or none; the enclosing text colour
        // must not reach it.
        if (!span.isSprite && !colors.empty()) span.color = colors.back();
        span.alpha = alpha;
        if (!sizes.empty()) span.size = sizes.back();
        span.bold = boldDepth > 0;
        span.strike = !strikes.empty();
        if (!strikes.empty()) span.strikeColor = strikes.back();
    }
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The key is a lower-cased copy, but the value is a view into the parsed text, which must outlive
// it.
struct Attribute {
    std::string key;
    std::string_view value;
};

// name[=value]( key=value)* ; values bare (up to the next space) or quoted.
struct TagParts {
    std::string name;
    bool hasValue = false;
    std::string_view value;
    std::vector<Attribute> attributes;

    const Attribute* Find(std::string_view key) const {
        for (auto& a : attributes)
            if (a.key == key) return &a;
        return nullptr;
    }
};

bool ReadWord(std::string_view s, size_t& pos, std::string& out) {
    const size_t start = pos;
    while (pos < s.size() && IsLetter(s[pos])) out.push_back(Lower(s[pos++]));
    return pos > start;
}

// Leaves pos just behind the value, past the closing quote if there is one. An empty value fails
// whether bare or quoted, as does a quote that is never closed.
bool ReadValue(std::string_view s, size_t& pos, std::string_view& out) {
    if (pos >= s.size()) return false;
    if (s[pos] == '"' || s[pos] == '\'') {
        const size_t close = s.find(s[pos], pos + 1);
        if (close == std::string_view::npos) return false;
        out = s.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return !out.empty();
    }
    const size_t start = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    out = s.substr(start, pos - start);
    return !out.empty();
}

// Succeeds only if the whole content fits the grammar. Spaces at the end are accepted, spaces
// around the equals sign are not. "sprite index=0 color=#EAEAEA" gives the name "sprite", no value
// and two attributes.
bool SplitTag(std::string_view s, TagParts& tag) {
    size_t pos = 0;
    if (!ReadWord(s, pos, tag.name)) return false;
    if (pos < s.size() && s[pos] == '=') {
        ++pos;
        tag.hasValue = true;
        if (!ReadValue(s, pos, tag.value)) return false;
    }
    while (pos < s.size()) {
        // Catches characters stuck to a closing quote, and any name that runs on into something
        // other than a letter, such as "b2".
        if (s[pos] != ' ') return false;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (pos == s.size()) break;
        Attribute a;
        if (!ReadWord(s, pos, a.key)) return false;
        if (pos >= s.size() || s[pos] != '=') return false;
        ++pos;
        if (!ReadValue(s, pos, a.value)) return false;
        // Refusing a repeated key here lets Strike and Sprite take each attribute they meet
        // without checking for a second one.
        if (tag.Find(a.key)) return false;
        tag.attributes.push_back(std::move(a));
    }
    return true;
}

bool ParseColor(std::string_view v, Color& out) { return Color::FromHex(v.data(), v.size(), out); }

// Takes exactly a hash sign and two hex digits: "#80" is 128 / 255, about 0.502. Comparing end
// refuses "#8g", where from_chars stops after one digit and reports no error.
bool ParseAlpha(std::string_view v, float& out) {
    if (v.size() != 3 || v[0] != '#') return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 3, value, 16);
    if (ec != std::errc() || end != v.data() + 3) return false;
    out = static_cast<float>(value) / 255.0f;
    return true;
}

bool ParseNonNegative(std::string_view v, float& out) {
    // from_chars would also accept a minus sign, "inf" and "nan"; checking the first character
    // keeps them out.
    if (v.empty() || !((v[0] >= '0' && v[0] <= '9') || v[0] == '.')) return false;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::fixed);
    // The fixed format takes no exponent, so "1e3" stops at the "e" and fails because characters
    // are left over.
    return ec == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

// "150%" gives Percent with 150 and "24" gives Absolute with 24. A lone "%" leaves an empty number
// and fails.
bool ParseSize(std::string_view v, RichSize& out) {
    out.unit = RichSize::Unit::Absolute;
    if (!v.empty() && v.back() == '%') {
        out.unit = RichSize::Unit::Percent;
        v.remove_suffix(1);
    }
    return ParseNonNegative(v, out.value);
}

// Digits only, so a sign is refused; a number too large for int comes back as an error from
// from_chars and fails too.
bool ParseIndex(std::string_view v, int& out) {
    if (v.empty() || v[0] < '0' || v[0] > '9') return false;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

// Gathers the spans while tracking the open style. Each tag is checked in full before the style or
// the spans change, so a refused tag leaves no trace and can be shown as text.
class Parser {
public:
    std::vector<RichSpan> spans;

    void Text(std::string_view piece) {
        if (piece.empty()) return;
        RichSpan span;
        style.ApplyTo(span);
        // Joining equal neighbours keeps a run whole when a refused tag is fed in piecemeal, or
        // when a pair of tags opens and closes with nothing between.
        if (!spans.empty() && !spans.back().isSprite && spans.back().SameStyle(span)) {
            spans.back().text.append(piece);
            return;
        }
        span.text.assign(piece);
        spans.push_back(std::move(span));
    }

    // False when the content is not a tag this markup knows; the caller then shows it as text.
    bool Tag(std::string_view content) {
        if (content.empty()) return false;
        if (content[0] == '/') return Close(content.substr(1));
        TagParts tag;
        if (!SplitTag(content, tag)) return false;
        if (tag.name == "color") {
            Color c;
            if (!tag.hasValue || !tag.attributes.empty() || !ParseColor(tag.value, c)) return false;
            style.colors.push_back(c);
            return true;
        }
        if (tag.name == "alpha") {
            float a = 1.0f;
            if (!tag.hasValue || !tag.attributes.empty() || !ParseAlpha(tag.value, a)) return false;
            // Overwrites the earlier alpha instead of stacking. Close does not know the name, so a
            // closing alpha tag is shown as text.
            style.alpha = a;
            return true;
        }
        if (tag.name == "size") {
            RichSize size;
            if (!tag.hasValue || !tag.attributes.empty() || !ParseSize(tag.value, size)) return false;
            style.sizes.push_back(size);
            return true;
        }
        if (tag.name == "b") {
            if (tag.hasValue || !tag.attributes.empty()) return false;
            ++style.boldDepth;
            return true;
        }
        if (tag.name == "s") return Strike(tag);
        if (tag.name == "sprite") return Sprite(tag);
        return false;
    }

private:
    Style style;

    // Pops only the stack of the named tag, so tags may close in an order other than the one they
    // opened in. The name must match exactly: a space after it makes the tag literal text.
    bool Close(std::string_view name) {
        std::string lower;
        for (char c : name) lower.push_back(Lower(c));
        if (lower == "color") {
            if (!style.colors.empty()) style.colors.pop_back();
        } else if (lower == "size") {
            if (!style.sizes.empty()) style.sizes.pop_back();
        } else if (lower == "b") {
            if (style.boldDepth > 0) --style.boldDepth;
        } else if (lower == "s") {
            if (!style.strikes.empty()) style.strikes.pop_back();
        } else {
            return false;
        }
        return true;
    }

    bool Strike(const TagParts& tag) {
        if (tag.hasValue) return false;
        std::optional<Color> colour;
        for (auto& a : tag.attributes) {
            Color c;
            if (a.key != "color" || !ParseColor(a.value, c)) return false;
            colour = c;
        }
        style.strikes.push_back(colour);
        return true;
    }

    // The index may come from the tag's value or from the index attribute, but not from both, and
    // a sprite without one is refused.
    bool Sprite(const TagParts& tag) {
        RichSpan span;
        span.isSprite = true;
        bool haveIndex = false;
        if (tag.hasValue) {
            if (!ParseIndex(tag.value, span.spriteIndex)) return false;
            haveIndex = true;
        }
        for (auto& a : tag.attributes) {
            if (a.key == "index") {
                if (haveIndex || !ParseIndex(a.value, span.spriteIndex)) return false;
                haveIndex = true;
            } else if (a.key == "color") {
                Color c;
                if (!ParseColor(a.value, c)) return false;
                span.color = c;
            } else {
                return false;
            }
        }
        if (!haveIndex) return false;
        style.ApplyTo(span);
        spans.push_back(std::move(span));
        return true;
    }
};

}  // namespace

Color RichSpan::ResolveColor(const Color& labelColor) const {
    // The label's colour is the fallback for text only; a sprite without a colour falls back to
    // white.
    Color c = color.value_or(isSprite ? Color::White() : labelColor);
    // Replaces the alpha and does not multiply it: a colour whose own alpha is 0.5 under an alpha
    // of 1 is drawn opaque.
    if (alpha) c.a = *alpha;
    return c;
}

Color RichSpan::ResolveStrikeColor(const Color& labelColor) const {
    if (!strikeColor) return ResolveColor(labelColor);
    Color c = *strikeColor;
    if (alpha) c.a = *alpha;
    return c;
}

float RichSpan::ResolveSize(float labelSize) const {
    if (!size) return labelSize;
    // Percent refers to the label's size, not to the enclosing size tag: for a label of 30, 50%
    // inside 200% gives 15.
    return size->unit == RichSize::Unit::Percent ? labelSize * size->value / 100.0f : size->value;
}

// Leaves out the text and the sprite index, which are content and not style.
bool RichSpan::SameStyle(const RichSpan& o) const {
    return isSprite == o.isSprite && color == o.color && alpha == o.alpha && size == o.size && bold == o.bold &&
           strike == o.strike && strikeColor == o.strikeColor;
}

std::vector<RichSpan> ParseRichText(std::string_view text) {
    Parser parser;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            const size_t next = text.find('<', i);
            const size_t end = next == std::string_view::npos ? text.size() : next;
            parser.Text(text.substr(i, end - i));
            i = end;
            continue;
        }
        // A second '<' before the '>' means this one opens no tag; scanning only to the next '<'
        // keeps the whole parse linear.
        const size_t close = text.find_first_of("<>", i + 1);
        // The first closing bracket ends the tag even inside quotes, so a quoted value cannot
        // contain one.
        if (close != std::string_view::npos && text[close] == '>' && parser.Tag(text.substr(i + 1, close - i - 1))) {
            i = close + 1;
            continue;
        }
        // Only the bracket itself is taken as text, so a real tag later in the refused stretch is
        // still found.
        parser.Text(text.substr(i, 1));
        ++i;
    }
    // A member is not moved on return by itself; without std::move the whole vector would be
    // copied.
    return std::move(parser.spans);
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& span : ParseRichText(text))
        if (!span.isSprite) out += span.text;
    return out;
}

// Follows the well-formed UTF-8 ranges byte by byte. The bytes E2 82 41 count 2: the cut-off
// sequence E2 82 is one unit and the letter another.
std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char b = byte(i);
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
        if (b < 0x80) {
            ++units;
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
        } else {
            ++units;  // a stray continuation byte or a byte no UTF-8 uses
            ++i;
            continue;
        }
        std::size_t k = i + 1;
        int got = 0;
        while (got < need && k < s.size()) {
            const unsigned char c = byte(k);
            // Only the second byte has a narrowed range; later ones may be any continuation byte.
            const bool ok = got == 0 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!ok) break;
            ++got;
            ++k;
        }
        // A complete four-byte sequence needs a surrogate pair; a complete shorter one, or a
        // broken one of any length, counts one.
        units += (got == need && need == 3) ? 2 : 1;
        // The byte that broke a sequence is not consumed, so it is read again as a possible start.
        i = k;
    }
    return units;
}

}  // namespace eng::ui
