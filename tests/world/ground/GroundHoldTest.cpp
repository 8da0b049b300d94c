// Bodies far from the ground's collider: held on the drawn ground until the collider reaches them,
// then simulated again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/world/ground/GroundRig.h"
#include "world/ground/GroundHold.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr float kStanding = 0.5f;  // the test box's half height: its origin over the ground it stands on

class GroundHoldTest : public ::testing::Test {
protected:
    GroundHoldTest() {
        player = eng::GameObject::Create("Player")->transform();
        player->SetPosition(Vector3(100.0f, 0.0f, 100.0f));
        rig.terrain->followed = player;
        rig.runtime.Step();
    }

    // A held box of 1 m at x, z, its origin `lift` over the drawn ground, tilted.
    eng::Rigidbody* Box(float x, float z, float lift) {
        auto* go = eng::GameObject::Create("Box");
        go->transform()->SetPositionAndRotation(Vector3(x, Ground(x, z) + lift, z), eng::Quat::Euler(25.0f, 40.0f, 10.0f));
        go->AttachComponent<eng::BoxCollider>()->size = Vector3(1.0f);
        auto* body = go->AttachComponent<eng::Rigidbody>();
        body->mass = 500.0f;
        GroundHold::Attach(body, kStanding);
        return body;
    }

    float Ground(float x, float z) const { return rig.terrain->GroundHeight(x, z); }
    // The rough ground is bumpy a metre across: a body at rest on the collider stands on the bumps
    // under it, neither below the drawn ground at its centre nor above the highest bump within a metre.
    void ExpectAtRestOnTheCollider(const eng::Rigidbody* body) const {
        const Vector3 at = body->transform()->position();
        float highest = Ground(at.x, at.z);
        for (float dx = -1.0f; dx <= 1.0f; dx += 0.25f)
            for (float dz = -1.0f; dz <= 1.0f; dz += 0.25f) highest = std::max(highest, Ground(at.x + dx, at.z + dz));
        EXPECT_GT(Clearance(body), -0.3f);
        EXPECT_LT(at.y - kStanding, highest + 0.3f);
        EXPECT_LT(eng::Vec3::Distance(body->velocity(), Vector3(0.0f)), 0.2f);
    }
    // How far the box's bottom is above the drawn ground under it.
    float Clearance(const eng::Rigidbody* body) const {
        const Vector3 at = body->transform()->position();
        return at.y - kStanding - Ground(at.x, at.z);
    }

    test::GroundRig rig{false};
    eng::Transform* player = nullptr;
};

TEST_F(GroundHoldTest, AFarBodyStandsOnTheDrawnGroundUntilTheColliderReachesIt) {
    // About a kilometre from the followed point, far past the collider.
    const float far = 100.0f + 1000.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        float lift;
    };
    for (const Case& c : {Case{"made on the ground", kStanding}, Case{"made sunk into it", -2.0f}, Case{"made over it", 6.0f}}) {
        SCOPED_TRACE(c.what);
        eng::Rigidbody* body = Box(far, far, c.lift);
        rig.runtime.RunFor(60.0);
        EXPECT_LT(std::abs(Clearance(body)), 0.3f);
        EXPECT_NEAR(body->transform()->up().y, 1.0f, 1e-3f) << "held upright";
        EXPECT_TRUE(body->gameObject->FindComponent<GroundHold>()->Holding());
        eng::Destroy(body->gameObject);
        rig.runtime.Step();
    }
}

TEST_F(GroundHoldTest, ABodyIsLetGoOnceCoveredAndThenFallsFreely) {
    const float far = 100.0f + 1000.0f / std::sqrt(2.0f);
    eng::Rigidbody* body = Box(far, far, kStanding);
    rig.runtime.RunFor(2.0);
    GroundHold* hold = body->gameObject->FindComponent<GroundHold>();
    ASSERT_TRUE(hold->Holding());
    EXPECT_TRUE(body->kinematicBody);

    player->SetPosition(Vector3(far, 0.0f, far));
    rig.runtime.RunFor(0.1);
    EXPECT_FALSE(hold->Holding());
    EXPECT_FALSE(body->kinematicBody) << "back in the simulation";
    rig.runtime.RunFor(3.0);
    ExpectAtRestOnTheCollider(body);

    // Lifted, it falls as any body does, and lands on the collider.
    const Vector3 at = body->transform()->position();
    body->SetPosition(at + Vector3(0.0f, 5.0f, 0.0f));
    rig.runtime.RunFor(0.5);
    const float fallen = at.y + 5.0f - body->transform()->position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.3f);
    rig.runtime.RunFor(3.0);
    ExpectAtRestOnTheCollider(body);
    EXPECT_FALSE(hold->Holding());
}

TEST_F(GroundHoldTest, ABodyLeftBehindIsHeldAgain) {
    eng::Rigidbody* body = Box(100.0f, 100.0f, kStanding);
    rig.runtime.RunFor(1.0);
    GroundHold* hold = body->gameObject->FindComponent<GroundHold>();
    EXPECT_FALSE(hold->Holding()) << "under the collider it is simulated";
    player->SetPosition(Vector3(400.0f, 0.0f, 100.0f));
    rig.runtime.RunFor(30.0);
    EXPECT_TRUE(hold->Holding());
    EXPECT_LT(std::abs(Clearance(body)), 0.3f);
}

TEST_F(GroundHoldTest, NothingIsHeldWithoutAMapGround) {
    eng::Rigidbody* body = Box(100.0f + 700.0f, 100.0f + 700.0f, kStanding);
    eng::Destroy(rig.terrain->gameObject);
    rig.runtime.Step();
    const float y = body->transform()->position().y;
    rig.runtime.RunFor(0.5);
    EXPECT_FALSE(body->gameObject->FindComponent<GroundHold>()->Holding());
    EXPECT_LT(body->transform()->position().y, y - 1.0f) << "it falls: there is nothing to stand it on";
}

}  // namespace
