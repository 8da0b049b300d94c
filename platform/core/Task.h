#pragma once
// Task<T>: the result of an asynchronous operation. A Task coroutine starts at once and runs up to its
// first wait inside the call; awaiting coroutines resume on the main thread when it ends, with its
// result or its error. A Task awaited from a routine is polled once a frame instead.
//
//   Task<int> Load() { co_await Task<>::Delay(250); co_return 7; }
//   TaskSource<bool> done;  ...  done.SetResult(true);   co_await done.GetTask();
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/DebugCheck.h"
#include "platform/core/Routine.h"

namespace eng {

namespace detail {
struct TaskStateBase : std::enable_shared_from_this<TaskStateBase> {
    bool done = false;
    std::exception_ptr error;
    // Someone read the result or asked whether it failed. A failure nobody looked at is logged when
    // the last task and source let go of it, so that an error is never lost unseen.
    bool observed = false;
    std::vector<std::coroutine_handle<>> continuations;
    std::vector<std::function<void()>> callbacks;
    void Complete();
    // Destroys the coroutines still waiting for a task that will never end (runtime reset).
    void Abandon();
    virtual ~TaskStateBase();
};
template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

// Every pending task is listed so that a runtime reset can abandon it instead of leaking its waiters.
void RegisterPending(const std::shared_ptr<TaskStateBase>& state);
void AbandonAllPending();
// Resolves a task after a number of milliseconds of unscaled time.
void AddDelay(const std::shared_ptr<TaskStateBase>& state, double seconds);

// A routine polls the task once a frame; any other coroutine is resumed when the task ends.
template <class S, class P>
void AwaitTask(const std::shared_ptr<S>& state, std::coroutine_handle<P> h) {
    if constexpr (std::is_same_v<P, Routine::promise_type>) {
        auto s = state;
        h.promise().state->Suspend(h, WaitKind::Until, 0, [s] { return s->done; });
    } else {
        state->continuations.push_back(h);
    }
}
}  // namespace detail

template <class T = void>
class Task;

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    TaskPromiseBase() { detail::RegisterPending(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        state->Complete();
    }
    ~TaskPromiseBase() {
        if (!state->done) state->Abandon();
    }
};

template <class T>
class Task {
public:
    struct promise_type : TaskPromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->Complete();
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state(std::move(s)) {}

    static Task FromResult(T v) {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->value.emplace(std::move(v));
        s->done = true;
        return Task(s);
    }

    bool IsValid() const { return state != nullptr; }
    bool IsCompleted() const { return state && state->done; }
    bool IsFaulted() const {
        if (!state || !state->done) return false;
        state->observed = true;
        return state->error != nullptr;
    }
    // The result; rethrows the task's error. Only once completed.
    T& Result() const {
        ENG_DEBUG_CHECK(state, "result of an empty task (one that no coroutine or source made)");
        if (!state || !state->done) throw std::logic_error("task result read before it completed");
        state->observed = true;
        if (state->error) std::rethrow_exception(state->error);
        return *state->value;
    }
    void OnCompleted(std::function<void()> fn) const {
        ENG_DEBUG_CHECK(state, "an empty task never completes");
        if (state->done) fn();
        else state->callbacks.push_back(std::move(fn));
    }

    bool await_ready() const noexcept {
        ENG_DEBUG_CHECK(state, "awaiting an empty task");
        return !state || state->done;
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const { detail::AwaitTask(state, h); }
    T await_resume() const { return Result(); }

private:
    std::shared_ptr<detail::TaskState<T>> state;
};

template <>
class Task<void> {
public:
    struct promise_type : TaskPromiseBase<void> {
        Task get_return_object() { return Task(this->state); }
        void return_void() { this->state->Complete(); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<void>> s) : state(std::move(s)) {}

    static Task FinishedTask() {
        auto s = std::make_shared<detail::TaskState<void>>();
        s->done = true;
        return Task(s);
    }
    // Ends after the given milliseconds of unscaled time, at the first frame at or after it.
    static Task Delay(int milliseconds) {
        auto s = std::make_shared<detail::TaskState<void>>();
        detail::RegisterPending(s);
        detail::AddDelay(s, milliseconds / 1000.0);
        return Task(s);
    }

    bool IsValid() const { return state != nullptr; }
    bool IsCompleted() const { return state && state->done; }
    bool IsFaulted() const {
        if (!state || !state->done) return false;
        state->observed = true;
        return state->error != nullptr;
    }
    void Result() const {
        ENG_DEBUG_CHECK(state, "result of an empty task (one that no coroutine or source made)");
        if (!state || !state->done) throw std::logic_error("task result read before it completed");
        state->observed = true;
        if (state->error) std::rethrow_exception(state->error);
    }
    void OnCompleted(std::function<void()> fn) const {
        ENG_DEBUG_CHECK(state, "an empty task never completes");
        if (state->done) fn();
        else state->callbacks.push_back(std::move(fn));
    }

    bool await_ready() const noexcept {
        ENG_DEBUG_CHECK(state, "awaiting an empty task");
        return !state || state->done;
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const { detail::AwaitTask(state, h); }
    void await_resume() const { Result(); }

private:
    std::shared_ptr<detail::TaskState<void>> state;
};

// Turns a callback-style operation into a Task.
template <class T = void>
class TaskSource {
public:
    TaskSource() : state(std::make_shared<detail::TaskState<T>>()) { detail::RegisterPending(state); }
    Task<T> GetTask() const { return Task<T>(state); }
    bool IsCompleted() const { return state->done; }
    template <class U = T>
    std::enable_if_t<!std::is_void_v<U>, bool> SetResult(U v) {
        if (state->done) return false;
        state->value.emplace(std::move(v));
        state->Complete();
        return true;
    }
    template <class U = T>
    std::enable_if_t<std::is_void_v<U>, bool> SetResult() {
        if (state->done) return false;
        state->Complete();
        return true;
    }
    bool SetError(std::exception_ptr e) {
        if (state->done) return false;
        state->error = std::move(e);
        state->Complete();
        return true;
    }
    bool SetError(const std::string& message) { return SetError(std::make_exception_ptr(std::runtime_error(message))); }

private:
    std::shared_ptr<detail::TaskState<T>> state;
};

}  // namespace eng
