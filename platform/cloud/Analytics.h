#pragma once
// Local stand-in for the cloud platform's analytics: custom events are appended as JSON lines to
// "analytics.jsonl" in the application data folder, and only once the player's consent is recorded.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class EventRecord {
public:
    using Value = std::variant<std::string, int, float, bool>;
    explicit EventRecord(std::string eventName) : name(std::move(eventName)) {}
    virtual ~EventRecord() = default;

    const std::string& Name() const { return name; }
    const std::vector<std::pair<std::string, Value>>& Parameters() const { return parameters; }

protected:
    // Setting a parameter twice keeps its first place and the last value.
    void PutParameter(const std::string& key, Value value);

private:
    std::string name;
    std::vector<std::pair<std::string, Value>> parameters;
};

namespace Analytics {
enum class Consent { Unknown, Granted, Denied };
// Consent is stored in the settings, so it holds across runs.
void SetConsent(bool granted);
Consent CurrentConsent();
// Written at once when consent was granted; dropped (and counted) otherwise.
void Submit(const EventRecord& event);
std::string EventsFilePath();
size_t DroppedWithoutConsent();
// The JSON line an event is written as: {"event":NAME,"time":UNIX_MS,"parameters":{...}}.
std::string ToJsonLine(const EventRecord& event, long long unixMillis);
}  // namespace Analytics

}  // namespace eng
