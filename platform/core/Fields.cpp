/*
 * Turns records to and from JSON text by walking a table of type-erased fields, with the text
 * primitives and the error context that this needs. Appending a field renders its quoted key once;
 * Write then strings keys and values together, and Read looks each field up in the parsed object.
 * During a read, Scope objects push and pop path segments on the context, so a problem reported at
 * any depth can name its place. Wrong values are recorded as problems and the read goes on, while
 * a duplicate field name throws when the table is built.
 */
#include "platform/core/Fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"

namespace eng {

// ---- writing ------------------------------------------------------------------------------------

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not UTF-8).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    const size_t left = s.size() - i;
    const auto cont = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 fall through to 0, since they could only start overlong two-byte
    // forms.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
        // For example ED A0 80 would decode to U+D800, the first surrogate, while ED 9F BF is
        // U+D7FF and passes.
        if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        const unsigned char c1 = byte(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
        // F4 8F BF BF is U+10FFFF, the last code point; F4 90 80 80 would be U+110000.
        if (c == 0xF4 && c1 >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void JsonText::AppendString(std::string& out, std::string_view text) {
    out += '"';
    // Text that needs no escape is not copied byte by byte: runStart marks where the pending run
    // begins, and flush copies it when an escape or the end is reached. For a"b the quote at 1
    // flushes a, writes the escape and sets runStart to 2; the final flush adds b.
    size_t runStart = 0;
    const auto flush = [&](size_t end) { out.append(text.data() + runStart, end - runStart); };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const size_t n = Utf8SequenceLength(text, i);
            if (n != 0) {
                i += n;
                continue;
            }
            // Only the one bad byte is replaced, and scanning resumes at the next. A sequence cut
            // short, such as E2 82 at the end of the text, therefore gives two replacement
            // characters.
            flush(i);
            out += "\xEF\xBF\xBD";
            runStart = ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
        runStart = ++i;
    }
    flush(i);
    out += '"';
}

namespace {
template <class F>
void AppendFloating(std::string& out, F value) {
    if (std::isnan(value)) {
        out += '0';
        return;
    }
    // Clamped because to_chars would write inf, which is not JSON.
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<F>::max() : -std::numeric_limits<F>::max();
    if (value == 0 && std::signbit(value)) {
        // "-0" would come back as the integer 0 and lose its sign.
        out += "-0.0";
        return;
    }
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // to_chars cannot run out of room and its error code needs no check.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
}  // namespace

void JsonText::AppendFloat(std::string& out, float value) { AppendFloating(out, value); }
void JsonText::AppendDouble(std::string& out, double value) { AppendFloating(out, value); }

void JsonText::AppendInt(std::string& out, long long value) {
    // The longest value, -9223372036854775808, has 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void JsonText::AppendUnsigned(std::string& out, unsigned long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// ---- read context -------------------------------------------------------------------------------

std::string JsonReadContext::Path() const {
    // Keys are joined with dots and indices go in brackets, so key items, index 3, key color gives
    // items[3].color. At the root the path is empty.
    std::string text;
    for (const Segment& s : path) {
        if (s.index == npos) {
            if (!text.empty()) text += '.';
            text += s.key;
        } else {
            text += '[';
            text += std::to_string(s.index);
            text += ']';
        }
    }
    return text;
}

void JsonReadContext::Problem(std::string_view message) {
    std::string text = source;
    text += ": '";
    text += Path();
    text += "' ";
    text += message;
    // Logged before the push, which moves the text away.
    if (logWarnings) Log::Warning(text);
    problems.push_back(std::move(text));
}

void JsonReadContext::Mismatch(std::string_view expected, const JsonNode& found, std::string_view consequence) {
    std::string message;
    // Null gets its own wording and leaves out the expected type: "is null; kept its value"
    // against "should be float, found ...; kept its value".
    if (found.IsNull()) {
        message = "is null";
    } else {
        message = "should be ";
        message += expected;
        message += ", found ";
        message += found.Describe();
    }
    message += "; ";
    message += consequence;
    Problem(message);
}

// ---- field tables -------------------------------------------------------------------------------

void FieldTable::Append(FieldInfo info) {
    // The name must be new across the whole table, so a derived record cannot list a field again
    // that it already inherited.
    if (byName.count(info.name) != 0) throw std::logic_error("field '" + info.name + "' listed twice");
    // The key text is built here for each entry, because neither Add nor Inherit fills it in.
    info.keyText.clear();
    JsonText::AppendString(info.keyText, info.name);
    info.keyText += ':';
    // The index has to be taken before the push, and the name copied before info is moved from.
    byName.emplace(info.name, entries.size());
    entries.push_back(std::move(info));
}

// The pointer leads into the entries vector, so a later Append may invalidate it.
const FieldInfo* FieldTable::Find(std::string_view name) const {
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : &entries[it->second];
}

void FieldTable::Write(const void* record, std::string& out) const {
    out += '{';
    // The comma goes before every field but the first, so an empty table gives {} and no comma
    // trails.
    bool first = true;
    for (const FieldInfo& field : entries) {
        if (!first) out += ',';
        first = false;
        out += field.keyText;
        field.write(record, out);
    }
    out += '}';
}

void FieldTable::Read(void* record, const JsonNode& object, JsonReadContext& ctx) const {
    // Anything but an object leaves the record untouched, without a report and without filling in
    // null records.
    if (!object.IsObject()) return;
    size_t hint = 0;
    for (const FieldInfo& field : entries) {
        const JsonNode* value = object.Find(field.name, &hint);
        if (!value) {
            // An absent key is no problem, but the field may still hold a null record, which has
            // to be filled in.
            if (field.ensure) field.ensure(record);
            continue;
        }
        // The path must include this field before the read starts, so that problems found inside
        // the value and the mismatch below both name it. The segment is popped at the end of the
        // iteration.
        JsonReadContext::Scope scope(ctx, field.name);
        // False means the value itself had the wrong type. After a successful read no Ensure is
        // needed here, since nested records come through this same function and fill in their own
        // gaps.
        if (!field.read(record, *value, ctx)) {
            ctx.Mismatch(field.typeName, *value, "kept its value");
            if (field.ensure) field.ensure(record);
        }
    }
    if (ctx.reportUnknownKeys) {
        // A second pass over the document's keys, since the loop above visits the table's fields
        // and never sees a key that matches none.
        for (size_t i = 0; i < object.Size(); ++i) {
            const std::string_view key = object.At(i).Key();
            if (byName.find(key) != byName.end()) continue;
            JsonReadContext::Scope scope(ctx, key);
            ctx.Problem("names no field; ignored");
        }
    }
}

void FieldTable::Ensure(void* record) const {
    for (const FieldInfo& field : entries)
        if (field.ensure) field.ensure(record);
}

void FieldTable::CopyApart(void* record, RecordCopies& copies) const {
    for (const FieldInfo& field : entries)
        if (field.copyApart) field.copyApart(record, copies);
}

// ---- colours, vectors, rotations ----------------------------------------------------------------

bool detail::ReadFloatMembers(const JsonNode& json, JsonReadContext& ctx, std::initializer_list<FloatMember> members) {
    if (!json.IsObject()) return false;
    size_t hint = 0;
    for (const FloatMember& m : members) {
        const JsonNode* value = json.Find(m.name, &hint);
        if (!value) continue;
        JsonReadContext::Scope scope(ctx, m.name);
        // A bad member is reported here under its own path and the others are still read. The
        // result stays true, because false would make the caller report the whole object as well.
        if (!value->GetFloat(*m.value)) ctx.Mismatch("float", *value, "kept its value");
    }
    return true;
}

void detail::WriteFloatMembers(std::string& out, std::initializer_list<std::pair<const char*, float>> members) {
    out += '{';
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first) out += ',';
        first = false;
        // Names are written without escaping, so they must hold no quote, backslash or control
        // character; the codecs pass literals such as r and x.
        out += '"';
        out += name;
        out += "\":";
        JsonText::AppendFloat(out, value);
    }
    out += '}';
}

}  // namespace eng
