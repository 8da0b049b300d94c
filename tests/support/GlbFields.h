#pragma once
// Tests' edits of a .glb's JSON chunk: one field (a number or an array of numbers) of one entry of
// a top-level array set to any text (numbers past what the format allows included), the chunk re-padded and the lengths
// fixed, so that a loader sees exactly the damage a test means.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace offroad::testing {

inline uint32_t GlbWord(const std::vector<unsigned char>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline void PutGlbWord(std::vector<unsigned char>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Entry `index` of the array `section` gets `"field":value`, replacing the field's number when
// the entry has one. Empty when the section or entry is not there.
inline std::vector<unsigned char> WithGlbField(const std::vector<unsigned char>& glb, const std::string& section,
                                               int index, const std::string& field, const std::string& value) {
    if (glb.size() < 20) return {};
    const uint32_t jsonLength = GlbWord(glb, 12);
    if (20 + static_cast<size_t>(jsonLength) > glb.size()) return {};
    std::string json(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    size_t at = json.find("\"" + section + "\":[");
    if (at == std::string::npos) return {};
    at = json.find('[', at) + 1;
    // Walk to the entry: entries are objects, which may hold arrays and objects of their own.
    for (int seen = 0;; ++seen) {
        at = json.find('{', at);
        if (at == std::string::npos) return {};
        if (seen == index) break;
        int depth = 0;
        do {
            if (json[at] == '{' || json[at] == '[') ++depth;
            if (json[at] == '}' || json[at] == ']') --depth;
            ++at;
        } while (depth > 0 && at < json.size());
    }
    size_t end = at;
    for (int depth = 0; end < json.size(); ++end) {
        if (json[end] == '{' || json[end] == '[') ++depth;
        if (json[end] == '}' || json[end] == ']') --depth;
        if (depth == 0) break;
    }
    const std::string key = "\"" + field + "\":";
    // The entries edited here hold no nested object with a field of the same name.
    size_t found = json.find(key, at);
    if (found != std::string::npos && found < end) {
        size_t valueEnd = found + key.size();
        if (valueEnd < json.size() && json[valueEnd] == '[') {
            valueEnd = json.find(']', valueEnd) + 1;  // an array of numbers
        } else {
            while (valueEnd < json.size() && std::strchr("0123456789.eE+-", json[valueEnd])) ++valueEnd;
        }
        json.replace(found + key.size(), valueEnd - found - key.size(), value);
    } else {
        json.insert(at + 1, key + value + ",");
    }
    while (json.size() % 4) json.push_back(' ');
    std::vector<unsigned char> out(glb.begin(), glb.begin() + 20);
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), glb.begin() + 20 + jsonLength, glb.end());
    PutGlbWord(out, 12, static_cast<uint32_t>(json.size()));
    PutGlbWord(out, 8, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace offroad::testing
