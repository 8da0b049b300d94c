/*
 * Stores the player's consent in the settings and appends each submitted event to a file as one
 * JSON line. Submit checks consent afresh for every event, so a change takes effect with the next
 * one; without a grant nothing is written and only a counter moves.
 */
#include "platform/cloud/Analytics.h"

#include <chrono>
#include <fstream>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace eng {

namespace {
constexpr const char* kConsentKey = "analytics_consent";
// Counts for this process only; it is not stored.
size_t dropped = 0;
}  // namespace

void EventRecord::PutParameter(const std::string& key, Value value) {
    // A linear search keeps the parameters in the order they were first put, which is also their
    // order in the JSON line.
    for (auto& p : parameters)
        if (p.first == key) {
            p.second = std::move(value);
            return;
        }
    parameters.emplace_back(key, std::move(value));
}

void Analytics::SetConsent(bool granted) {
    // 1 is granted and 2 denied, which leaves 0, the default when reading, to mean that no answer
    // was given.
    Settings::SetInt(kConsentKey, granted ? 1 : 2);
    Settings::Save();
}

Analytics::Consent Analytics::CurrentConsent() {
    switch (Settings::GetInt(kConsentKey, 0)) {
        case 1: return Consent::Granted;
        case 2: return Consent::Denied;
        default: return Consent::Unknown;
    }
}

std::string Analytics::EventsFilePath() { return Paths::DataFolder() + "/analytics.jsonl"; }

size_t Analytics::DroppedWithoutConsent() { return dropped; }

std::string Analytics::ToJsonLine(const EventRecord& event, long long unixMillis) {
    std::string out = "{\"event\":";
    JsonText::AppendString(out, event.Name());
    out += ",\"time\":";
    JsonText::AppendInt(out, unixMillis);
    out += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : event.Parameters()) {
        if (!first) out += ',';
        first = false;
        JsonText::AppendString(out, key);
        out += ':';
        // The value's type picks its JSON form, so the text 5 is written in quotes and the int 5
        // without.
        if (auto* s = std::get_if<std::string>(&value)) JsonText::AppendString(out, *s);
        else if (auto* i = std::get_if<int>(&value)) JsonText::AppendInt(out, *i);
        else if (auto* f = std::get_if<float>(&value)) JsonText::AppendFloat(out, *f);
        else out += std::get<bool>(value) ? "true" : "false";
    }
    out += "}}";
    return out;
}

void Analytics::Submit(const EventRecord& event) {
    if (CurrentConsent() != Consent::Granted) {
        ++dropped;
        return;
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // Opening a file for append does not create its folder, so the folder comes first.
    Paths::EnsureDirectory(Paths::DataFolder());
    // Binary mode keeps the line end a single newline on every platform.
    std::ofstream out(EventsFilePath(), std::ios::app | std::ios::binary);
    if (!out) {
        Log::Warning("analytics: cannot write " + EventsFilePath());
        return;
    }
    out << ToJsonLine(event, static_cast<long long>(now)) << '\n';
}

}  // namespace eng
