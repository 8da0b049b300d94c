#include "platform/cloud/CloudServices.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {

namespace {
struct CloudState {
    CloudServices::State state = CloudServices::State::Uninitialized;
    std::optional<Task<>> initializing;
    std::map<std::string, CloudServices::FunctionHandler> functions;
};
CloudState& S() {
    static CloudState s;
    return s;
}

Task<> RunInitialize() {
    co_await NextFrame{};
    S().state = CloudServices::State::Initialized;
    Log::Info("cloud services: initialised (local)");
}
}  // namespace

Task<> CloudServices::InitializeAsync() {
    auto& s = S();
    if (s.state == State::Initialized) return Task<>::CompletedTask();
    if (s.state == State::Initializing && s.initializing) return *s.initializing;
    s.state = State::Initializing;
    s.initializing = RunInitialize();
    return *s.initializing;
}

CloudServices::State CloudServices::GetState() { return S().state; }

void CloudServices::RegisterFunction(const std::string& name, FunctionHandler handler) {
    S().functions[name] = std::move(handler);
}

void CloudServices::UnregisterFunction(const std::string& name) { S().functions.erase(name); }

Task<std::string> CloudServices::CallFunctionAsync(const std::string& name, const std::string& argumentsJson) {
    auto it = S().functions.find(name);
    if (it == S().functions.end()) {
        TaskCompletionSource<std::string> failed;
        failed.SetError("cloud function '" + name + "' is not reachable");
        return failed.GetTask();
    }
    return it->second(argumentsJson);
}

void CloudServices::Reset() {
    S().state = State::Uninitialized;
    S().initializing.reset();
}

}  // namespace eng
