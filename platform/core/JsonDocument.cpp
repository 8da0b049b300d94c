/*
 * Turns JSON text, or a tree of the JSON library, into one flat array of nodes whose keys and
 * texts are views into storage the document owns. A recursive parser pushes each finished value on
 * a scratch stack; a closing container moves its children to the array and takes their place on
 * the stack, so the root is placed last. Numbers are only checked for syntax while parsing and are
 * converted when a getter asks for them. A syntax error is thrown from any depth and caught in
 * Parse, which then leaves a single null node.
 */
#include "platform/core/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace eng {

// ---- nodes --------------------------------------------------------------------------------------

bool JsonNode::GetBool(bool& out) const {
    if (kind_ != Kind::Bool) return false;
    out = bool_;
    return true;
}

// from_chars reports values beyond the range, and with some libraries subnormal ones, without a
// result; the C parsers still round those correctly (to infinity when too large).
bool JsonNode::GetDouble(double& out) const {
    if (kind_ != Kind::Number) return false;
    double d = 0;
    const auto r = std::from_chars(text_.data(), text_.data() + text_.size(), d);
    // The view has no terminating zero, so strtod needs a std::string copy. Only out-of-range
    // values pay for it.
    if (r.ec == std::errc::result_out_of_range) d = std::strtod(std::string(text_).c_str(), nullptr);
    else if (r.ec != std::errc()) return false;
    // Too large fails, too small does not: 1e400 becomes infinity and returns false with out
    // untouched, while 1e-400 rounds to 0 and is accepted.
    if (std::isinf(d)) return false;
    out = d;
    return true;
}

bool JsonNode::GetFloat(float& out) const {
    if (kind_ != Kind::Number) return false;
    float f = 0;
    // Parsed straight to float, since going through double would round twice and could give a
    // neighbouring float. The limit is the float range, so 1e39 fails here though GetDouble
    // accepts it.
    const auto r = std::from_chars(text_.data(), text_.data() + text_.size(), f);
    if (r.ec == std::errc::result_out_of_range) f = std::strtof(std::string(text_).c_str(), nullptr);
    else if (r.ec != std::errc()) return false;
    if (std::isinf(f)) return false;
    out = f;
    return true;
}

bool JsonNode::GetInteger(long long& out) const {
    if (kind_ != Kind::Number) return false;
    // Digits without a fraction or exponent are read exactly; through a double, values above 2^53
    // could lose their last digits. An integer beyond the long long range fails instead of being
    // clamped.
    if (integral_) {
        long long n = 0;
        const auto r = std::from_chars(text_.data(), text_.data() + text_.size(), n);
        if (r.ec != std::errc()) return false;
        out = n;
        return true;
    }
    // Other spellings count when their value is whole: 1e3 gives 1000 and 2.0 gives 2, but 2.5
    // fails. The range test must come before the cast, which is undefined for a double that does
    // not fit.
    double d = 0;
    // 2^63 is the first double past the long long range.
    if (!GetDouble(d) || d != std::floor(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
    out = static_cast<long long>(d);
    return true;
}

// Looks a member up by key, giving null for a missing key or a node that is not an object. With a
// hint, a caller that reads members in their written order finds each at the first comparison:
// from 0, finding the first member sets the hint to 1, where the second is tried next. A wrong
// hint only costs the full scan, and a failed look-up leaves it unchanged.
const JsonNode* JsonNode::Find(std::string_view key, size_t* hint) const {
    if (kind_ != Kind::Object) return nullptr;
    // The offset counts from this node's own place in the array, so a container node copied
    // elsewhere cannot reach its children.
    const JsonNode* members = this + offset_;
    if (hint && *hint < count_) {
        const JsonNode& guess = members[*hint];
        if (!guess.shadowed_ && guess.key_ == key) {
            ++*hint;
            return &guess;
        }
    }
    for (uint32_t i = 0; i < count_; ++i) {
        if (members[i].key_ == key && !members[i].shadowed_) {
            if (hint) *hint = i + 1;
            return &members[i];
        }
    }
    return nullptr;
}

std::string JsonNode::Describe() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Number: return "number " + std::string(text_);
        case Kind::String: return "text";
        case Kind::Array: return "list";
        case Kind::Object: return "object";
    }
    return "value";
}

// ---- building -----------------------------------------------------------------------------------

namespace {

// Thrown by the parser and caught in Parse, so the recursive methods need no error results. The
// offset counts bytes from the start of the source, a leading byte order mark included.
struct Failure {
    size_t offset;
    std::string message;
};

// Printable ASCII is shown in quotes and anything else in hex, so a newline reads as byte 0x0a and
// messages stay on one line.
std::string DescribeByte(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    static const char* hex = "0123456789abcdef";
    return std::string("byte 0x") + hex[c >> 4] + hex[c & 0xF];
}

}  // namespace

// Nodes are built children first: a container's children wait on a scratch stack until it closes,
// then move together to the end of the final array, and the container points back at them.
struct JsonParser {
    JsonDocument& doc;
    // Finished values whose container is still open. Each open container remembers the stack size
    // at its start, and everything above that mark belongs to it.
    std::vector<JsonNode> scratch;
    const char* begin = nullptr;
    const char* p = nullptr;
    const char* end = nullptr;

    explicit JsonParser(JsonDocument& d) : doc(d) {}

    [[noreturn]] void Fail(const char* at, std::string message) {
        throw Failure{static_cast<size_t>(at - begin), std::move(message)};
    }
    [[noreturn]] void Unexpected() {
        if (p >= end) Fail(p, "unexpected end of text");
        Fail(p, "unexpected " + DescribeByte(static_cast<unsigned char>(*p)));
    }

    // Moves scratch[from..] into the final array and gives the index of the first.
    size_t Flush(size_t from) {
        // For an empty container this is merely the current end of the array; its count of 0 keeps
        // the index from being used.
        const size_t first = doc.nodes.size();
        for (size_t i = from; i < scratch.size(); ++i) Place(scratch[i]);
        scratch.resize(from);
        return first;
    }
    void Place(JsonNode node) {
        // Turns the absolute index into a distance from the node's final place, which stays right
        // when the array reallocates. For [[1,2],3] the numbers 1 and 2 land at 0 and 1, the inner
        // list at 2 with offset 0 - 2 = -2, the 3 at index 3, and the outer list at 4 with offset
        // 2 - 4 = -2.
        const auto at = static_cast<int64_t>(doc.nodes.size());
        // While on the scratch stack a container's offset_ holds its children's absolute index.
        if (node.kind_ == JsonNode::Kind::Array || node.kind_ == JsonNode::Kind::Object) node.offset_ -= at;
        doc.nodes.push_back(node);
    }
    void CloseContainer(JsonNode::Kind kind, size_t from, std::string_view key) {
        JsonNode node;
        node.kind_ = kind;
        node.key_ = key;
        // The count and the duplicate marks must be settled before Flush, which copies the
        // children out and cuts them off the stack. Shadowed members are still counted, because
        // they keep their slots in the array.
        node.count_ = static_cast<uint32_t>(scratch.size() - from);
        if (kind == JsonNode::Kind::Object) MarkDuplicates(from);
        node.offset_ = static_cast<int64_t>(Flush(from));
        scratch.push_back(node);
    }
    // Of members with the same key only the last counts.
    void MarkDuplicates(size_t from) {
        const size_t n = scratch.size() - from;
        if (n < 2) return;
        // Small objects are compared pairwise, which needs no allocation. With keys a, b, a the
        // first a meets the third member and is shadowed, while the last a finds no later equal
        // and stays visible.
        if (n <= 16) {
            for (size_t i = from; i < scratch.size(); ++i)
                for (size_t j = i + 1; j < scratch.size(); ++j)
                    if (scratch[i].key_ == scratch[j].key_) {
                        scratch[i].shadowed_ = true;
                        break;
                    }
            return;
        }
        // Indices are sorted rather than the nodes, so members keep their written order. The sort
        // has to be stable: equal keys then stay in that order, and each one followed by an equal
        // key is an earlier duplicate.
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = from + i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return scratch[a].key_ < scratch[b].key_; });
        for (size_t i = 0; i + 1 < n; ++i)
            if (scratch[order[i]].key_ == scratch[order[i + 1]].key_) scratch[order[i]].shadowed_ = true;
    }

    // ---- the text ----

    void SkipSpace() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    // Reads one value and leaves exactly one node for it on the scratch stack, carrying the key
    // given by the enclosing object (empty for list elements and the root). Containers return
    // early because CloseContainer pushes their node. The depth is the number of containers around
    // this value.
    void Value(std::string_view key, size_t depth) {
        SkipSpace();
        if (p >= end) Unexpected();
        JsonNode node;
        node.key_ = key;
        switch (*p) {
            case '{': Object(key, depth); return;
            case '[': Array(key, depth); return;
            case '"':
                node.kind_ = JsonNode::Kind::String;
                node.text_ = String();
                break;
            case 't': Literal("true"); node.kind_ = JsonNode::Kind::Bool; node.bool_ = true; break;
            case 'f': Literal("false"); node.kind_ = JsonNode::Kind::Bool; break;
            case 'n': Literal("null"); break;
            default:
                if (*p == '-' || (*p >= '0' && *p <= '9')) {
                    Number(node);
                    break;
                }
                Unexpected();
        }
        scratch.push_back(node);
    }

    // What follows the word is left to the caller: in truex the word is accepted, and the x then
    // fails where a comma, a closing bracket or the end is expected.
    void Literal(std::string_view word) {
        for (char c : word) {
            if (p >= end || *p != c) Unexpected();
            ++p;
        }
    }

    // Checks the JSON number syntax and keeps the source text for the getters. A leading zero ends
    // the integer part, so in 01 the number is 0 and the caller rejects the 1.
    void Number(JsonNode& node) {
        const char* start = p;
        bool integral = true;
        if (*p == '-') ++p;
        if (p >= end) Unexpected();
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < end && *p >= '0' && *p <= '9') ++p;
        } else {
            Unexpected();
        }
        if (p < end && *p == '.') {
            integral = false;
            ++p;
            if (p >= end || *p < '0' || *p > '9') Unexpected();
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p >= end || *p < '0' || *p > '9') Unexpected();
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        node.kind_ = JsonNode::Kind::Number;
        node.integral_ = integral;
        node.text_ = std::string_view(start, static_cast<size_t>(p - start));
    }

    // Gives the byte length of the multi-byte UTF-8 sequence at s, or 0 when it is malformed or
    // cut off by e. ASCII also gives 0, so the caller must handle it first. The length tests stand
    // before the continuation tests so that nothing past e is read.
    static size_t Utf8Length(const char* s, const char* e) {
        const auto byte = [&](int k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char c = byte(0);
        const auto left = e - s;
        const auto cont = [&](int k) { return (byte(k) & 0xC0) == 0x80; };
        // Lead bytes C0 and C1 are left out because they could only encode values below 0x80,
        // which must take one byte.
        if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3 || !cont(1) || !cont(2)) return 0;
            // The second byte decides the remaining bad cases: after E0 a value below 0x800 in too
            // many bytes, after ED a surrogate from D800 to DFFF.
            if (c == 0xE0 && byte(1) < 0xA0) return 0;
            if (c == 0xED && byte(1) >= 0xA0) return 0;
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
            // Likewise, F0 followed by less than 90 encodes a value that fits three bytes, and F4
            // followed by 90 or more passes 10FFFF, the last code point.
            if (c == 0xF0 && byte(1) < 0x90) return 0;
            if (c == 0xF4 && byte(1) >= 0x90) return 0;
            return 4;
        }
        return 0;
    }

    // Reads exactly four hex digits and leaves p behind them. For 00e9 the value goes 0, 0, 14,
    // then 14 * 16 + 9 = 233.
    unsigned Hex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end) Unexpected();
            const char c = *p;
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) Fail(p, "invalid \\u escape");
            v = v * 16 + static_cast<unsigned>(d);
            ++p;
        }
        return v;
    }

    // Expects a code point that is not a surrogate; String rejects those beforehand. For 0xE9 the
    // top bits give C0 | 3 = C3 and the low six give 80 | 29 = A9.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // At the opening quote; gives the text, pointing into the source when it has no escapes.
    std::string_view String() {
        ++p;
        const char* start = p;
        // Stays null until the first escape. From then on it points at a string in doc.decoded,
        // and the returned view relies on that string keeping its place while later ones are
        // added.
        std::string* out = nullptr;
        // Start of the bytes not yet copied to out. Plain runs are appended in one piece at the
        // next escape or the closing quote.
        const char* runStart = p;
        while (true) {
            if (p >= end) Fail(p, "unexpected end of text inside a text");
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') break;
            if (c < 0x20) Fail(p, "control character " + DescribeByte(c) + " inside a text");
            if (c >= 0x80) {
                const size_t n = Utf8Length(p, end);
                if (n == 0) Fail(p, "invalid UTF-8 " + DescribeByte(c));
                // The whole sequence is skipped at once, so its continuation bytes are not
                // mistaken for the start of another.
                p += n;
                continue;
            }
            if (c != '\\') {
                ++p;
                continue;
            }
            if (!out) out = &doc.decoded.emplace_back();
            out->append(runStart, p);
            // Kept so that an error in the escape is reported at its backslash, not at the point
            // reached inside it.
            const char* escape = p;
            ++p;
            if (p >= end) Fail(p, "unexpected end of text inside a text");
            switch (*p++) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    unsigned cp = Hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) Fail(escape, "lone low surrogate escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (end - p < 2 || p[0] != '\\' || p[1] != 'u') Fail(escape, "lone high surrogate escape");
                        p += 2;
                        const unsigned low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) Fail(escape, "lone high surrogate escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(*out, cp);
                    break;
                }
                default: Fail(escape, "invalid escape");
            }
            runStart = p;
        }
        const char* stop = p;
        ++p;  // the closing quote
        if (!out) return std::string_view(start, static_cast<size_t>(stop - start));
        out->append(runStart, stop);
        return *out;
    }

    void Object(std::string_view key, size_t depth) {
        // The check bounds the recursion and thus the call stack. The root has depth 0, so exactly
        // MaxDepth nested containers are accepted.
        if (depth >= JsonDocument::MaxDepth) Fail(p, "nested deeper than " + std::to_string(JsonDocument::MaxDepth) + " levels");
        ++p;
        const size_t from = scratch.size();
        SkipSpace();
        // Only an empty object may close here. After a comma the loop insists on another key,
        // which rejects a trailing comma.
        if (p < end && *p == '}') {
            ++p;
        } else {
            while (true) {
                SkipSpace();
                if (p >= end || *p != '"') {
                    if (p >= end) Unexpected();
                    Fail(p, "expected a key in quotes, found " + DescribeByte(static_cast<unsigned char>(*p)));
                }
                const std::string_view memberKey = String();
                SkipSpace();
                if (p >= end) Unexpected();
                if (*p != ':') Fail(p, "expected ':', found " + DescribeByte(static_cast<unsigned char>(*p)));
                ++p;
                Value(memberKey, depth + 1);
                SkipSpace();
                if (p >= end) Unexpected();
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p == '}') {
                    ++p;
                    break;
                }
                Fail(p, "expected ',' or '}', found " + DescribeByte(static_cast<unsigned char>(*p)));
            }
        }
        CloseContainer(JsonNode::Kind::Object, from, key);
    }

    void Array(std::string_view key, size_t depth) {
        if (depth >= JsonDocument::MaxDepth) Fail(p, "nested deeper than " + std::to_string(JsonDocument::MaxDepth) + " levels");
        ++p;
        const size_t from = scratch.size();
        SkipSpace();
        if (p < end && *p == ']') {
            ++p;
        } else {
            while (true) {
                // A closing bracket straight after a comma reaches Value, which reports it as
                // unexpected, so lists allow no trailing comma either.
                Value({}, depth + 1);
                SkipSpace();
                if (p >= end) Unexpected();
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p == ']') {
                    ++p;
                    break;
                }
                Fail(p, "expected ',' or ']', found " + DescribeByte(static_cast<unsigned char>(*p)));
            }
        }
        CloseContainer(JsonNode::Kind::Array, from, key);
    }

    // ---- from a tree of the JSON library ----

    std::string_view Keep(std::string text) { return doc.decoded.emplace_back(std::move(text)); }

    // Builds the same nodes as the parser from an existing tree, without using the text pointers.
    // Keys and texts are copied through Keep, so the document does not depend on the given value
    // afterwards.
    void Convert(const nlohmann::json& value, std::string_view key) {
        JsonNode node;
        node.key_ = key;
        switch (value.type()) {
            case nlohmann::json::value_t::object: {
                const size_t from = scratch.size();
                for (const auto& [k, v] : value.items()) Convert(v, Keep(k));
                CloseContainer(JsonNode::Kind::Object, from, key);
                return;
            }
            case nlohmann::json::value_t::array: {
                const size_t from = scratch.size();
                for (const auto& v : value) Convert(v, {});
                CloseContainer(JsonNode::Kind::Array, from, key);
                return;
            }
            case nlohmann::json::value_t::string:
                node.kind_ = JsonNode::Kind::String;
                node.text_ = Keep(value.get<std::string>());
                break;
            case nlohmann::json::value_t::boolean:
                node.kind_ = JsonNode::Kind::Bool;
                node.bool_ = value.get<bool>();
                break;
            case nlohmann::json::value_t::number_integer:
            case nlohmann::json::value_t::number_unsigned:
                node.kind_ = JsonNode::Kind::Number;
                node.integral_ = true;
                node.text_ = Keep(value.dump());
                break;
            case nlohmann::json::value_t::number_float: {
                const double d = value.get<double>();
                if (!std::isfinite(d)) break;  // JSON has no such number; it stays null
                char buffer[40];
                // Writes the shortest text that reads back as the same double, which fits well
                // within the buffer. A whole value may come out without a point: 1.0 becomes 1 and
                // is marked integral, while 1e22 becomes 1e+22 and is not.
                const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
                node.kind_ = JsonNode::Kind::Number;
                node.text_ = Keep(std::string(buffer, r.ptr));
                node.integral_ = node.text_.find_first_of(".eE") == std::string_view::npos;
                break;
            }
            default:
                break;
        }
        scratch.push_back(node);
    }
};

// A new document already holds one null node, so there is a root before anything is parsed.
JsonDocument::JsonDocument() { nodes.emplace_back(); }

bool JsonDocument::Parse(std::string_view text, std::string& error, size_t& errorOffset) {
    // The text is copied first because nodes point into it; the caller's buffer may go away after
    // the call. The parser's pointers must be taken after this copy.
    source.assign(text.begin(), text.end());
    decoded.clear();
    nodes.clear();
    // A rough guess of one node per eight bytes to spare reallocations; the array still grows when
    // there are more.
    nodes.reserve(text.size() / 8 + 1);
    JsonParser parser(*this);
    parser.begin = source.data();
    parser.p = parser.begin;
    parser.end = parser.begin + source.size();
    // A UTF-8 byte order mark is skipped, but begin stays in front of it, so error offsets match
    // the caller's bytes.
    if (source.size() >= 3 && std::string_view(source.data(), 3) == "\xEF\xBB\xBF") parser.p += 3;
    try {
        parser.Value({}, 0);
        parser.SkipSpace();
        if (parser.p != parser.end) parser.Fail(parser.p, "more text after the JSON value");
    } catch (const Failure& f) {
        errorOffset = f.offset;
        error = "malformed JSON at byte " + std::to_string(f.offset) + ": " + f.message;
        // Nodes already placed may view the source or the decoded strings, so all three are reset
        // together and no partial result remains.
        source.clear();
        decoded.clear();
        nodes.assign(1, JsonNode{});
        return false;
    }
    // Only the root is left on the stack. Placing it turns its offset into a relative one and
    // makes it the last node.
    parser.Flush(0);
    return true;
}

JsonDocument JsonDocument::FromValue(const nlohmann::json& value) {
    JsonDocument doc;
    // Removes the null node made by the constructor, which would otherwise stay in front of the
    // converted ones.
    doc.nodes.clear();
    JsonParser parser(doc);
    parser.Convert(value, {});
    parser.Flush(0);
    return doc;
}

}  // namespace eng
