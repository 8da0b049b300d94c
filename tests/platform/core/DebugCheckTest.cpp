// The contract checks of debug and sanitizer builds stop at the caller's mistake, saying which.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Task.h"

using namespace eng;

namespace {
// Attached to an object, it ticks the runtime from its own update, so one step of the runtime
// makes the nested call that AFrameFromInsideAFrame needs.
class Reentrant : public Component {
    ENG_COMPONENT(Reentrant)
    void Update() override { Runtime::Tick(); }
};

class DebugCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef OFFROAD_DEBUG_CHECKS
        // A skip in SetUp also keeps the test body from running, so builds without the checks do
        // not reach a contract breach that would go unstopped.
        GTEST_SKIP() << "contract checks are compiled in debug and sanitizer builds only";
#endif
        // The threadsafe style starts the test binary afresh for the dying statement, so the lines
        // before it run again in that process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};
}  // namespace

TEST_F(DebugCheckTest, ArrowOnADestroyedHandle) {
    HeadlessRuntime runtime;
    Handle<GameObject> handle(GameObject::Create("gone"));
    Destroy(handle.Get());
    EXPECT_DEATH(static_cast<void>(handle->name.size()), "'->' on a handle whose target is destroyed");
    Handle<GameObject> never;
    EXPECT_DEATH(static_cast<void>(never->name.size()), "never was set|was never set");
}

TEST_F(DebugCheckTest, AnEmptyTask) {
    Task<int> empty;
    EXPECT_DEATH(static_cast<void>(empty.Result()), "result of an empty task");
    Task<> nothing;
    EXPECT_DEATH(nothing.OnCompleted([] {}), "an empty task never completes");
}

TEST_F(DebugCheckTest, AFrameFromInsideAFrame) {
    HeadlessRuntime runtime;
    GameObject::Create("loop")->AttachComponent<Reentrant>();
    EXPECT_DEATH(runtime.Step(), "Runtime::Tick called from inside a frame");
}
