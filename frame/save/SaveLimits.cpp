/*
 * Checks a save's JSON text against the limits from the cheapest test to the dearest: its byte
 * length, a scan that counts values without building anything, the parse itself, then a walk over
 * the parsed lists. CheckWritten ends in the same Parse that a text being read goes through, so
 * both directions obey the same value and list limits. Each check answers with a reason, and an
 * empty string means it passed.
 */
#include "frame/save/SaveLimits.h"

#include <vector>

namespace offroad {

// Counts separators outside strings: {"a":[1,2]} gives 1 plus three for the brace, the bracket and
// the comma, so 4, which is exact. An empty list counts 2 for its one value, hence an upper bound.
size_t SaveLimits::CountValuesUpTo(std::string_view text, size_t limit) {
    // Every value but the first follows a comma or an opening bracket.
    size_t count = 1;
    bool inText = false;
    for (size_t i = 0; i < text.size() && count < limit; ++i) {
        const char c = text[i];
        if (inText) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == ',' || c == '[' || c == '{') {
            ++count;
        }
    }
    return count;
}

std::string SaveLimits::CheckLists(const eng::JsonNode& root) {
    size_t all = 0;
    // An explicit stack, so deep nesting does not deepen the call stack.
    std::vector<const eng::JsonNode*> open{&root};
    while (!open.empty()) {
        const eng::JsonNode* node = open.back();
        open.pop_back();
        if (node->IsArray()) {
            if (node->Size() > maxListEntries)
                return "a list holds " + std::to_string(node->Size()) + " entries, over the limit of " +
                       std::to_string(maxListEntries);
            all += node->Size();
            if (all > maxAllListEntries)
                return "its lists hold more than " + std::to_string(maxAllListEntries) + " entries together";
        }
        // Runs for objects too, so lists inside them are reached.
        for (size_t i = 0; i < node->Size(); ++i) open.push_back(&node->At(i));
    }
    return {};
}

std::string SaveLimits::Parse(std::string_view text, eng::JsonDocument& document, size_t& errorOffset) {
    errorOffset = 0;
    // The scan may go one past the maximum; stopping at the maximum itself, the count could never
    // exceed it.
    if (CountValuesUpTo(text, maxValues + 1) > maxValues)
        return "it holds more than " + std::to_string(maxValues) + " values";
    std::string error;
    if (!document.Parse(text, error, errorOffset)) return error;
    return CheckLists(document.Root());
}

std::string SaveLimits::CheckWritten(std::string_view text) {
    if (text.size() > maxTextBytes)
        return "it would be " + std::to_string(text.size()) + " bytes, over the limit of " + std::to_string(maxTextBytes);
    eng::JsonDocument document;
    size_t offset = 0;
    return Parse(text, document, offset);
}

}  // namespace offroad
