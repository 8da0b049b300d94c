/*
 * Pins down when components get their callbacks, how activation and destruction spread, and how
 * objects are found, posed and drawn in order. Small components write each callback into one
 * shared list, and the tests step a headless runtime and compare that list with the expected
 * order. Since some callbacks run within the call that causes them and others wait for a step,
 * many tests look at the list both before and after stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"

using namespace eng;

namespace {
// Shared by every Recorder, so entries carry the recorder's id. It outlives the single test, which
// is why the fixture clears it first.
std::vector<std::string> calls;

class Recorder : public Component {
    ENG_COMPONENT(Recorder)
    std::string id = "r";
    int updates = 0;
    int fixedUpdates = 0;
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override {
        // Only the first update is logged, so the list stays short however many frames run; the
        // counter tells the rest.
        if (updates++ == 0) calls.push_back(id + ".Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// Attaches a Recorder from within its own first Update, to show what a component added in
// mid-frame goes through.
class Spawner : public Component {
    ENG_COMPONENT(Spawner)
    Recorder* spawned = nullptr;
    long long spawnFrame = -1;
    void Update() override {
        if (!spawned) {
            spawned = gameObject->AttachComponent<Recorder>();
            spawnFrame = Time::frameCount;
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    HeadlessRuntime runtime;
};
}  // namespace

TEST_F(LifecycleTest, AwakeEnableStartUpdateInOrder) {
    auto* go = GameObject::Create("a");
    go->AttachComponent<Recorder>();
    // Awake and OnEnable run inside AttachComponent, before it returns; Start and Update wait for
    // the step.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    runtime.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, FiftyFixedStepsInOneSimulatedSecond) {
    auto* r = GameObject::Create("a")->AttachComponent<Recorder>();
    runtime.RunFor(1.0);
    // One second makes 50 steps, so a fixed step lasts 0.02 s.
    EXPECT_EQ(r->fixedUpdates, 50);
}

TEST_F(LifecycleTest, DestroyedHandleReadsNoneAtOnceAndOnDestroyRunsOnce) {
    auto* go = GameObject::Create("a");
    go->AttachComponent<Recorder>();
    Handle<GameObject> h(go);
    runtime.Step();
    calls.clear();
    Destroy(go);
    // The handle reads as none right after Destroy, though the callbacks come later, at the end of
    // the next step.
    EXPECT_FALSE(h);
    EXPECT_TRUE(calls.empty());  // deferred to the end of the frame
    Destroy(h.Get());            // a second destroy through a dead handle is harmless
    runtime.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    runtime.Step();
    // A further step adds nothing, so the destruction isn't carried out twice.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LifecycleTest, ComponentAddedInUpdateStartsNextFrame) {
    auto* s = GameObject::Create("a")->AttachComponent<Spawner>();
    runtime.Step();
    ASSERT_NE(s->spawned, nullptr);
    // The step that attached it neither starts nor updates it; both happen in the second step.
    EXPECT_EQ(s->spawned->updates, 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 0);
    runtime.Step();
    EXPECT_EQ(s->spawned->updates, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 1);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* go = GameObject::Create("a");
    // Deactivated before the component is attached, so that even Awake is held back until the
    // first activation.
    go->SetActivation(false);
    auto* r = go->AttachComponent<Recorder>();
    runtime.Step();
    EXPECT_TRUE(calls.empty());
    go->SetActivation(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    runtime.Step();
    EXPECT_EQ(r->updates, 1);
    go->SetActivation(false);
    // OnDisable runs within SetActivation, without waiting for a step.
    EXPECT_EQ(calls.back(), "r.OnDisable");
    runtime.Step();
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    auto* r = child->AttachComponent<Recorder>();
    runtime.Step();
    parent->SetActivation(false);
    // The child's own flag stays set; it is inactive in the scene because of its parent.
    EXPECT_FALSE(child->ActiveInScene());
    EXPECT_TRUE(child->LocallyActive());
    runtime.Step();
    EXPECT_EQ(r->updates, 1);
    // Transform::Find still reaches the child of an inactive parent, unlike GameObject::Find,
    // which passes over inactive objects.
    EXPECT_EQ(parent->transform()->Find("c"), child->transform());
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenEnabled) {
    auto* go = GameObject::Create("a");
    auto* r = go->AttachComponent<Recorder>();
    r->SetEnabled(false);
    runtime.Frames(3);
    // Three frames pass without Start, which is put off and not lost: enabling brings it in the
    // next step.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 0);
    r->SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 1);
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, QueriesFindComponentsInHierarchyOrder) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* ab = GameObject::Create("ab", a->transform());
    auto* rb = b->AttachComponent<Recorder>();
    auto* rab = ab->AttachComponent<Recorder>();
    rb->id = "b";
    rab->id = "ab";
    EXPECT_EQ(root->FindComponentBelow<Recorder>(), rab);  // depth first: a's subtree before b
    ab->SetActivation(false);
    // With "ab" inactive the search skips it and goes on to "b"; passing true includes inactive
    // objects again.
    EXPECT_EQ(root->FindComponentBelow<Recorder>(), rb);
    EXPECT_EQ(root->FindComponentBelow<Recorder>(true), rab);
    EXPECT_EQ(root->FindComponentsBelow<Recorder>(true).size(), 2u);
    // The search upwards begins at the component's own object.
    EXPECT_EQ(rab->FindComponentAbove<Recorder>(), rab);
    EXPECT_EQ(FindFirstOfType<Recorder>(), rb);
    EXPECT_EQ(GameObject::Find("root/a/ab"), nullptr);  // inactive objects are not found
    EXPECT_EQ(GameObject::Find("root/b"), b);
}

TEST_F(LifecycleTest, WorldPoseThroughParents) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(Quat::Euler(0, 90, 0));
    parent->transform()->SetLocalScale(Vector3(2.0f));
    auto* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    const Vector3 p = child->transform()->position();
    // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), the turn of 90
    // degrees about y makes it (2, 0, 0), and adding 10 gives x = 12.
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    const Vector3 back = parent->transform()->WorldToLocalPoint(p);
    EXPECT_NEAR(back.z, 1.0f, 1e-4f);
    // Reparenting keeps the world pose by default.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().x, 12.0f, 1e-4f);
    // The scale of 2 that came from the parent moves into the child's own scale, or its size in
    // the world would change.
    EXPECT_NEAR(child->transform()->localScale().x, 2.0f, 1e-4f);
}

namespace {
class SeesChild : public Component {
    ENG_COMPONENT(SeesChild)
    bool childActiveInAwake = false;
    // Reads the child while the parent is still waking, so it needs a child to exist before the
    // activation.
    void Awake() override { childActiveInAwake = transform()->GetChild(0)->gameObject->ActiveInScene(); }
};
}  // namespace

TEST_F(LifecycleTest, ChildrenAreActiveDuringParentAwake) {
    auto* parent = GameObject::Create("p");
    parent->SetActivation(false);
    GameObject::Create("c", parent->transform());
    auto* s = parent->AttachComponent<SeesChild>();
    // Activation has to mark the whole subtree active before it calls Awake on the parent.
    parent->SetActivation(true);
    EXPECT_TRUE(s->childActiveInAwake);
}

TEST_F(LifecycleTest, ReplacingTheTransformKeepsPoseAndChildren) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({1, 2, 3});
    auto* child = GameObject::Create("c", parent->transform());
    struct Wide : Transform {};
    // An object has one transform, so attaching another replaces it. The new one must take over
    // the pose and the children, and the child's parent pointer must follow.
    auto* t = parent->AttachComponent<Transform>();
    EXPECT_EQ(parent->transform(), t);
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->transform()->parent(), t);
    EXPECT_EQ(parent->FindComponents<Transform>().size(), 1u);
}

TEST_F(LifecycleTest, RenderStepsRunLayoutThenSceneThenInterfaceWhateverTheOrderTheyWereAdded) {
    std::vector<std::string> ran;
    // Added in the reverse of the order in which they must run. The two layout hooks show that
    // hooks of the same step keep the order they were added in.
    const int ids[] = {
        Runtime::AddRenderHook(Runtime::RenderStep::Interface, [&] { ran.push_back("interface"); }),
        Runtime::AddRenderHook(Runtime::RenderStep::Scene, [&] { ran.push_back("scene"); }),
        Runtime::AddRenderHook(Runtime::RenderStep::Layout, [&] { ran.push_back("layout"); }),
        Runtime::AddRenderHook(Runtime::RenderStep::Layout, [&] { ran.push_back("layout 2"); }),
    };
    runtime.Step();
    // The hooks capture the local list by reference, so they must be gone before the test returns.
    for (int id : ids) Runtime::RemoveHook(id);
    const std::vector<std::string> expected{"layout", "layout 2", "scene", "interface"};
    EXPECT_EQ(ran, expected);
}
