#pragma once
// A parsed JSON text, read-only, built for populating records fast: one flat array of nodes, texts
// that point into the document's own copy of the input, and numbers kept as their literal so that
// a float is read straight from its digits (no detour through a double that could round twice).
//
// The parser is strict RFC 8259: UTF-8 only, no comments, no trailing commas, a leading
// byte-order mark allowed. Errors carry the byte offset where the text stops being JSON.
// Duplicate keys: the last one counts. A number too large for a double is still a number here;
// the field that reads it finds that it does not fit.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class JsonDocument;

class JsonNode {
public:
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsObject() const { return kind_ == Kind::Object; }
    bool IsArray() const { return kind_ == Kind::Array; }

    bool GetBool(bool& out) const;
    // Integers, and numbers with a fraction or exponent whose value is whole and fits.
    bool GetInteger(long long& out) const;
    bool GetDouble(double& out) const;
    // The float nearest to the number's text; false when it would round to infinity.
    bool GetFloat(float& out) const;
    // Texts only.
    const std::string_view* GetString() const { return kind_ == Kind::String ? &text_ : nullptr; }
    // The literal of a number, as written.
    std::string_view NumberText() const { return kind_ == Kind::Number ? text_ : std::string_view(); }

    // Arrays: elements. Objects: members (each with its Key()).
    size_t Size() const { return (kind_ == Kind::Array || kind_ == Kind::Object) ? count_ : 0; }
    const JsonNode& At(size_t index) const { return this[offset_ + index]; }
    // The member's key, for a member of an object.
    std::string_view Key() const { return key_; }
    // The member with that key (the last, if there are several), or null. The hint is the index
    // to try first; a reader that asks in the order a writer wrote finds each key at once.
    const JsonNode* Find(std::string_view key, size_t* hint = nullptr) const;

    // "null", "bool", "number 12.5", "text", "list" or "object", for messages.
    std::string Describe() const;

private:
    friend class JsonDocument;
    friend struct JsonParser;
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    bool shadowed_ = false;   // a member whose key comes again later in the same object
    bool integral_ = false;   // a number written without fraction or exponent
    uint32_t count_ = 0;
    // Children sit at this + offset_ in the same array, so a node needs no pointer to them.
    int64_t offset_ = 0;
    std::string_view text_;
    std::string_view key_;
};

class JsonDocument {
public:
    JsonDocument();
    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses text; on failure, error and errorOffset tell why and where, and the document holds null.
    bool Parse(std::string_view text, std::string& error, size_t& errorOffset);
    // From a tree of the JSON library (e.g. a document read elsewhere).
    static JsonDocument FromValue(const nlohmann::json& value);

    const JsonNode& Root() const { return nodes.back(); }

    // Containers deeper than this are an error rather than a risk to the stack.
    static constexpr size_t MaxDepth = 512;

private:
    friend struct JsonParser;
    std::vector<char> source;         // a vector keeps its buffer when moved; texts point into it
    std::deque<std::string> decoded;  // texts with escapes; a deque never moves its strings
    std::vector<JsonNode> nodes;
};

}  // namespace eng
