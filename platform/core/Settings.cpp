#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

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
    // Texts set from outside may hold bytes that are not UTF-8; keep the file readable regardless.
    const std::string text = s.values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!Paths::WriteFileAtomic(path, text)) {
        Log::Error("cannot write the settings file " + path);
        return false;
    }
    s.dirty = false;
    return true;
}

void LoadLocked(Store& s) {
    s.values = nlohmann::json::object();
    s.dirty = false;
    s.loaded = true;
    const std::string path = FileIn(s.folder);
    std::string text;
    if (!Paths::ReadFile(path, text)) return;  // no file yet: every key has its default
    std::string error;
    size_t offset = 0;
    JsonDocument check;
    if (check.Parse(text, error, offset)) {
        if (check.Root().IsObject()) {
            const size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            s.values = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(skip), text.end());
            return;
        }
        error = "not a JSON object";
    }
    const std::string aside = path + ".damaged";
    std::remove(aside.c_str());
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        Log::Warning("settings file " + path + " is damaged (" + error + "); kept aside as " + aside +
                     ", starting with defaults");
    } else {
        Log::Warning("settings file " + path + " is damaged (" + error + "); starting with defaults");
    }
}

// Locks the store, bringing it in line with the current data folder first.
std::unique_lock<std::mutex> Open(Store& s) {
    std::unique_lock lock(s.mutex);
    const std::string& folder = Paths::PersistentDataPath();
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

void Put(std::string_view key, nlohmann::json value) {
    Store& s = TheStore();
    auto lock = Open(s);
    auto& slot = s.values[std::string(key)];
    if (slot != value) {
        slot = std::move(value);
        s.dirty = true;
    }
}

}  // namespace

int Settings::GetInt(std::string_view key, int defaultValue) {
    Store& s = TheStore();
    auto lock = Open(s);
    const nlohmann::json* v = Lookup(s, key);
    long long n = 0;
    if (!v || !ReadStoredInteger(*v, n)) return defaultValue;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(n);
}

void Settings::SetInt(std::string_view key, int value) { Put(key, value); }

float Settings::GetFloat(std::string_view key, float defaultValue) {
    Store& s = TheStore();
    auto lock = Open(s);
    const nlohmann::json* v = Lookup(s, key);
    float f = 0;
    if (!v || !ReadStoredFloat(*v, f)) return defaultValue;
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
    const std::string* text = v ? v->get_ptr<const std::string*>() : nullptr;
    return text ? *text : std::string(defaultValue);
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
