// World poses are cached: every change that moves a transform must reach the cache of everything
// below it, whichever way the change is made.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"

using namespace eng;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    HeadlessRuntime runtime;
    // root -> mid -> leaf, each one unit along x from its parent; every pose read once, so the
    // caches are filled before the change under test.
    void SetUp() override {
        root = GameObject::Create("root")->transform();
        mid = GameObject::Create("mid", root)->transform();
        leaf = GameObject::Create("leaf", mid)->transform();
        mid->SetLocalPosition({1, 0, 0});
        leaf->SetLocalPosition({1, 0, 0});
        ExpectNear(leaf->position(), {2, 0, 0});
        ExpectNear(mid->position(), {1, 0, 0});
    }
    Transform* root = nullptr;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
};
}  // namespace

TEST_F(TransformTest, EveryKindOfChangeAboveReachesTheLeaf) {
    root->SetLocalPosition({0, 5, 0});
    ExpectNear(leaf->position(), {2, 5, 0});
    root->SetLocalRotation(Quat::Euler(0, 0, 90));  // x turns into y
    ExpectNear(leaf->position(), {0, 7, 0});
    ExpectNear(leaf->up(), {-1, 0, 0});
    mid->SetLocalScale(Vector3(3.0f));
    ExpectNear(leaf->position(), {0, 9, 0});
    ExpectNear(leaf->lossyScale(), Vector3(3.0f));
    mid->SetPosition({10, 10, 0});
    ExpectNear(leaf->position(), {10, 13, 0});
    mid->Rotate({0, 0, -90});
    ExpectNear(leaf->position(), {13, 10, 0});
    mid->SetLocalAnglesDeg({0, 0, 0});
    ExpectNear(leaf->LocalToWorldPoint({0, 0, 0}), leaf->position());
    ExpectNear(Vector3(leaf->localToWorldMatrix()[3]), leaf->position());
}

TEST_F(TransformTest, ReparentingAndDetachingMoveTheCachedPose) {
    auto* other = GameObject::Create("other")->transform();
    other->SetLocalPosition({0, 0, 100});
    ExpectNear(other->position(), {0, 0, 100});
    // Keeping the local pose moves the world pose with the new parent.
    mid->SetParent(other, false);
    ExpectNear(leaf->position(), {2, 0, 100});
    // Keeping the world pose leaves it where it is.
    mid->SetParent(root, true);
    ExpectNear(leaf->position(), {2, 0, 100});
    root->SetLocalPosition({0, 1, 0});
    ExpectNear(leaf->position(), {2, 1, 100});
    // The leaf moved on its own leaves its old parent's pose behind.
    mid->SetParent(other, false);
    leaf->SetParent(other, false);
    ExpectNear(leaf->position(), {1, 0, 100});
}

TEST_F(TransformTest, CopiesAndReplacedTransformsWorkOutTheirOwnPose) {
    GameObject* copy = Instantiate(mid->gameObject, Vector3(0, 0, 7), Quat::Identity());
    Transform* copyLeaf = copy->transform()->GetChild(0);
    ExpectNear(copyLeaf->position(), {1, 0, 7});
    ExpectNear(leaf->position(), {2, 0, 0});
    copy->transform()->SetLocalPosition({0, 0, 8});
    ExpectNear(copyLeaf->position(), {1, 0, 8});
    ExpectNear(leaf->position(), {2, 0, 0});

    auto* replaced = mid->gameObject->AttachComponent<Transform>();
    ExpectNear(leaf->position(), {2, 0, 0});
    replaced->SetLocalPosition({5, 0, 0});
    ExpectNear(leaf->position(), {6, 0, 0});
}
