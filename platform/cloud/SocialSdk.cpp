/*
 * Counts initialisations, activations and app events in one shared state. StartInitialization
 * launches a coroutine that sets the initialised flag on the next frame and then runs the
 * callback. Until that flag is set, activations and events are dropped and not queued.
 */
#include "platform/cloud/SocialSdk.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/Task.h"

namespace eng {

namespace {
struct SdkState {
    bool initialized = false;
    int initCalls = 0;
    int activations = 0;
    int generation = 0;
    std::map<std::string, int> appEvents;
};
SdkState& S() {
    static SdkState s;
    return s;
}

// The generation is the one current when the initialisation began. Reset raises it, so an
// initialisation from before a reset, say 0 against 1 now, ends without setting the flag or
// calling back.
Task<> FinishInit(int generation, std::function<void()> done) {
    co_await NextFrame{};
    if (generation != S().generation) co_return;
    S().initialized = true;
    if (done) done();
}
}  // namespace

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::StartInitialization(std::function<void()> onReady, std::function<void(bool)>) {
    ++S().initCalls;
    FinishInit(S().generation, std::move(onReady));
}

void SocialSdk::ReportActivation() {
    if (!S().initialized) return;
    ++S().activations;
    Log::Info("social sdk: app activated");
}

void SocialSdk::SendAppEvent(const char* eventName) {
    if (!S().initialized) {
        Log::Warning(std::string("social sdk: '") + eventName + "' before initialisation; dropped");
        return;
    }
    ++S().appEvents[eventName];
    Log::Info(std::string("social sdk: app event ") + eventName);
}

int SocialSdk::AppEvents(const char* eventName) {
    auto it = S().appEvents.find(eventName);
    return it == S().appEvents.end() ? 0 : it->second;
}

int SocialSdk::InitCalls() { return S().initCalls; }
int SocialSdk::Activations() { return S().activations; }

void SocialSdk::Reset() {
    ++S().generation;
    S().initialized = false;
    S().initCalls = 0;
    S().activations = 0;
    S().appEvents.clear();
}

}  // namespace eng
