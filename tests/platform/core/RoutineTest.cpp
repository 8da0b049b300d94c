/*
 * Runs coroutines owned by a component against a simulated clock and checks in which frame each
 * wait resumes and what ends them. Runner supplies the coroutine bodies and a log, and the fixture
 * attaches one to an object and steps the runtime by 0.1 s a frame. A body runs up to its first
 * wait inside StartRoutine and goes on as the runtime steps, so the tests look at the log before
 * and after steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

using namespace eng;

namespace {
class Runner : public Component {
    ENG_COMPONENT(Runner)
    std::vector<std::string> log;
    bool flag = false;

    Routine Waits(float seconds) {
        log.push_back("begin@" + std::to_string(Time::frameCount));
        co_await WaitSeconds{seconds};
        log.push_back("after@" + std::to_string(Time::time));
    }
    Routine Child() {
        log.push_back("child");
        co_await NextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        // The child's first segment runs at once as part of the parent's, and when the child ends
        // the parent goes on in the same frame.
        co_await Child();
        log.push_back("parent-end");
        co_await WaitUntilTrue{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine Forever() {
        // Has no exit of its own, so when it stops, something outside it did the stopping.
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    HeadlessRuntime runtime{0.1};  // ten frames a second keeps the frame times exact to read
    // Declared after runtime because members are initialised in that order, and the object is
    // created with the runtime already in place.
    Runner* runner = GameObject::Create("r")->AttachComponent<Runner>();
};
}  // namespace

TEST_F(RoutineTest, FirstSegmentRunsInsideStartCall) {
    runner->StartRoutine(runner->Waits(1.0f));
    ASSERT_EQ(runner->log.size(), 1u);
    EXPECT_EQ(runner->log[0], "begin@0");
}

TEST_F(RoutineTest, WaitResumesAtFirstFrameAtOrAfterItsTime) {
    // Counted in frames of 0.1 s from the start of the wait: 0.25 s passes 0.1 and 0.2 and resumes
    // at 0.3. The exact multiple 0.3 must not slip to a fourth frame through rounding, and a wait
    // of 0 still resumes only on the next step.
    const struct {
        float wait;
        int framesBefore;  // frames that pass without a resume
    } cases[] = {{0.25f, 2}, {0.3f, 2}, {0.0f, 0}, {1.0f, 9}};
    for (const auto& c : cases) {
        runner->log.clear();
        runner->StartRoutine(runner->Waits(c.wait));
        for (int i = 0; i < c.framesBefore; ++i) {
            runtime.Step();
            EXPECT_EQ(runner->log.size(), 1u) << "wait " << c.wait << " frame " << i;
        }
        runtime.Step();
        EXPECT_EQ(runner->log.size(), 2u) << "wait " << c.wait;
    }
}

TEST_F(RoutineTest, NestedRoutineAndWaitUntilTrue) {
    runner->StartRoutine(runner->Parent());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"child"}));
    runtime.Step();
    EXPECT_EQ(runner->log, (std::vector<std::string>{"child", "child-end", "parent-end"}));
    runtime.Frames(3);
    EXPECT_EQ(runner->log.size(), 3u);
    runner->flag = true;
    runtime.Step();
    EXPECT_EQ(runner->log.back(), "flag");
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutines) {
    auto h = runner->StartRoutine(runner->Forever());
    runtime.Frames(2);
    // One tick inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(runner->log.size(), 3u);
    EXPECT_TRUE(h.IsRunning());
    Destroy(runner->gameObject);
    runtime.Frames(3);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StopRoutineAndDeactivationStop) {
    auto h = runner->StartRoutine(runner->Forever());
    runner->StopRoutine(h);
    runtime.Frames(2);
    // The single entry is the tick logged inside StartRoutine. The second start below adds its own
    // first tick, which makes two, and deactivation allows no more.
    EXPECT_EQ(runner->log.size(), 1u);
    runner->StartRoutine(runner->Forever());
    runner->gameObject->SetActivation(false);
    runtime.Frames(2);
    EXPECT_EQ(runner->log.size(), 2u);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingFireOnTime) {
    int once = 0, repeated = 0;
    // Both callbacks hold references to locals of this test, so none may fire after it returns;
    // the repeating one is cancelled below.
    runner->Invoke([&] { ++once; }, 0.5f);
    runner->InvokeEvery([&] { ++repeated; }, 0.2f, 0.3f);
    runtime.RunFor(0.4);  // t = 0.4
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);  // 0.2
    runtime.RunFor(0.7);     // t = 1.1: repeats at 0.5, 0.8, 1.1
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);
    runner->CancelInvokes();
    runtime.RunFor(1.0);
    EXPECT_EQ(repeated, 4);
    EXPECT_FALSE(runner->HasPendingInvokes());
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    runner->gameObject->SetActivation(false);
    auto h = runner->StartRoutine(runner->Forever());
    EXPECT_FALSE(h.IsRunning());
    // The empty log shows that not even the first segment ran.
    EXPECT_TRUE(runner->log.empty());
}
