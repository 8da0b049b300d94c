#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"

using namespace eng;

namespace {
Task<int> AddLater(int a, int b, int ms) {
    co_await Task<>::Delay(ms);
    co_return a + b;
}

Task<int> Failing() {
    co_await Task<>::Delay(10);
    throw std::runtime_error("asset missing");
    co_return 0;
}

// The coroutine writes through trace after it has been suspended, so the string must outlive the
// task.
Task<std::string> Caller(std::string* trace) {
    try {
        co_await Failing();
    } catch (const std::exception& e) {
        *trace = e.what();
    }
    const int v = co_await AddLater(2, 3, 100);
    co_return std::to_string(v);
}

class Waiter : public Component {
    ENG_COMPONENT(Waiter)
    int result = -1;
    Routine Wait(Task<int> t) {
        result = co_await t;
    }
};
}  // namespace

// Frames end at 0.05, 0.10 and 0.15 s, so a 120 ms delay is still open after two and over at the
// third.
TEST(TaskTest, DelayEndsAtFirstFrameAtOrAfterIt) {
    HeadlessRuntime runtime(0.05);
    Task<int> t = AddLater(1, 2, 120);
    EXPECT_FALSE(t.IsCompleted());
    runtime.Frames(2);  // 0.10
    EXPECT_FALSE(t.IsCompleted());
    runtime.Step();  // 0.15
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 3);
}

TEST(TaskTest, ErrorReachesTheAwaitingCaller) {
    HeadlessRuntime runtime(0.05);
    std::string trace;
    Task<std::string> t = Caller(&trace);
    ASSERT_TRUE(runtime.RunUntil([&] { return t.IsCompleted(); }, 1.0));
    EXPECT_EQ(trace, "asset missing");
    EXPECT_EQ(t.Result(), "5");
}

TEST(TaskTest, UnawaitedErrorRethrowsOnResult) {
    HeadlessRuntime runtime(0.05);
    Task<int> t = Failing();
    runtime.RunFor(0.1);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);
}

// The routine stays suspended, with result at -1, until the source gets its value. A source takes
// one result: the second call returns false and 42 stands.
TEST(TaskTest, CompletionSourceResumesRoutine) {
    HeadlessRuntime runtime(0.05);
    auto* w = GameObject::Create("w")->AttachComponent<Waiter>();
    TaskSource<int> source;
    w->StartRoutine(w->Wait(source.GetTask()));
    runtime.Frames(3);
    EXPECT_EQ(w->result, -1);
    EXPECT_TRUE(source.SetResult(42));
    EXPECT_FALSE(source.SetResult(7));
    runtime.Step();
    EXPECT_EQ(w->result, 42);
}

TEST(TaskTest, ResetAbandonsPendingTasksWithoutLeaking) {
    // Run under the leak checker: the suspended frames must be freed by the reset.
    HeadlessRuntime runtime(0.05);
    std::string trace;
    Task<std::string> t = Caller(&trace);
    TaskSource<int> never;
    // The inner task comes in as a parameter, which is kept in the coroutine frame; a capture
    // would live in the lambda object instead.
    auto waiting = [](Task<int> inner) -> Task<int> { co_return co_await inner; };
    Task<int> w = waiting(never.GetTask());
    runtime.Step();
    Runtime::Reset();
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_FALSE(w.IsCompleted());
}

TEST(TaskTest, ResetFreesTaskCoroutinesWaitingOnFrames) {
    // Run under the leak checker: a Task coroutine parked on a frame wait is freed by the reset.
    HeadlessRuntime runtime(0.05);
    auto waitsForFrames = []() -> Task<int> {
        co_await NextFrame{};
        co_await WaitSeconds{10.0f};
        co_return 1;
    };
    Task<int> t = waitsForFrames();
    auto outer = [](Task<int> inner) -> Task<int> { co_return co_await inner; };
    Task<int> o = outer(t);
    // One frame cannot use up the 10 s wait, so both coroutines are still suspended when the reset
    // comes.
    runtime.Step();
    Runtime::Reset();
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_FALSE(o.IsCompleted());
}

// A failure nobody reads is logged once, when the last task and source holding it let go; one that
// was read, awaited or asked about is the reader's to report.
TEST(TaskTest, AFailureNobodyReadsIsLoggedWhenItIsDropped) {
    const char* const kUnread = "a task failed and nobody read its error: asset missing";
    const struct {
        const char* name;
        bool read;
        std::function<void(Task<int>&)> look;
    } cases[] = {
        {"dropped unread", false, [](Task<int>&) {}},
        {"waited for, never read", false, [](Task<int>& t) { (void)t.IsCompleted(); }},
        {"result read", true, [](Task<int>& t) { EXPECT_THROW(t.Result(), std::runtime_error); }},
        {"asked whether it failed", true, [](Task<int>& t) { EXPECT_TRUE(t.IsFaulted()); }},
    };
    for (const auto& c : cases) {
        HeadlessRuntime runtime(0.05);
        LogCapture log;
        {
            Task<int> t = Failing();
            ASSERT_TRUE(runtime.RunUntil([&] { return t.IsCompleted(); }, 1.0)) << c.name;
            c.look(t);
            EXPECT_FALSE(log.HasContaining(LogLevel::Error, "a task failed")) << c.name << ": logged while held";
        }
        EXPECT_EQ(log.Has(LogLevel::Error, kUnread), !c.read) << c.name;
        EXPECT_LE(log.Count(LogLevel::Error), 1u) << c.name;
    }
}

TEST(TaskTest, AFailureCaughtByTheAwaitingCallerIsNotLoggedAgain) {
    HeadlessRuntime runtime(0.05);
    LogCapture log;
    std::string trace;
    {
        Task<std::string> t = Caller(&trace);
        ASSERT_TRUE(runtime.RunUntil([&] { return t.IsCompleted(); }, 1.0));
        EXPECT_EQ(t.Result(), "5");
    }
    EXPECT_EQ(trace, "asset missing");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(TaskTest, ASourcesErrorNobodyReadsIsLoggedWhenSourceAndTasksAreGone) {
    HeadlessRuntime runtime(0.05);
    LogCapture log;
    {
        TaskSource<int> source;
        Task<int> task = source.GetTask();
        source.SetError("no such vehicle");
    }
    EXPECT_TRUE(log.Has(LogLevel::Error, "a task failed and nobody read its error: no such vehicle"));
    log.Clear();
    // Fire and forget: a coroutine whose task nobody keeps still has its failure seen.
    (void)Failing();
    runtime.Frames(2);
    EXPECT_TRUE(log.Has(LogLevel::Error, "a task failed and nobody read its error: asset missing"));
}
