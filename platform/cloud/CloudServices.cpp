/*
 * Keeps one shared record of the start-up state and the registered handlers behind free functions.
 * StartAsync moves the status from NotStarted to Starting, and its coroutine makes it Ready a
 * frame later. CallFunctionAsync looks a handler up by name and hands back that handler's own
 * task, whatever the status is.
 */
#include "platform/cloud/CloudServices.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {

namespace {
struct CloudState {
    CloudServices::Status status = CloudServices::Status::NotStarted;
    std::optional<Task<>> starting;
    std::map<std::string, CloudServices::FunctionHandler> functions;
};
CloudState& S() {
    static CloudState s;
    return s;
}

Task<> RunStart() {
    co_await NextFrame{};
    S().status = CloudServices::Status::Ready;
    Log::Info("cloud services: initialised (local)");
}
}  // namespace

Task<> CloudServices::StartAsync() {
    auto& s = S();
    if (s.status == Status::Ready) return Task<>::FinishedTask();
    if (s.status == Status::Starting && s.starting) return *s.starting;
    s.status = Status::Starting;
    s.starting = RunStart();
    return *s.starting;
}

CloudServices::Status CloudServices::CurrentStatus() { return S().status; }

void CloudServices::RegisterFunction(const std::string& name, FunctionHandler handler) {
    S().functions[name] = std::move(handler);
}

void CloudServices::UnregisterFunction(const std::string& name) { S().functions.erase(name); }

Task<std::string> CloudServices::CallFunctionAsync(const std::string& name, const std::string& argumentsJson) {
    auto it = S().functions.find(name);
    if (it == S().functions.end()) {
        // An unknown name is answered with an error in the task, so the caller deals with it where
        // it awaits.
        TaskSource<std::string> failed;
        failed.SetError("cloud function '" + name + "' is not reachable");
        return failed.GetTask();
    }
    return it->second(argumentsJson);
}

// The handlers stay registered; only the start-up state goes back to its beginning.
void CloudServices::Reset() {
    S().status = Status::NotStarted;
    S().starting.reset();
}

}  // namespace eng
