/*
 * Carries out enabling, coroutines and timed calls for a component. StartRoutine wraps a coroutine
 * in a shared RoutineState, registers it with Runtime and runs its first step at once; the
 * component keeps only weak references. Invoke and InvokeEvery build on StartRoutine but move
 * their entry to a separate list, so StopAllRoutines and CancelInvokes each leave the other's
 * entries alone.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"

namespace eng {

Component::~Component() {
    if (registryIndex != SIZE_MAX) Runtime::Unregister(this);
}

Transform* Component::transform() const { return gameObject ? gameObject->transform() : nullptr; }

bool Component::IsEnabledAndActive() const {
    return enabled && gameObject && gameObject->ActiveInScene() && !destroyed;
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!gameObject || destroyed || !gameObject->ActiveInScene()) return;
    // Before Awake only the flag changes. enabledCalled pairs OnEnable with OnDisable, and is set
    // before the call so that SetEnabled(false) made inside OnEnable still reaches OnDisable.
    if (value && awoken && !enabledCalled) {
        enabledCalled = true;
        OnEnable();
        if (!started) Runtime::QueueStart(this);
    } else if (!value && enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    if (destroyed || !gameObject || !gameObject->ActiveInScene()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     (gameObject ? gameObject->name : std::string()) + "' is inactive!");
        // Release gave up the routine's ownership, so the unstarted frame must be destroyed here
        // or it leaks.
        h.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->root = h;
    state->resumePoint = h;
    state->ownsRoot = true;
    state->owner = weak_from_this();
    h.promise().state = state.get();
    std::erase_if(routines, [](const std::weak_ptr<RoutineState>& w) {
        auto s = w.lock();
        return !s || s->finished || s->stopped;
    });
    routines.push_back(state);
    Runtime::AddRoutine(state);
    state->resumePoint = nullptr;
    // While running is set, Stop only marks the state, because destroying an executing coroutine
    // frame is undefined. A routine that stops itself in its first step is destroyed after resume
    // returns.
    state->running = true;
    h.resume();
    state->running = false;
    if (state->stopped || h.done()) state->Destroy();
    return RoutineHandle{state};
}

namespace {
void Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished) return;
    s->stopped = true;
    if (!s->running) s->Destroy();
}
}  // namespace

void Component::StopRoutine(const RoutineHandle& handle) { Stop(handle.state.lock()); }

void Component::StopAllRoutines() {
    // Taking the list out first lets destructors in a destroyed frame change routines without
    // breaking this loop.
    auto list = std::move(routines);
    routines.clear();
    for (auto& w : list) Stop(w.lock());
}

namespace {
// fn is taken by value so that it lives in the coroutine frame across the wait; a reference could
// dangle.
Routine InvokeOnce(std::function<void()> fn, float delay) {
    co_await WaitSeconds{delay};
    fn();
}
Routine InvokeEveryRoutine(std::function<void()> fn, float first, float period) {
    co_await WaitSeconds{first};
    for (;;) {
        fn();
        co_await WaitSeconds{period};
    }
}
}  // namespace

void Component::MoveToInvokes(const RoutineHandle& handle) {
    auto state = handle.state.lock();
    if (!state) return;
    std::erase_if(routines, [&](const std::weak_ptr<RoutineState>& w) { return w.lock() == state; });
    invokes.push_back(state);
}

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
    MoveToInvokes(StartRoutine(InvokeOnce(std::move(fn), delaySeconds)));
}

void Component::InvokeEvery(std::function<void()> fn, float firstSeconds, float periodSeconds) {
    MoveToInvokes(StartRoutine(InvokeEveryRoutine(std::move(fn), firstSeconds, periodSeconds)));
}

void Component::CancelInvokes() {
    auto list = std::move(invokes);
    invokes.clear();
    for (auto& w : list) Stop(w.lock());
}

bool Component::HasPendingInvokes() const {
    for (auto& w : invokes)
        if (auto s = w.lock(); s && !s->finished && !s->stopped) return true;
    return false;
}

}  // namespace eng
