/*
 * Puts a WinchRig's winch through taps, reeling, release, destruction and copying, and reads the
 * result back from the winch, its spring joint and the drawn line. The order of calls matters:
 * ToggleWinch switches the mode on, OnTapPoint then anchors at once and stores the raw distance as
 * cableLength, and the next step clamps that length and sets the joint's reach. SetState starts
 * paying out or reeling in, which runs until a limit returns it to Idle. Tests that measure taps
 * use a kinematic truck, and those that pull use a dynamic one on solid ground.
 */
#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "tests/vehicle/towing/WinchRig.h"

namespace offroad {
namespace {

using test::WinchRig;
using State = VehicleWinch::WinchState;

// ---- Taps ----

enum class Tapped { Ground, OwnBody, OtherLayer, AnchorLayer, AnchorLayerVehicle };

// One row of the tap table: the winch's condition before the tap, what is tapped, where, and
// whether the cable should take hold.
struct TapCase {
    const char* name;
    bool modeOn;
    bool alreadyAnchored;
    Tapped what;
    eng::Vector3 offset;  // from the start point; NaN and infinity are passed through
    bool accepted;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its name
// and not the raw bytes of the struct.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class WinchTap : public ::testing::TestWithParam<TapCase> {};

// A refused tap must leave the earlier condition as it was, and an accepted one must set length,
// hook, joint and event before a step has run.
TEST_P(WinchTap, AcceptsOnlyReachablePointsOnTheGroundOrOnAnchorLayerBodies) {
    const TapCase c = GetParam();
    // Kinematic, so gravity doesn't move the start point and it can be compared with exact
    // equality below.
    WinchRig rig(true);
    ASSERT_FALSE(rig.winch->IsWinchMode()) << "an installed winch starts with winch mode off";
    if (c.modeOn) rig.winch->ToggleWinch();
    rig.releases = 0;
    const eng::Vector3 start = rig.Start();
    ASSERT_EQ(start, eng::Vector3(0, 1, 2.5f));
    // A first cable, 5 m long and on the ground. The case's own tap at 10 m would otherwise be
    // accepted, so its refusal comes from this cable, whose length must stay 5.
    if (c.alreadyAnchored) {
        rig.winch->OnTapPoint(start + eng::Vector3(0, 0, 5), nullptr);
        ASSERT_TRUE(rig.winch->isAnchored);
    }
    const eng::Vector3 pos = start + c.offset;
    eng::Rigidbody* tapped = nullptr;
    VehicleMain* otherVehicle = nullptr;
    // Crates are built at the tapped point, which is finite in the rows that use them. The NaN and
    // infinite rows tap the ground, with no body passed.
    switch (c.what) {
        case Tapped::Ground: break;
        case Tapped::OwnBody: tapped = rig.body; break;
        case Tapped::OtherLayer: tapped = WinchRig::Crate(pos, 0); break;
        case Tapped::AnchorLayer: tapped = WinchRig::Crate(pos, VehicleWinch::anchorLayer); break;
        // The vehicle component sits on the same object as the tapped body, and that is the
        // vehicle the event has to report.
        case Tapped::AnchorLayerVehicle:
            tapped = WinchRig::Crate(pos, VehicleWinch::anchorLayer);
            otherVehicle = tapped->gameObject->AttachComponent<VehicleMain>();
            break;
    }
    const float lengthBefore = rig.winch->cableLength;
    rig.winch->OnTapPoint(pos, tapped);

    if (!c.accepted) {
        EXPECT_EQ(rig.winch->isAnchored, c.alreadyAnchored);
        EXPECT_EQ(rig.winch->cableLength, lengthBefore) << "a refused tap changes nothing";
        // The hook bone is scaled to zero while a cable is out and is back at one without it.
        EXPECT_EQ(rig.HookScale(), c.alreadyAnchored ? 0.0f : 1.0f);
        EXPECT_TRUE(rig.anchoredTo.empty());
        rig.rt.Frames(3);
        // An earlier cable brings its own line, so the line is required to stay hidden only when
        // there was no such cable.
        if (!c.alreadyAnchored) {
            EXPECT_FALSE(rig.line->IsEnabled());
        }
        // The sum is a short test of all three coordinates: a NaN or an infinity in one of them
        // can't add up to a finite number. The frames run above give a bad position time to spread
        // into the rope.
        for (const auto& s : rig.winch->cableSections) EXPECT_TRUE(std::isfinite(s.posNow.x + s.posNow.y + s.posNow.z));
        return;
    }
    EXPECT_TRUE(rig.winch->isAnchored);
    // The length is the straight distance from the start point, so {0, 0, 12} gives 12. No step
    // has run yet, so nothing has been clamped.
    EXPECT_FLOAT_EQ(rig.winch->cableLength, glm::length(c.offset));
    EXPECT_EQ(rig.HookScale(), 0.0f);
    // A tapped body is joined directly. A ground tap has no body, so the winch's own dummy body
    // takes its place.
    EXPECT_EQ(rig.Joint()->connectedBody.Get(), tapped ? tapped : rig.winch->dummyRigidbody.Get());
    // The joint's strength follows the truck's mass: 1500 * 20 = 30000 for the spring and 1500 *
    // 15 = 22500 for the damper.
    EXPECT_FLOAT_EQ(rig.Joint()->spring, WinchRig::kMass * 20.0f);
    EXPECT_FLOAT_EQ(rig.Joint()->damper, WinchRig::kMass * 15.0f);
    if (otherVehicle) {
        // Stops the test here if the event was not raised, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(rig.anchoredTo.size(), 1u);
        EXPECT_EQ(rig.anchoredTo.front(), otherVehicle);
    } else {
        EXPECT_TRUE(rig.anchoredTo.empty()) << "only a vehicle's body raises the vehicle event";
    }
    // The line shows after 0.05 s.
    EXPECT_FALSE(rig.line->IsEnabled());
    rig.rt.RunFor(0.1);
    EXPECT_TRUE(rig.line->IsEnabled());
    EXPECT_EQ(rig.line->positionCount(), rig.winch->sectionsAmount);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The refused rows for mode, earlier cable and layer use the same 10 m point that the anchor-layer
// row accepts, so only the one condition differs. The limit is inclusive: 30 is taken, 30.01 is
// not. NaN needs rows of its own because a comparison such as length > 30 is false for it. The
// last argument names each case in the test output, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinchTap,
    ::testing::Values(TapCase{"ModeOff", false, false, Tapped::Ground, {0, 0, 10}, false},
                      TapCase{"AlreadyAnchored", true, true, Tapped::Ground, {0, 0, 10}, false},
                      TapCase{"OwnBody", true, false, Tapped::OwnBody, {0, -0.5f, -1}, false},
                      TapCase{"BodyOnAnotherLayer", true, false, Tapped::OtherLayer, {0, 0, 10}, false},
                      TapCase{"BodyOnTheAnchorLayer", true, false, Tapped::AnchorLayer, {0, 0, 10}, true},
                      TapCase{"StrandedVehicle", true, false, Tapped::AnchorLayerVehicle, {0, 0, 12}, true},
                      TapCase{"GroundAtExactlyTheMaximumLength", true, false, Tapped::Ground, {0, 0, 30}, true},
                      TapCase{"GroundJustBeyondTheMaximumLength", true, false, Tapped::Ground, {0, 0, 30.01f}, false},
                      TapCase{"FarBeyond", true, false, Tapped::Ground, {0, -1, 400}, false},
                      TapCase{"NaN", true, false, Tapped::Ground, {kNaN, 0, 5}, false},
                      TapCase{"Infinite", true, false, Tapped::Ground, {0, 0, kInf}, false},
                      TapCase{"NaNHeight", true, false, Tapped::Ground, {0, kNaN, 0}, false}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// The tap itself keeps 1.5 m; the first step raises it to the minimum of 2. The slack would be 11
// % of that, 0.22, which is below the floor of 0.4, so the joint reaches 2 + 0.4 = 2.4.
TEST(VehicleWinch, AShortTapIsClampedToTheMinimumAtTheFirstStepWithTheSmallestSlack) {
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 1.5f), nullptr);
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 1.5f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 2.0f);
    EXPECT_NEAR(rig.Joint()->maxDistance, 2.4f, 1e-5f);
    // The length is divided by the number of rope points, sixteen, and not by the fifteen gaps
    // between them: 2 / 16 = 0.125.
    EXPECT_NEAR(rig.winch->sectionLength, 2.0f / 16.0f, 1e-6f);
}

// ---- Length and slack ----

struct SlackCase {
    // The expected slack is how far the joint lets the truck go beyond the cable's own length.
    float maxLength;
    float length;
    float slack;
};

class WinchSlack : public ::testing::TestWithParam<SlackCase> {};

// Slack is 11 % of the length, raised to at least 0.4 and then capped at 11 % of the maximum
// length. The cap has the last word: with a maximum of 3 and a length of 2.5, 0.275 is raised to
// 0.4 and then cut to 0.33.
TEST_P(WinchSlack, TheJointsReachIsTheCableAndItsSlack) {
    const SlackCase c = GetParam();
    WinchRig rig(true);
    // Set before the tap, which at 2.5 m still fits the smallest maximum in the table, 3.
    rig.winch->maxCableLength = c.maxLength;
    rig.winch->ToggleWinch();
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 2.5f), nullptr);
    // Written directly so that one anchor serves all rows. The values lie between the minimum of 2
    // and the row's maximum, both included, so the step must leave them unclamped.
    rig.winch->cableLength = c.length;
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.winch->cableLength, c.length);
    EXPECT_NEAR(rig.Joint()->maxDistance - c.length, c.slack, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinchSlack,
                         ::testing::Values(SlackCase{30, 2, 0.4f},        // 0.22 raised to the floor
                                           SlackCase{30, 3.6f, 0.4f},     // exactly the floor
                                           SlackCase{30, 10, 1.1f},       // 11 %
                                           SlackCase{30, 30, 3.3f},       // 11 % of the maximum
                                           SlackCase{3, 2.5f, 0.33f}));   // the cap below the floor

// The cable runs at 3 m/s. From 10 to 30 m takes 20 / 3, about 6.67 s, and from 30 back to 2 m
// takes 28 / 3, about 9.33 s.
TEST(VehicleWinch, PaysOutAndReelsInAtItsSpeedUntilALimitReturnsItToIdle) {
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 10), nullptr);
    rig.rt.Step();
    ASSERT_FLOAT_EQ(rig.winch->cableLength, 10.0f);

    rig.winch->SetState(State::Increasing);
    const double t0 = rig.rt.Now();
    ASSERT_TRUE(rig.rt.RunUntil([&] { return rig.winch->state == State::Idle; }, 10.0));
    EXPECT_NEAR(rig.rt.Now() - t0, 20.0 / 3.0, 0.05);
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 30.0f);
    // At full length the joint reaches 30 m plus the largest slack, 11 % of 30 = 3.3.
    EXPECT_NEAR(rig.Joint()->maxDistance, 33.3f, 1e-4f);
    // One more second at 3 m/s would show as 3 m of extra cable if the winch were still running.
    rig.rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 30.0f) << "paying out stops at the maximum";

    rig.winch->SetState(State::Reducing);
    // Taken before the one-second check, so that second counts towards the 28 / 3 measured below.
    const double t1 = rig.rt.Now();
    rig.rt.RunFor(1.0);
    // The tolerance is two steps' worth of cable at 60 steps a second: 3 * 2 / 60 = 0.1 m.
    EXPECT_NEAR(rig.winch->cableLength, 27.0f, 3.0f * 2.0f / 60.0f);
    ASSERT_TRUE(rig.rt.RunUntil([&] { return rig.winch->state == State::Idle; }, 15.0));
    EXPECT_NEAR(rig.rt.Now() - t1, 28.0 / 3.0, 0.05);
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 2.0f);
    rig.rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(rig.winch->cableLength, 2.0f) << "reeling in stops at the minimum";
}

TEST(VehicleWinch, TheRopeHangsBetweenItsEndsAndIsDrawnThroughItsPoints) {
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    const eng::Vector3 anchor = rig.Start() + eng::Vector3(0, -0.5f, 8);
    rig.winch->OnTapPoint(anchor, nullptr);
    // Long enough for the points to come to rest and for the delayed line to appear.
    rig.rt.RunFor(2.0);
    const auto& s = rig.winch->cableSections;
    // An assertion, because the points are indexed directly below.
    ASSERT_EQ(s.size(), 16u);
    // The first point is pinned to the start point, hence exact equality; the last one is only
    // held close to the anchor.
    EXPECT_EQ(s.front().posNow, rig.Start());
    EXPECT_LT(eng::Vec3::Distance(s.back().posNow, anchor), 0.05f);
    EXPECT_LT(eng::Vec3::Distance(rig.winch->endPoint->position(), anchor), 1e-4f) << "the free end follows the anchor";
    // Gravity on the points: the middle sags below the straight line between the ends.
    const eng::Vector3 mid = (s.front().posNow + s.back().posNow) * 0.5f;
    EXPECT_LT(s[8].posNow.y, mid.y);
    for (size_t i = 0; i + 1 < s.size(); ++i)
        EXPECT_NEAR(eng::Vec3::Distance(s[i].posNow, s[i + 1].posNow), rig.winch->sectionLength, 0.05f) << i;
    ASSERT_EQ(rig.line->positionCount(), 16);
    // The line takes the simulated points as they are, without smoothing, so the positions must
    // match exactly.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.line->GetPosition(i), s[static_cast<size_t>(i)].posNow);
    EXPECT_FLOAT_EQ(rig.line->startWidth, 0.1f);
    EXPECT_FLOAT_EQ(rig.line->endWidth, 0.1f);
}

// ---- Release ----

TEST(VehicleWinch, TogglingReleasesTheCableAndRaisesTheReleaseEvenWhenItSwitchesModeOn) {
    // ToggleWinch goes through the release in both directions, so a listener must expect the event
    // without a cable having been out.
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    EXPECT_TRUE(rig.winch->IsWinchMode());
    EXPECT_EQ(rig.releases, 1) << "switching the mode on also raises it";
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 6), WinchRig::Crate(rig.Start() + eng::Vector3(0, 0, 6), 10));
    // Reeling with the line visible gives the release something to undo in each part checked
    // below: state, joint, line and hook.
    rig.winch->SetState(State::Reducing);
    rig.rt.RunFor(0.2);
    ASSERT_TRUE(rig.line->IsEnabled());

    rig.winch->ToggleWinch();
    EXPECT_FALSE(rig.winch->IsWinchMode());
    EXPECT_EQ(rig.releases, 2);
    EXPECT_FALSE(rig.winch->isAnchored);
    EXPECT_EQ(rig.winch->state, State::Idle);
    // The joint component itself stays. It is made harmless by dropping its body and zeroing its
    // spring and damper, which leaves it ready for the next tap.
    EXPECT_EQ(rig.Joint()->connectedBody.Get(), nullptr);
    EXPECT_EQ(rig.Joint()->spring, 0.0f);
    EXPECT_EQ(rig.Joint()->damper, 0.0f);
    EXPECT_EQ(rig.Joint()->connectedAnchor, eng::Vector3(0.0f));
    EXPECT_FALSE(rig.line->IsEnabled());
    EXPECT_EQ(rig.HookScale(), 1.0f);

    // With the mode already off this changes no mode, but it still raises the release, taking the
    // count from 2 to 3.
    rig.winch->ToggleWinchOff();
    EXPECT_FALSE(rig.winch->IsWinchMode()) << "always off";
    EXPECT_EQ(rig.releases, 3);
}

TEST(VehicleWinch, AReleaseDuringTheTapRoutineKeepsTheLineHidden) {
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 6), nullptr);
    // No time has passed since the tap, so the 0.05 s wait before the line shows is still pending.
    // If the release didn't stop it, the line would appear for a cable that is gone.
    rig.winch->ToggleWinchOff();
    rig.rt.RunFor(0.2);
    EXPECT_FALSE(rig.line->IsEnabled());
}

TEST(VehicleWinch, ACableOnABodyThatIsDestroyedComesFreeAndPullsNoMore) {
    WinchRig rig(false);
    test::MakeGround();
    rig.rt.RunFor(1.0);  // settle on the wheels
    rig.winch->ToggleWinch();
    // Switching the mode on raised one release; clearing it lets the later count of 1 stand for
    // the lost crate alone.
    rig.releases = 0;
    const eng::Vector3 at = rig.Start() + eng::Vector3(0, 0, 10);
    // The crate is kinematic by default and hangs where it is put, so reeling in has to move the
    // truck.
    eng::Rigidbody* crate = WinchRig::Crate(at, VehicleWinch::anchorLayer);
    rig.winch->OnTapPoint(at, crate);
    ASSERT_TRUE(rig.winch->isAnchored);
    rig.winch->SetState(State::Reducing);
    rig.rt.RunFor(4.0);
    const float pulled = rig.body->position().z;
    // Without real movement the checks after the crate is gone would prove nothing, so the test
    // stops here.
    ASSERT_GT(pulled, 1.0f) << "the cable pulls the truck towards the crate";

    eng::Destroy(crate->gameObject);
    rig.rt.RunFor(0.1);
    const float speedAtRelease = glm::length(rig.body->velocity());
    EXPECT_FALSE(rig.winch->isAnchored);
    // One release for the lost body, not one per step while the winch finds it missing.
    EXPECT_EQ(rig.releases, 1);
    EXPECT_EQ(rig.Joint()->spring, 0.0f);
    EXPECT_EQ(rig.Joint()->connectedBody.Get(), nullptr);
    EXPECT_FALSE(rig.line->IsEnabled());
    // Nothing pulls any more: the truck only rolls out.
    for (int i = 0; i < 4 * 60; ++i) {
        rig.rt.Step();
        // Checked at each step for four seconds, so that even a tug lasting a single step is
        // caught.
        ASSERT_EQ(rig.Joint()->currentForce(), 0.0f) << i;
    }
    EXPECT_LE(glm::length(rig.body->velocity()), speedAtRelease + 0.01f);
    EXPECT_LT(std::fabs(rig.body->position().x), 0.5f);

    // It can be hooked again.
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 8), nullptr);
    // Accepted without another toggle: losing the body frees the cable but leaves winch mode on.
    EXPECT_TRUE(rig.winch->isAnchored);
}

TEST(VehicleWinch, DestroyingTheWinchTakesItsJointAndGroundAnchorAlong) {
    WinchRig rig(true);
    // Handles, not raw pointers: they turn false once their object is destroyed, so they can still
    // be tested afterwards.
    eng::Handle<eng::SpringJoint> joint = rig.Joint();
    eng::Handle<eng::Rigidbody> dummy = rig.winch->dummyRigidbody;
    ASSERT_TRUE(joint);
    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->gameObject->name, "DummyAnchorPoint");
    EXPECT_TRUE(dummy->kinematicBody);
    EXPECT_EQ(joint->anchor, eng::Vector3(0, 1, 2.5f)) << "the start point in the truck's space";
    // Before a tap the joint's reach stands at the full cable length.
    EXPECT_FLOAT_EQ(joint->maxDistance, 30.0f);
    EXPECT_FLOAT_EQ(joint->tolerance, 1.5f);
    eng::Destroy(rig.winch->gameObject);
    rig.rt.Step();
    EXPECT_FALSE(joint);
    EXPECT_FALSE(dummy);
}

TEST(VehicleWinch, ACopyOfTheTruckStartsWithoutTheOriginalsCableAndAnchor) {
    WinchRig rig(true);
    rig.winch->ToggleWinch();
    rig.winch->OnTapPoint(rig.Start() + eng::Vector3(0, 0, 6), nullptr);
    eng::GameObject* copy = eng::Instantiate(rig.vehicle->gameObject);
    auto* other = copy->FindComponentBelow<VehicleWinch>(true);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isAnchored);
    // If the copy still referred to the original's anchor or joint, destroying the copy could take
    // them from the original, which the end of the test checks.
    EXPECT_FALSE(other->dummyRigidbody);
    EXPECT_FALSE(other->springJoint);
    EXPECT_TRUE(other->cableSections.empty());
    EXPECT_FLOAT_EQ(other->maxCableLength, rig.winch->maxCableLength);
    eng::Destroy(copy);
    rig.rt.Step();
    EXPECT_TRUE(rig.winch->dummyRigidbody) << "the original keeps its ground anchor";
    EXPECT_TRUE(rig.winch->isAnchored);
}

// ---- Pulling ----

TEST(VehicleWinch, PullsATruckUpATwentyDegreeSlopeToATree) {
    constexpr float kSlopeDeg = 20.0f;
    // A negative pitch lifts the forward direction: upSlope is about (0, 0.34, 0.94), so moving
    // along it gains height.
    const eng::Quaternion tilt = eng::Quat::Euler(-kSlopeDeg, 0, 0);
    const eng::Vector3 upSlope = tilt * eng::Vector3(0, 0, 1);
    const eng::Vector3 normal = tilt * eng::Vector3(0, 1, 0);
    WinchRig rig(false, upSlope * 2.0f, tilt);
    // The slope, its surface through the origin, and a tree trunk standing on it 24 m up.
    eng::GameObject* slope = eng::GameObject::Create("Slope");
    // The box is 1 m thick, so sinking its centre by half of that along the normal brings its top
    // face through the origin.
    slope->transform()->SetPositionAndRotation(-normal * 0.5f, tilt);
    slope->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(30, 1, 80);
    const eng::Vector3 treeFoot = upSlope * 24.0f;
    eng::GameObject* tree = eng::GameObject::Create("Tree");
    tree->transform()->SetPosition(treeFoot + eng::Vector3(0, 3, 0));
    tree->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(0.6f, 6, 0.6f);

    rig.rt.RunFor(0.5);
    // Progress is the position projected on the unit vector up the slope, which gives metres along
    // the surface.
    const float startAlong = glm::dot(rig.body->position(), upSlope);
    rig.winch->ToggleWinch();
    // A tap on the trunk's near face hits a static collider: no body, the ground anchor is used.
    const eng::Vector3 tap = treeFoot + eng::Vector3(0, 1.0f, -0.3f);
    eng::RayHit hit;
    ASSERT_TRUE(eng::Physics::CastRay(rig.Start(), glm::normalize(tap - rig.Start()), hit, 40.0f));
    EXPECT_EQ(hit.gameObject(), tree);
    EXPECT_EQ(hit.rigidbody, nullptr);
    rig.winch->OnTapPoint(hit.point, hit.rigidbody);
    ASSERT_TRUE(rig.winch->isAnchored);
    const float cableAtTap = rig.winch->cableLength;
    // The start point is about 4.5 m up the slope (2 for the truck, 2.5 to its nose) and the tree
    // 24 m, which leaves a little over 19 m of cable.
    EXPECT_GT(cableAtTap, 18.0f);

    rig.winch->SetState(State::Reducing);
    // Six seconds at 3 m/s can take in up to 18 m. Asking for only 12 m of climb leaves room for
    // the slack and the spring's stretch.
    rig.rt.RunFor(6.0);
    const float along = glm::dot(rig.body->position(), upSlope);
    EXPECT_GT(along - startAlong, 12.0f) << "the truck climbs as the cable comes in";
    EXPECT_GT(rig.body->position().y, 4.0f);
    EXPECT_LT(rig.winch->cableLength, cableAtTap - 12.0f);
    EXPECT_GT(rig.Joint()->currentForce(), 0.0f) << "held on the slope by the cable";

    // Idle, it holds the truck where it is rather than letting it roll back down.
    rig.winch->SetState(State::Idle);
    const float held = glm::dot(rig.body->position(), upSlope);
    rig.rt.RunFor(3.0);
    // The 2.5 m allow for settling into the cable. A truck rolling freely down 20 degrees could
    // cover about 15 m in these three seconds.
    EXPECT_GT(glm::dot(rig.body->position(), upSlope), held - 2.5f);
}

}  // namespace
}  // namespace offroad
