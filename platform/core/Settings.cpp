#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Fields.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace eng {

namespace {

constexpr const char* kFileName = "settings.json";

struct Store {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    bool writeFailing = false;
    // A damaged file that could not be moved aside: writing would destroy it.
    std::string keepFileBecause;
    // Keys whose stored value was of the wrong type, told once per reading of the file.
    std::set<std::string, std::less<>> warned;
    std::string folder;  // the data folder the values belong to
    nlohmann::json values = nlohmann::json::object();
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string FileIn(const std::string& folder) { return folder + "/" + kFileName; }

bool WriteLocked(Store& s) {
    const std::string path = FileIn(s.folder);
    if (!s.keepFileBecause.empty()) {
        if (!s.writeFailing) Log::Error("settings not written: " + s.keepFileBecause);
        s.writeFailing = true;
        return false;
    }
    // Texts set from outside may hold bytes that are not UTF-8; keep the file readable regardless.
    const std::string text = s.values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string why;
    if (!AtomicFile::Write(path, text, &why)) {
        // Once until a write succeeds again: the store retries every frame it has changes.
        if (!s.writeFailing) Log::Error("cannot write the settings file " + path + ": " + why);
        s.writeFailing = true;
        return false;
    }
    s.writeFailing = false;
    s.dirty = false;
    return true;
}

// The node as the JSON library holds it, or false when it is or holds a number beyond a double.
bool ToStored(const JsonNode& node, nlohmann::json& out) {
    switch (node.kind()) {
        case JsonNode::Kind::Null: out = nullptr; return true;
        case JsonNode::Kind::Bool: {
            bool b = false;
            node.GetBool(b);
            out = b;
            return true;
        }
        case JsonNode::Kind::String: out = std::string(*node.GetString()); return true;
        case JsonNode::Kind::Number: {
            // Kept as the library would parse the same digits: whole numbers as integers.
            const std::string text(node.NumberText());
            if (text.find_first_of(".eE") == std::string::npos) {
                long long whole = 0;
                if (node.GetInteger(whole)) {
                    out = whole;
                    return true;
                }
                errno = 0;
                const unsigned long long positive = std::strtoull(text.c_str(), nullptr, 10);
                if (errno == 0 && text[0] != '-') {
                    out = positive;
                    return true;
                }
            }
            const double d = std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(d)) return false;
            out = d;
            return true;
        }
        case JsonNode::Kind::Array:
        case JsonNode::Kind::Object: {
            const bool isObject = node.IsObject();
            out = isObject ? nlohmann::json::object() : nlohmann::json::array();
            for (size_t i = 0; i < node.Size(); ++i) {
                nlohmann::json child;
                if (!ToStored(node.At(i), child)) return false;
                if (isObject) out[std::string(node.At(i).Key())] = std::move(child);
                else out.push_back(std::move(child));
            }
            return true;
        }
    }
    return false;
}

// The file's values, or false with why when the file cannot be used as such an object. Keys whose
// values the store cannot hold are left out and named in dropped.
bool ParseValues(const std::string& text, nlohmann::json& values, std::vector<std::string>& dropped,
                 std::string& error) {
    size_t offset = 0;
    JsonDocument document;
    if (!document.Parse(text, error, offset)) return false;
    const JsonNode& root = document.Root();
    if (!root.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    values = nlohmann::json::object();
    std::set<std::string> bad;
    for (size_t i = 0; i < root.Size(); ++i) {
        const JsonNode& member = root.At(i);
        const std::string key(member.Key());
        nlohmann::json value;
        if (ToStored(member, value)) {
            values[key] = std::move(value);
        } else {
            // A later value of the same key still counts, as the last one always does.
            values.erase(key);
            bad.insert(key);
        }
    }
    for (const std::string& key : bad)
        if (!values.contains(key)) dropped.push_back(key);
    return true;
}

// The first few keys, for a message that stays one line however many there are.
std::string Quoted(const std::vector<std::string>& keys) {
    constexpr size_t kShown = 5;
    std::string list;
    for (size_t i = 0; i < keys.size() && i < kShown; ++i) list += (i ? ", '" : "'") + keys[i] + "'";
    if (keys.size() > kShown) list += " and " + std::to_string(keys.size() - kShown) + " more";
    return list;
}

void LoadLocked(Store& s) {
    s.values = nlohmann::json::object();
    s.dirty = false;
    s.loaded = true;
    s.warned.clear();
    s.keepFileBecause.clear();
    s.writeFailing = false;
    const std::string path = FileIn(s.folder);
    AtomicFile::RemoveLeftovers(path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        Log::Warning("settings file " + path + " is a folder, not a file; starting with defaults");
        return;
    }
    std::string text;
    if (!Paths::ReadFile(path, text)) return;  // no file yet: every key has its default
    std::string error;
    nlohmann::json values;
    std::vector<std::string> dropped;
    std::string why;
    if (ParseValues(text, values, dropped, error)) {
        s.values = std::move(values);
        if (dropped.empty()) return;
        // The rest of the file is good: only those values take their defaults, and the file as it
        // was is kept, since the next write leaves them out.
        const std::string aside = AtomicFile::CopyAside(path, ".damaged", text, &why);
        if (!aside.empty()) {
            Log::Warning("settings file " + path + " holds values that cannot be kept for " + Quoted(dropped) +
                         "; those take their defaults, the file is kept aside as " + aside);
        } else {
            s.keepFileBecause = "the settings file " + path + " could not be kept aside";
            Log::Warning("settings file " + path + " holds values that cannot be kept for " + Quoted(dropped) +
                         "; those take their defaults, and the file could not be kept aside (" + why +
                         "), so it is not written over");
        }
        return;
    }
    const std::string aside = AtomicFile::MoveAside(path, ".damaged", &why);
    if (!aside.empty()) {
        Log::Warning("settings file " + path + " is damaged (" + error + "); kept aside as " + aside +
                     ", starting with defaults");
    } else {
        s.keepFileBecause = "the damaged settings file " + path + " could not be kept aside";
        Log::Warning("settings file " + path + " is damaged (" + error + ") and could not be kept aside (" + why +
                     "); starting with defaults, which are not written over it");
    }
}

// Locks the store, bringing it in line with the current data folder first.
std::unique_lock<std::mutex> Open(Store& s) {
    std::unique_lock lock(s.mutex);
    const std::string& folder = Paths::DataFolder();
    if (s.loaded && s.folder != folder) {
        if (s.dirty) WriteLocked(s);
        s.loaded = false;
    }
    if (!s.loaded) {
        s.folder = folder;
        LoadLocked(s);
    }
    return lock;
}

const nlohmann::json* Lookup(Store& s, std::string_view key) {
    const auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &*it;
}

// The stored value read the way records read their fields.
bool ReadStoredInteger(const nlohmann::json& v, long long& out) {
    if (!v.is_number()) return false;
    return JsonDocument::FromValue(v).Root().GetInteger(out);
}
bool ReadStoredFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    return JsonDocument::FromValue(v).Root().GetFloat(out);
}

// A stored value the caller cannot use: said once per key until the file is read again, since
// some values are read every frame. Neither the value nor the default is shown: some settings
// hold key material.
void WarnOnce(Store& s, std::string_view key, std::string_view expected) {
    if (s.warned.count(key)) return;
    s.warned.emplace(key);
    Log::Warning("setting '" + std::string(key) + "' in " + FileIn(s.folder) + " should be " + std::string(expected) +
                 "; using the default");
}

void Put(std::string_view key, nlohmann::json value) {
    Store& s = TheStore();
    auto lock = Open(s);
    auto& slot = s.values[std::string(key)];
    if (slot != value) {
        slot = std::move(value);
        s.dirty = true;
        if (auto it = s.warned.find(key); it != s.warned.end()) s.warned.erase(it);
    }
}

}  // namespace

int Settings::GetInt(std::string_view key, int defaultValue) {
    Store& s = TheStore();
    auto lock = Open(s);
    const nlohmann::json* v = Lookup(s, key);
    if (!v) return defaultValue;
    long long n = 0;
    if (!ReadStoredInteger(*v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        WarnOnce(s, key, "a whole number");
        return defaultValue;
    }
    return static_cast<int>(n);
}

void Settings::SetInt(std::string_view key, int value) { Put(key, value); }

float Settings::GetFloat(std::string_view key, float defaultValue) {
    Store& s = TheStore();
    auto lock = Open(s);
    const nlohmann::json* v = Lookup(s, key);
    if (!v) return defaultValue;
    float f = 0;
    if (!ReadStoredFloat(*v, f)) {
        WarnOnce(s, key, "a number within float range");
        return defaultValue;
    }
    return f;
}

void Settings::SetFloat(std::string_view key, float value) {
    // Kept as the double nearest to the float's shortest text, so the file says 0.1 and not
    // 0.10000000149011612, and reading it back still gives the same float.
    std::string text;
    JsonText::AppendFloat(text, value);
    Put(key, std::strtod(text.c_str(), nullptr));
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = TheStore();
    auto lock = Open(s);
    const nlohmann::json* v = Lookup(s, key);
    if (!v) return std::string(defaultValue);
    const std::string* text = v->get_ptr<const std::string*>();
    if (!text) {
        WarnOnce(s, key, "a text");
        return std::string(defaultValue);
    }
    return *text;
}

void Settings::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Settings::HasKey(std::string_view key) {
    Store& s = TheStore();
    auto lock = Open(s);
    return Lookup(s, key) != nullptr;
}

void Settings::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    auto lock = Open(s);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Settings::DeleteAll() {
    Store& s = TheStore();
    auto lock = Open(s);
    if (s.values.empty()) return;
    s.values = nlohmann::json::object();
    s.dirty = true;
}

bool Settings::Save() {
    Store& s = TheStore();
    auto lock = Open(s);
    if (!s.dirty) return true;
    return WriteLocked(s);
}

bool Settings::Flush() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return true;
    return WriteLocked(s);
}

void Settings::Reload() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
}

std::string Settings::FilePath() {
    Store& s = TheStore();
    auto lock = Open(s);
    return FileIn(s.folder);
}

}  // namespace eng
