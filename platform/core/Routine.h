#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the runtime on later frames.
//
//   Routine Blink() {
//       co_await WaitSeconds{0.5f};
//       co_await NextFrame{};
//       co_await WaitUntilTrue{[this] { return ready; }};
//       co_await OtherRoutine();          // runs the nested routine to its end
//   }
//   StartRoutine(Blink());             // runs up to the first wait inside this call
//
// A wait is never over in the frame it began (end-of-frame excepted): a one-second wait started at
// t resumes at the first frame whose time is at or after t + 1. The same waits work inside Task
// coroutines, which then resume from the runtime's routine phase.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace eng {

class Component;
class Routine;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealtimeSeconds, Until };

struct RoutineState {
    std::coroutine_handle<> root;          // owned when this state owns a routine chain
    std::coroutine_handle<> resumePoint;   // the innermost suspended coroutine of the chain
    bool ownsRoot = false;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    long long suspendedFrame = 0;
    std::function<bool()> condition;
    std::weak_ptr<Object> owner;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    void Suspend(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until);
    void Destroy();
    ~RoutineState();
};

// A started routine; stop it with Component::StopRoutine.
struct RoutineHandle {
    std::weak_ptr<RoutineState> state;
    bool IsRunning() const {
        auto s = state.lock();
        return s && !s->finished && !s->stopped;
    }
};

namespace detail {
// Registers a wait for a coroutine that is not a routine (a Task coroutine): the runtime resumes it.
void SuspendDetached(std::coroutine_handle<> at, WaitKind kind, double seconds, std::function<bool()> until);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = o.handle;
            o.handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    // Awaiting a routine from a routine runs it now, and the awaiting one goes on when it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        handle.promise().continuation = parent;
        handle.promise().state = parent.promise().state;
        return handle;
    }
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    Handle handle;
};

namespace detail {
template <class P>
void SuspendOn(std::coroutine_handle<P> h, WaitKind kind, double seconds, std::function<bool()> until) {
    if constexpr (std::is_same_v<P, Routine::promise_type>) {
        h.promise().state->Suspend(h, kind, seconds, std::move(until));
    } else {
        SuspendDetached(h, kind, seconds, std::move(until));
    }
}
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { detail::SuspendOn(h, WaitKind::NextFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { detail::SuspendOn(h, WaitKind::EndOfFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

// Game time: scaled by Time::timeScale.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { detail::SuspendOn(h, WaitKind::Seconds, seconds, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SuspendOn(h, WaitKind::RealtimeSeconds, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

// Checked once a frame after Update, from the next frame on; ready at once if already true.
struct WaitUntilTrue {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { detail::SuspendOn(h, WaitKind::Until, 0, condition); }
    void await_resume() const noexcept {}
};

struct WaitWhileTrue {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto c = condition;
        detail::SuspendOn(h, WaitKind::Until, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
