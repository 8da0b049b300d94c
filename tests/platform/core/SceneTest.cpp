/*
 * Drives scene loading and object destruction one frame at a time through a headless runtime. The
 * fixture registers scenes by name, each with a builder callback that creates a marker object or
 * returns false. Tests start a load or queue objects for destruction, step the runtime, then look
 * at the operation's flags, the objects found by name and the active scene's roots. Destruction is
 * seen through a counter and a list of strings that components write in OnDestroy; both outlive a
 * test, so they are reset before use.
 */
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
            GameObject::Create("in-a")->AttachComponent<Counter>();
            return true;
        });
        SceneManager::RegisterScene("B", [](Scene&) {
            GameObject::Create("in-b");
            return true;
        });
        // Returning false is how a builder reports that its scene could not be made; it must show
        // up as failed on the load operation.
        SceneManager::RegisterScene("Broken", [](Scene&) { return false; });
    }
    HeadlessRuntime runtime;
};
}  // namespace

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercent) {
    auto op = SceneManager::LoadSceneInBackground("A");
    op->activationAllowed = false;
    runtime.Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // While the load is held, nothing from the scene can be found, so the wait at 0.9 comes before
    // its content appears.
    EXPECT_EQ(GameObject::Find("in-a"), nullptr);
    op->activationAllowed = true;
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
    // A handle can be asked after the object is gone and then reads as false; a raw pointer could
    // not tell.
    Handle<GameObject> inA(GameObject::Find("in-a"));
    ASSERT_TRUE(inA);
    auto op = SceneManager::LoadSceneInBackground("B");
    ASSERT_TRUE(runtime.RunUntil([&] { return op->isDone; }, 1.0));
    EXPECT_FALSE(inA);
    // The only Counter sits on "in-a", so 1 means that its OnDestroy ran exactly once.
    EXPECT_EQ(destroyedCount, 1);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("in-b"), nullptr);
}

TEST_F(SceneTest, UnknownOrBrokenSceneFails) {
    LogCapture log;
    auto unknown = SceneManager::LoadSceneInBackground("Nowhere");
    // An unknown name is settled within the call, before any frame. The broken scene below needs
    // frames first.
    EXPECT_TRUE(unknown->isDone);
    EXPECT_TRUE(unknown->failed);
    EXPECT_TRUE(log.HasContaining(LogLevel::Error, "Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    auto broken = SceneManager::LoadSceneInBackground("Broken");
    ASSERT_TRUE(runtime.RunUntil([&] { return broken->isDone; }, 1.0));
    EXPECT_TRUE(broken->failed);
}

namespace {
// Records, when destroyed, whether its parent was still its parent.
std::vector<std::string> destroyLog;
class ParentWatcher : public Component {
    ENG_COMPONENT(ParentWatcher)
    void OnDestroy() override {
        Transform* p = transform()->parent();
        destroyLog.push_back(gameObject->name + (p ? " under " + p->gameObject->name : " at root"));
    }
};

std::vector<std::string> Names(const std::vector<std::shared_ptr<GameObject>>& list) {
    std::vector<std::string> out;
    for (const auto& o : list) out.push_back(o->name);
    return out;
}
}  // namespace

TEST_F(SceneTest, DestroyingManySiblingsAndRootsInOneFrameKeepsTheRestInOrder) {
    destroyLog.clear();
    auto* group = GameObject::Create("group");
    std::vector<GameObject*> kids, roots;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(GameObject::Create("k" + std::to_string(i), group->transform()));
        kids.back()->AttachComponent<ParentWatcher>();
        roots.push_back(GameObject::Create("r" + std::to_string(i)));
    }
    // Destroyed only through k1, which adds a second level to the order checked below.
    GameObject::Create("leaf", kids[1]->transform())->AttachComponent<ParentWatcher>();
    // Takes out 1, 3 and 5 and leaves 0, 2 and 4, so a removal that skips or reorders neighbours
    // would show in the lists.
    for (int i = 1; i < 6; i += 2) {
        Destroy(kids[i]);
        Destroy(roots[i]);
    }
    runtime.Step();
    EXPECT_EQ(Names(group->transform()->Children()), (std::vector<std::string>{"k0", "k2", "k4"}));
    EXPECT_EQ(Names(SceneManager::GetActiveScene()->Roots()),
              (std::vector<std::string>{"group", "r0", "r2", "r4"}));
    // Children go first, and every one still sees its parent while it is destroyed.
    EXPECT_EQ(destroyLog, (std::vector<std::string>{"leaf under k1", "k1 under group", "k3 under group",
                                                    "k5 under group"}));
    // Only the even entries may be used here; the odd pointers belong to objects destroyed in the
    // step.
    for (int i = 0; i < 6; i += 2) EXPECT_EQ(kids[i]->transform()->parent(), group->transform());
}

TEST_F(SceneTest, ChildAndParentDestroyedTogetherLeaveOnce) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AttachComponent<Counter>();
    parent->AttachComponent<Counter>();
    Handle<GameObject> keep(GameObject::Create("keep"));
    // The child is now due twice, by itself and through its parent. With one Counter on each, a
    // count of 3 would mean it was destroyed twice.
    Destroy(child);
    Destroy(parent);
    runtime.Step();
    EXPECT_EQ(destroyedCount, 2);
    EXPECT_EQ(Names(SceneManager::GetActiveScene()->Roots()), (std::vector<std::string>{"keep"}));
}
