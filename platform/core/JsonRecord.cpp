#include "platform/core/JsonRecord.h"

namespace eng {

bool Json::Parse(std::string_view text, nlohmann::json& out, std::string& error, size_t& errorOffset) {
    size_t skipped = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) skipped = 3;
    const char* begin = text.data() + skipped;
    const char* end = text.data() + text.size();
    try {
        out = nlohmann::json::parse(begin, end);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts from 1 and points at the last byte it read.
        errorOffset = skipped + (e.byte > 0 ? e.byte - 1 : 0);
        if (errorOffset > text.size()) errorOffset = text.size();
        std::string detail = e.what();
        // Drop the library's own prefix ("[json.exception...] parse error at line 1, column 5: ").
        if (const size_t at = detail.find("parse error"); at != std::string::npos) {
            if (const size_t colon = detail.find(": ", at); colon != std::string::npos) detail.erase(0, colon + 2);
        }
        error = "malformed JSON at byte " + std::to_string(errorOffset) + ": " + detail;
        return false;
    }
}

std::string Json::Write(const FieldTable& table, const void* record) {
    std::string out;
    table.Write(record, out);
    return out;
}

JsonReadResult Json::detail::Finish(bool applied, std::string_view typeName, const JsonReadContext&) {
    JsonReadResult result;
    result.ok = applied;
    if (!applied) result.error = "the JSON text holds no " + std::string(typeName) + " at its top level";
    return result;
}

JsonReadResult Json::Populate(const FieldTable& table, void* record, std::string_view text, JsonReadContext* context) {
    JsonReadResult result;
    nlohmann::json parsed;
    if (!Parse(text, parsed, result.error, result.errorOffset)) return result;
    if (!parsed.is_object()) return detail::Finish(false, "object", JsonReadContext{});
    JsonReadContext local;
    JsonReadContext& ctx = context ? *context : local;
    const size_t before = ctx.Problems().size();
    table.Read(record, parsed, ctx);
    result.ok = true;
    result.warnings.assign(ctx.Problems().begin() + static_cast<std::ptrdiff_t>(before), ctx.Problems().end());
    return result;
}

bool Json::PopulateFromValue(const FieldTable& table, void* record, const nlohmann::json& json, JsonReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Mismatch("object", json, "kept its value");
        return false;
    }
    table.Read(record, json, ctx);
    return true;
}

nlohmann::ordered_json Json::ToValue(const FieldTable& table, const void* record) {
    return nlohmann::ordered_json::parse(Write(table, record));
}

}  // namespace eng
