#pragma once
// JSON text of records through their field tables: the writer gives compact UTF-8 with keys in
// field order and nothing null; the reader populates an existing record and never leaves it half
// done: the text is parsed in full before the first field is touched.
//
//     std::string text = Json::Write(gameData);
//     JsonReadResult r = Json::Populate(gameData, text);
//     if (!r) Log::Error(r.error);          // e.g. "malformed JSON at byte 17: ..."
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/JsonDocument.h"

namespace eng {

struct JsonReadResult {
    bool ok = false;
    // Why nothing was read: malformed text, or a top level of the wrong type.
    std::string error;
    // Byte offset into the given text where it stops being JSON (its size when cut short).
    size_t errorOffset = 0;
    // Fields that kept their value because the text held null or the wrong type for them.
    std::vector<std::string> warnings;
    explicit operator bool() const { return ok; }
};

namespace Json {

template <JsonSerializable V>
std::string Write(const V& value) {
    std::string out;
    JsonCodec<V>::Write(value, out);
    return out;
}
std::string Write(const FieldTable& table, const void* record);

// Populates value from text. With a context, its settings apply and it collects the problems too.
template <JsonSerializable V>
JsonReadResult Populate(V& value, std::string_view text, JsonReadContext* context = nullptr);
JsonReadResult Populate(const FieldTable& table, void* record, std::string_view text,
                        JsonReadContext* context = nullptr);

// Already-parsed values, for code that holds a document tree. Gives false, with a problem
// reported and nothing changed, when the value has the wrong type.
template <JsonSerializable V>
bool PopulateFromValue(V& value, const JsonNode& json, JsonReadContext& ctx) {
    if (JsonCodec<V>::Read(value, json, ctx)) return true;
    ctx.Mismatch(JsonCodec<V>::typeName, json, "kept its value");
    return false;
}
template <JsonSerializable V>
bool PopulateFromValue(V& value, const nlohmann::json& json, JsonReadContext& ctx) {
    const JsonDocument doc = JsonDocument::FromValue(json);
    return PopulateFromValue(value, doc.Root(), ctx);
}
bool PopulateFromValue(const FieldTable& table, void* record, const JsonNode& json, JsonReadContext& ctx);
bool PopulateFromValue(const FieldTable& table, void* record, const nlohmann::json& json, JsonReadContext& ctx);

// The written form as a tree of the JSON library, keys in field order; dumping it gives the same
// text as Write.
template <JsonSerializable V>
nlohmann::ordered_json ToValue(const V& value) {
    return nlohmann::ordered_json::parse(Write(value));
}
nlohmann::ordered_json ToValue(const FieldTable& table, const void* record);

namespace detail {
JsonReadResult Failed(std::string error, size_t offset = 0);
}

template <JsonSerializable V>
JsonReadResult Populate(V& value, std::string_view text, JsonReadContext* context) {
    JsonDocument doc;
    std::string error;
    size_t offset = 0;
    if (!doc.Parse(text, error, offset)) return detail::Failed(std::move(error), offset);
    JsonReadContext local;
    JsonReadContext& ctx = context ? *context : local;
    const size_t before = ctx.Problems().size();
    if (!JsonCodec<V>::Read(value, doc.Root(), ctx))
        return detail::Failed("the JSON text holds no " + std::string(JsonCodec<V>::typeName) + " at its top level");
    JsonReadResult result;
    result.ok = true;
    result.warnings.assign(ctx.Problems().begin() + static_cast<std::ptrdiff_t>(before), ctx.Problems().end());
    return result;
}

}  // namespace Json

}  // namespace eng
