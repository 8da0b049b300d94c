#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace eng;

namespace {
int destroyedCount = 0;
class Counter : public Component {
    ENG_COMPONENT(Counter)
    void OnDestroy() override { ++destroyedCount; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        destroyedCount = 0;
        SceneManager::RegisterScene("A", [](Scene&) {
            GameObject::Create("in-a")->AddComponent<Counter>();
            return true;
        });
        SceneManager::RegisterScene("B", [](Scene&) {
            GameObject::Create("in-b");
            return true;
        });
        SceneManager::RegisterScene("Broken", [](Scene&) { return false; });
    }
    HeadlessRuntime runtime;
};
}  // namespace

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercent) {
    auto op = SceneManager::LoadSceneAsync("A");
    op->allowSceneActivation = false;
    runtime.Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("in-a"), nullptr);
    op->allowSceneActivation = true;
    runtime.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_NE(GameObject::Find("in-a"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveAndSceneObjectsAreDestroyed) {
    SceneManager::LoadScene("A");
    runtime.Step();
    auto* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Handle<GameObject> inA(GameObject::Find("in-a"));
    ASSERT_TRUE(inA);
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(runtime.RunUntil([&] { return op->isDone; }, 1.0));
    EXPECT_FALSE(inA);
    EXPECT_EQ(destroyedCount, 1);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("in-b"), nullptr);
}

TEST_F(SceneTest, UnknownOrBrokenSceneFails) {
    LogCapture log;
    auto unknown = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(unknown->isDone);
    EXPECT_TRUE(unknown->failed);
    EXPECT_TRUE(log.HasContaining(LogLevel::Error, "Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    auto broken = SceneManager::LoadSceneAsync("Broken");
    ASSERT_TRUE(runtime.RunUntil([&] { return broken->isDone; }, 1.0));
    EXPECT_TRUE(broken->failed);
}
