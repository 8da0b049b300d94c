/*
 * Reads and writes records through a field table and an untyped record pointer. Text passes
 * JsonDocument::Parse, then a check that its root is an object, and only then FieldTable::Read, so
 * a failure at either step leaves the record as it was. A tree of the JSON library is first turned
 * into a JsonDocument and then takes the same route.
 */
#include "platform/core/JsonRecord.h"

namespace eng {

std::string Json::Write(const FieldTable& table, const void* record) {
    std::string out;
    table.Write(record, out);
    return out;
}

JsonReadResult Json::detail::Failed(std::string error, size_t offset) {
    JsonReadResult result;
    result.error = std::move(error);
    result.errorOffset = offset;
    return result;
}

JsonReadResult Json::Populate(const FieldTable& table, void* record, std::string_view text, JsonReadContext* context) {
    JsonDocument doc;
    std::string error;
    size_t offset = 0;
    if (!doc.Parse(text, error, offset)) return detail::Failed(std::move(error), offset);
    if (!doc.Root().IsObject()) return detail::Failed("the JSON text holds no object at its top level");
    JsonReadContext local;
    JsonReadContext& ctx = context ? *context : local;
    // A caller's context may hold problems from earlier reads. With 3 before and 5 after, the
    // result's warnings get only the last 2.
    const size_t before = ctx.Problems().size();
    table.Read(record, doc.Root(), ctx);
    JsonReadResult result;
    result.ok = true;
    result.warnings.assign(ctx.Problems().begin() + static_cast<std::ptrdiff_t>(before), ctx.Problems().end());
    return result;
}

bool Json::PopulateFromValue(const FieldTable& table, void* record, const JsonNode& json, JsonReadContext& ctx) {
    if (!json.IsObject()) {
        ctx.Mismatch("object", json, "kept its value");
        return false;
    }
    table.Read(record, json, ctx);
    return true;
}

bool Json::PopulateFromValue(const FieldTable& table, void* record, const nlohmann::json& json, JsonReadContext& ctx) {
    // The nodes and their texts belong to doc, so it has to live until the read is over.
    const JsonDocument doc = JsonDocument::FromValue(json);
    return PopulateFromValue(table, record, doc.Root(), ctx);
}

nlohmann::ordered_json Json::ToValue(const FieldTable& table, const void* record) {
    return nlohmann::ordered_json::parse(Write(table, record));
}

}  // namespace eng
