/*
 * Advances the program frame by frame from one shared state object that holds the clock, the
 * component lists, the queues for starts and destroys, the waiting coroutines and the hooks.
 * Components are registered in one main list and three phase lists; while a frame runs, leaving a
 * list only nulls the slot, and ProcessDestroys later closes the gaps and renumbers. Destroys are
 * queued with shared ownership and carried out in batches, so objects do not vanish under a loop
 * that is calling them. Routine and task waits share one list, which is walked twice a frame: once
 * after Update and once after rendering.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <string>

#include "platform/core/DebugCheck.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Task.h"
#include "platform/core/Tween.h"

namespace eng {

namespace {

enum class HookKind { Input, FixedStep, Tween, RenderPoses, RenderLayout, RenderScene, RenderInterface, RenderDone, Reset };

// An entry whose fn is empty has been removed; it stays in the list until the end of Tick.
struct HookEntry {
    int id;
    HookKind kind;
    Runtime::Hook fn;
};

// The due time is in unscaled seconds; frame is the one the delay began in, so that even a delay
// of zero ends in a later frame.
struct DelayEntry {
    std::shared_ptr<detail::TaskStateBase> state;
    double at;
    long long frame;
};

// The shared pointers keep the target alive until its teardown has run, whoever else lets go of
// it.
struct DestroyEntry {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<Component> component;
};

struct RuntimeState {
    WallClock wallClock;
    Clock* clock = &wallClock;
    // Negative means that the clock has not been read yet.
    double lastNow = -1.0;
    double gameTime = 0.0;
    double realTime = 0.0;
    double accumulator = 0.0;
    std::vector<Component*> components;
    // Per phase (fixed update, update, late update): the components that still take part. One whose
    // phase method turns out to be the empty base one leaves that list after its first call.
    std::vector<Component*> phases[3];
    // Set when a phase list holds null slots that ProcessDestroys has to close.
    bool phaseDirty[3] = {false, false, false};
    std::vector<Component*> startQueue;
    std::vector<DestroyEntry> destroyQueue;
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<DelayEntry> delays;
    std::vector<std::weak_ptr<detail::TaskStateBase>> pendingTasks;
    std::vector<HookEntry> hooks;
    int nextHookId = 1;
    bool paused = false;
    bool componentsDirty = false;
    bool ticking = false;
};

RuntimeState& S() {
    static RuntimeState state;
    return state;
}

// Walks by index and rereads the size, so a hook added during the pass is also called in it if its
// kind matches.
void RunHooks(HookKind kind) {
    auto& hooks = S().hooks;
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].kind == kind && hooks[i].fn) {
            auto fn = hooks[i].fn;  // a hook may add or remove hooks
            fn();
        }
}

}  // namespace

struct RuntimeInternal {
// Takes the whole queue first: a component queued from inside a Start waits for the next flush,
// which comes after the fixed steps or in the next frame.
static void FlushStarts() {
    auto queue = std::move(S().startQueue);
    S().startQueue.clear();
    for (Component* c : queue) {
        if (!c) continue;
        // Cleared before the checks below, so that a component skipped as disabled can be queued
        // again later.
        c->startQueued = false;
        if (c->IsDestroyed() || c->started) continue;
        // A component disabled before its first frame starts when it is next enabled.
        if (!c->enabledCalled) continue;
        // Set before the call, so that QueueStart ignores the component if Start leads back to it.
        c->started = true;
        c->Start();
    }
}

// The flag drops before the callback, so OnDisable runs once per enable even if it causes another
// deactivation.
static void Deactivate(Component* c) {
    if (c->enabledCalled) {
        c->enabledCalled = false;
        c->OnDisable();
    }
}

// OnDisable comes first and OnDestroy last, after routines and invokes have stopped; a component
// that never awoke gets no OnDestroy. Unregister sets registryIndex to SIZE_MAX, which callers
// test so as not to tear a component down twice.
static void DestroyComponentNow(Component* c) {
    Deactivate(c);
    c->StopAllRoutines();
    c->CancelInvokes();
    if (c->awoken) c->OnDestroy();
    Runtime::Unregister(c);
}

static void ProcessDestroys() {
    auto& queue = S().destroyQueue;
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!queue.empty()) {
        // Moved out because callbacks may push to the queue while the batch is walked; what they
        // add forms the next round.
        auto batch = std::move(queue);
        queue.clear();
        std::vector<GameObject*> tornDown;
        for (auto& e : batch) {
            if (e.object) {
                e.object->TearDown();
                tornDown.push_back(e.object.get());
            }
            if (e.component) {
                Component* c = e.component.get();
                GameObject* owner = c->gameObject;
                // SIZE_MAX here means that the component already went down, for example with its
                // object earlier in the same batch; it still has to be detached.
                if (c->registryIndex != SIZE_MAX) DestroyComponentNow(c);
                if (owner) owner->DetachComponent(c);
            }
        }
        GameObject::LeaveDestroyed(tornDown);
    }
    auto& list = S().components;
    // Closing gaps moves later components, so each stored index is rewritten: [A, null, B] becomes
    // [A, B] and B's index goes from 2 to 1. Unregister relies on these indexes.
    if (S().componentsDirty) {
        S().componentsDirty = false;
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->registryIndex = i;
    }
    for (int k = 0; k < 3; ++k) {
        if (!S().phaseDirty[k]) continue;
        S().phaseDirty[k] = false;
        auto& phase = S().phases[k];
        std::erase(phase, nullptr);
        for (size_t i = 0; i < phase.size(); ++i) phase[i]->phaseIndex[k] = i;
    }
}

static void RunPhase(int k, void (Component::*phase)()) {
    auto& list = S().phases[k];
    // The count is fixed here, so components registered during the phase are first called in its
    // next run.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started || !c->enabledCalled || c->destroyed) continue;
        (c->*phase)();
        // The call may have unregistered the component, so its slot is compared again before it is
        // cleared. Only this phase is given up; the component stays in the others and in the main
        // list.
        if (c->phaseUnused[k] && i < list.size() && list[i] == c) {
            list[i] = nullptr;
            c->phaseIndex[k] = SIZE_MAX;
            S().phaseDirty[k] = true;
        }
    }
}
};

namespace {

bool Ready(const RoutineState& r) {
    const long long frame = Time::frameCount;
    // Keeps a wait from ending in the frame it began, even for zero seconds or a condition that
    // has just come true.
    if (frame <= r.suspendedFrame) return false;
    switch (r.wait) {
        case WaitKind::NextFrame: return true;
        // The tolerance absorbs rounding in the summed frame times: a wait due at 1.5 ends in a
        // frame at 1.4999995 instead of one frame later.
        case WaitKind::Seconds: return S().gameTime + 1e-6 >= r.resumeAt;
        case WaitKind::RealtimeSeconds: return S().realTime + 1e-6 >= r.resumeAt;
        case WaitKind::Until: return r.condition && r.condition();
        // End-of-frame waits land here; ResumeRoutines picks them out by kind and does not ask
        // this function.
        default: return false;
    }
}

bool OwnerGone(const RoutineState& r) {
    if (r.owner.expired()) return true;
    auto o = r.owner.lock();
    return o->IsDestroyed();
}

void Resume(const std::shared_ptr<RoutineState>& r) {
    // The old wait is cleared before resuming because the coroutine may store its next wait in
    // this same state while it runs. Clearing afterwards would erase that wait.
    r->wait = WaitKind::None;
    r->condition = nullptr;
    if (!r->ownsRoot) r->finished = true;  // a detached wait is used once
    auto point = r->resumePoint;
    r->resumePoint = nullptr;
    r->running = true;
    point.resume();
    r->running = false;
    if (r->ownsRoot) {
        // A coroutine cannot be destroyed while it executes, so one stopped during its own run is
        // freed only here, once control has come back.
        if (r->stopped || (r->root && r->root.done())) r->Destroy();
    }
}

void ResumeRoutines(bool endOfFrame) {
    auto& list = S().routines;
    // Waits added during this pass lie beyond n and are left for a later one.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        // A copy of the pointer, since a resumed coroutine can add to the list and move its
        // storage.
        auto r = list[i];
        if (r->finished || r->stopped || r->running || !r->resumePoint) continue;
        // Checked only for chains with an owner; a detached task wait has none and would otherwise
        // always count as gone.
        if (r->ownsRoot && OwnerGone(*r)) {
            r->stopped = true;
            r->Destroy();
            continue;
        }
        const bool wantsEnd = r->wait == WaitKind::EndOfFrame;
        if (wantsEnd != endOfFrame) continue;
        if (!endOfFrame && !Ready(*r)) continue;
        Resume(r);
    }
    std::erase_if(list, [](const std::shared_ptr<RoutineState>& r) { return r->finished || r->stopped; });
}

void ResumeDelays() {
    auto& delays = S().delays;
    // Due tasks are collected first and completed after the erase, so code that runs on completion
    // may add new delays without disturbing the walk.
    std::vector<std::shared_ptr<detail::TaskStateBase>> due;
    std::erase_if(delays, [&](const DelayEntry& d) {
        if (Time::frameCount > d.frame && S().realTime + 1e-6 >= d.at) {
            due.push_back(d.state);
            return true;
        }
        return false;
    });
    for (auto& s : due) s->Complete();
}

}  // namespace

// GameObject needs to mark a whole tree; done through this friend-visible helper.
void GameObject::destroyedFlag() {
    // RunPhase skips marked components, so the whole tree falls silent before its queued teardown
    // is processed.
    destroyed = true;
    for (auto& c : components) c->destroyed = true;
    for (auto& child : transformComponent->children) child->destroyedFlag();
}

// Null goes back to the wall clock. The runtime keeps only the pointer, so the clock must outlive
// its use here. Reading it at once keeps the difference between two clocks out of the next frame's
// delta.
void Runtime::SetClock(Clock* clock) {
    S().clock = clock ? clock : &S().wallClock;
    S().lastNow = S().clock->Now();
}

Clock* Runtime::GetClock() { return S().clock; }
double Runtime::GameTime() { return S().gameTime; }
double Runtime::UnscaledTime() { return S().realTime; }
float Runtime::FixedStepFraction() {
    const double fixed = Time::fixedStepSeconds;
    if (!(fixed > 0)) return 1.0f;
    // With a step of 0.02 and 0.005 left over the result is 0.25. The clamp also covers the tiny
    // negative remainder that the tolerance in Tick's step loop can leave.
    return static_cast<float>(std::clamp(S().accumulator / fixed, 0.0, 1.0));
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a newer hook.
int Runtime::AddInputHook(Hook hook) { S().hooks.push_back({S().nextHookId, HookKind::Input, std::move(hook)}); return S().nextHookId++; }
int Runtime::AddFixedStepHook(Hook hook) { S().hooks.push_back({S().nextHookId, HookKind::FixedStep, std::move(hook)}); return S().nextHookId++; }
int Runtime::AddTweenHook(Hook hook) { S().hooks.push_back({S().nextHookId, HookKind::Tween, std::move(hook)}); return S().nextHookId++; }
int Runtime::AddRenderHook(RenderStep step, Hook hook) {
    HookKind kind = HookKind::RenderInterface;
    switch (step) {
        case RenderStep::Poses: kind = HookKind::RenderPoses; break;
        case RenderStep::Layout: kind = HookKind::RenderLayout; break;
        case RenderStep::Scene: kind = HookKind::RenderScene; break;
        case RenderStep::Interface: kind = HookKind::RenderInterface; break;
        case RenderStep::Done: kind = HookKind::RenderDone; break;
    }
    S().hooks.push_back({S().nextHookId, kind, std::move(hook)});
    return S().nextHookId++;
}
int Runtime::AddResetHook(Hook hook) { S().hooks.push_back({S().nextHookId, HookKind::Reset, std::move(hook)}); return S().nextHookId++; }
// Only empties the function, because RunHooks may be walking the list; an unknown id does nothing.
void Runtime::RemoveHook(int id) {
    for (auto& h : S().hooks)
        if (h.id == id) h.fn = nullptr;
}

// The stored indexes let Unregister find the slots without a search. A component joins all three
// phases, and RunPhase drops it from those it does not use.
void Runtime::Register(Component* component) {
    component->registryIndex = S().components.size();
    S().components.push_back(component);
    for (int k = 0; k < 3; ++k) {
        component->phaseIndex[k] = S().phases[k].size();
        S().phases[k].push_back(component);
    }
}

void Runtime::Unregister(Component* component) {
    auto& list = S().components;
    // The slot must still hold this component: an index kept from before Reset cleared the lists
    // may now be out of range or belong to another one.
    if (component->registryIndex < list.size() && list[component->registryIndex] == component)
        list[component->registryIndex] = nullptr;
    S().componentsDirty = true;
    for (int k = 0; k < 3; ++k) {
        auto& phase = S().phases[k];
        const size_t i = component->phaseIndex[k];
        if (i < phase.size() && phase[i] == component) {
            phase[i] = nullptr;
            S().phaseDirty[k] = true;
        }
        component->phaseIndex[k] = SIZE_MAX;
    }
    auto& starts = S().startQueue;
    // FlushStarts skips null entries, so a component that goes away before its first frame is not
    // started.
    if (component->startQueued && component->startIndex < starts.size() && starts[component->startIndex] == component)
        starts[component->startIndex] = nullptr;
    component->registryIndex = SIZE_MAX;
}

void Runtime::QueueStart(Component* component) {
    if (component->startQueued || component->started) return;
    component->startQueued = true;
    component->startIndex = S().startQueue.size();
    S().startQueue.push_back(component);
}

// Either argument may be null. A target must already be owned by a shared_ptr, or shared_from_this
// throws.
void Runtime::QueueDestroy(GameObject* object, Component* component) {
    DestroyEntry e;
    if (object) e.object = std::static_pointer_cast<GameObject>(object->shared_from_this());
    if (component) e.component = std::static_pointer_cast<Component>(component->shared_from_this());
    S().destroyQueue.push_back(std::move(e));
}

void Runtime::FlushDestroys() { RuntimeInternal::ProcessDestroys(); }

void Runtime::AddRoutine(const std::shared_ptr<RoutineState>& state) { S().routines.push_back(state); }

size_t Runtime::LiveComponentCount() {
    size_t n = 0;
    // Null slots stay in the list until the next compaction, so its size would count too many.
    for (auto* c : S().components) n += c ? 1 : 0;
    return n;
}

// Only informs the components, and only on a change; Tick does not read this flag and goes on as
// before.
void Runtime::SetApplicationPaused(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    for (size_t i = 0; i < S().components.size(); ++i)
        if (Component* c = S().components[i]; c && !c->IsDestroyed() && c->awoken) c->OnApplicationPause(paused);
}

void GameObject::TearDown() {
    if (tornDown) return;
    // Set before any callback, so an object reached twice, such as a child destroyed in the same
    // batch as its parent, is torn down once.
    tornDown = true;
    // Children first, so that each sees its parent still in place.
    auto kids = transformComponent->children;
    // The copied list keeps the children alive and the loop valid if a callback changes the real
    // one.
    for (auto& child : kids) child->TearDown();
    for (auto& c : components)
        if (c->registryIndex != SIZE_MAX) RuntimeInternal::DestroyComponentNow(c.get());
    activeInTree = false;
    auto& list = transformComponent->children;
    // A child that a callback added after the copy was made has not been torn down, so it stays in
    // the list.
    std::erase_if(list, [](const std::shared_ptr<GameObject>& o) {
        if (!o->tornDown) return false;
        o->transformComponent->LinkParent(nullptr);
        o->ownerScene = nullptr;
        return true;
    });
}

void GameObject::LeaveDestroyed(const std::vector<GameObject*>& tornDown) {
    // Each parent or scene that lost objects is swept once.
    std::vector<std::vector<std::shared_ptr<GameObject>>*> lists;
    for (GameObject* o : tornDown) {
        // A child already unlinked by its parent's TearDown has neither parent nor scene and adds
        // no list.
        if (Transform* p = o->transformComponent->parentTransform) lists.push_back(&p->children);
        else if (o->ownerScene) lists.push_back(&o->ownerScene->roots);
    }
    std::sort(lists.begin(), lists.end());
    // A hundred siblings destroyed together name the same list a hundred times; without this step
    // it would be swept as often.
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    // A list still to be swept can belong to an object that an earlier sweep removed, so releasing
    // objects at once could free it.
    std::vector<std::shared_ptr<GameObject>> leaving;  // alive until every list is swept
    for (auto* list : lists) {
        // Survivors move forward in their old order: [A, x, B] with x torn down becomes [A, B],
        // and the resize drops the emptied tail.
        size_t kept = 0;
        for (auto& o : *list) {
            if (o->tornDown) {
                o->transformComponent->LinkParent(nullptr);
                o->ownerScene = nullptr;
                leaving.push_back(std::move(o));
            } else {
                if (&(*list)[kept] != &o) (*list)[kept] = std::move(o);
                ++kept;
            }
        }
        list->resize(kept);
    }
}

void Runtime::Tick() {
    auto& s = S();
    // A frame run from inside a frame would resume routines and destroy objects under the callers.
    ENG_DEBUG_CHECK(!s.ticking, "Runtime::Tick called from inside a frame");
    // Clears the flag on every way out, including an exception from a callback.
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }
    } ticking(s.ticking);
    // 1. time
    const double now = s.clock->Now();
    if (s.lastNow < 0) s.lastNow = now;
    // A clock that steps back counts as no time passed.
    double dt = std::max(0.0, now - s.lastNow);
    s.lastNow = now;
    // Time above the limit is lost, not carried over, because lastNow has already moved to the
    // full reading.
    dt = std::min(dt, static_cast<double>(Time::maxFrameSeconds));
    Time::frameCount++;
    Time::realFrameSeconds = static_cast<float>(dt);
    Time::frameTime = static_cast<float>(dt * Time::timeScale);
    // The sums are kept in double and the float fields are derived from them, so small deltas do
    // not get lost as the total grows.
    s.realTime += dt;
    s.gameTime += dt * Time::timeScale;
    Time::time = static_cast<float>(s.gameTime);
    Time::realTime = static_cast<float>(s.realTime);
    Time::realSecondsSinceStart = s.realTime;

    // 2. input
    RunHooks(HookKind::Input);

    // 3. starts
    RuntimeInternal::FlushStarts();

    // 4. fixed steps
    s.accumulator += dt * Time::timeScale;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The tolerance
    // lets a sum that falls just short through rounding still count as a step, and a step length
    // of zero or less runs none.
    const double fixed = Time::fixedStepSeconds;
    int steps = 0;
    while (fixed > 0 && s.accumulator + 1e-7 >= fixed) {
        if (steps == maxFixedSteps) {
            s.accumulator = 0;  // too far behind: drop the rest rather than spiral
            break;
        }
        Time::inFixedTimeStep = true;
        // During a step frameTime holds the step length, so the same code works in FixedUpdate and
        // Update; the frame's own delta is put back after the hooks.
        const float frameDelta = Time::frameTime;
        Time::frameTime = Time::fixedStepSeconds;
        RuntimeInternal::RunPhase(0, &Component::FixedUpdate);
        RunHooks(HookKind::FixedStep);
        Time::fixedTime += Time::fixedStepSeconds;
        Time::frameTime = frameDelta;
        Time::inFixedTimeStep = false;
        s.accumulator -= fixed;
        ++steps;
    }
    // RunPhase passes over components that have not started, so without this flush those added in
    // the fixed steps would miss this frame's Update.
    RuntimeInternal::FlushStarts();

    // 5. update
    RuntimeInternal::RunPhase(1, &Component::Update);

    // 6. scene loads, routines, invokes, task delays
    SceneManager::Tick();
    ResumeDelays();
    ResumeRoutines(false);

    // 7. tweens
    Tweens::Update(Time::frameTime, Time::realFrameSeconds);
    RunHooks(HookKind::Tween);

    // 8. late update
    RuntimeInternal::RunPhase(2, &Component::LateUpdate);

    // 9. render: the drawn poses, layout, then the scene, then the interface over it, then the
    // simulated poses back
    RunHooks(HookKind::RenderPoses);
    RunHooks(HookKind::RenderLayout);
    RunHooks(HookKind::RenderScene);
    RunHooks(HookKind::RenderInterface);
    RunHooks(HookKind::RenderDone);

    // 10. end of frame
    ResumeRoutines(true);

    // 11. destroys, then a scene activation asked for this frame
    RuntimeInternal::ProcessDestroys();
    SceneManager::EndOfFrame();
    // Carries out the destroys that the scene change queued; otherwise they would wait until the
    // end of the next frame.
    RuntimeInternal::ProcessDestroys();
    // Done here because no hook pass is walking the list at this point.
    std::erase_if(s.hooks, [](const HookEntry& h) { return !h.fn; });

    // 12. settings changed in this frame, written once
    Settings::Flush();
}

void Runtime::Reset() {
    auto& s = S();
    ENG_DEBUG_CHECK(!s.ticking, "Runtime::Reset called from inside a frame");
    RunHooks(HookKind::Reset);
    Tweens::KillAll();
    SceneManager::Reset();
    // Moved out first, since freeing a coroutine runs the destructors of its locals, which may
    // reach the routine list.
    auto routines = std::move(s.routines);
    s.routines.clear();
    for (auto& r : routines) {
        r->stopped = true;
        // An executing coroutine cannot be freed here; if it owns its chain, the stopped mark
        // makes Resume free it when control returns.
        if (r->running) continue;
        // A Task coroutine waiting here is owned by nobody else: free its frame, which abandons
        // the task and frees whatever awaited it in turn.
        if (!r->ownsRoot && r->resumePoint) {
            auto frame = r->resumePoint;
            r->resumePoint = nullptr;
            frame.destroy();
        }
        r->Destroy();
    }
    s.delays.clear();
    detail::AbandonAllPending();
    s.startQueue.clear();
    s.components.clear();
    for (auto& phase : s.phases) phase.clear();
    s.accumulator = 0;
    s.gameTime = s.realTime = 0;
    s.paused = false;
    Time::Reset();
    // Read again so that the time before the reset does not show up in the first new delta.
    s.lastNow = s.clock->Now();
}

// ---- tasks ----

void detail::RegisterPending(const std::shared_ptr<TaskStateBase>& state) {
    auto& list = S().pendingTasks;
    // Entries are weak and are not removed when a task ends, so above 256 each registration first
    // drops the finished and freed ones.
    if (list.size() > 256) std::erase_if(list, [](const std::weak_ptr<TaskStateBase>& w) {
        auto p = w.lock();
        return !p || p->done;
    });
    list.push_back(state);
}

void detail::AbandonAllPending() {
    // Abandoning a task may register others, so the walk uses its own list; the lock in the loop
    // holds each state for the length of the call.
    auto list = std::move(S().pendingTasks);
    S().pendingTasks.clear();
    for (auto& w : list)
        if (auto p = w.lock(); p && !p->done) p->Abandon();
}

// Counted from the frame's unscaled time, so timeScale does not stretch it: 0.5 seconds asked for
// at 10.0 is due at 10.5.
void detail::AddDelay(const std::shared_ptr<TaskStateBase>& state, double seconds) {
    S().delays.push_back({state, S().realTime + seconds, Time::frameCount});
}

// Each wait gets a new state that owns no root, which is why Resume marks it finished after one
// use.
void detail::SuspendDetached(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until) {
    auto state = std::make_shared<RoutineState>();
    state->Suspend(at, kind, seconds, std::move(until));
    S().routines.push_back(state);
}

// Deadlines count from the frame's time, not from the moment of the call. One second asked for at
// game time 4.25 is due at 5.25, which takes two real seconds at a timeScale of 0.5.
void RoutineState::Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until) {
    resumePoint = at;
    wait = kind;
    suspendedFrame = Time::frameCount;
    condition = std::move(until);
    if (kind == WaitKind::Seconds) resumeAt = S().gameTime + seconds;
    else if (kind == WaitKind::RealtimeSeconds) resumeAt = S().realTime + seconds;
}

}  // namespace eng
