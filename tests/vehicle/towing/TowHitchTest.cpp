/*
 * Runs a truck and a flatbed trailer through a simulated world to check how they couple, tow and
 * part. Each test builds its own TowingWorld, lets the bodies settle where motion matters, then
 * has the world couple and reads the outcome from the truck's controller, the trailer and the
 * distance between hitch and coupler. Couple works as a toggle: in range it attaches and returns
 * true, and a second call detaches and returns false. The heading helpers turn poses into degrees,
 * and a recorder collects the trailer's events for counting.
 */
#include <cmath>

#include "tests/vehicle/towing/TowingTestWorld.h"
#include "vehicle/towing/Cargo.h"

namespace offroad {
namespace {

using test::TowingWorld;

// Heading in the ground plane: 0 along +z, 90 along +x, between -180 and 180. The factor is 180
// divided by pi.
float HeadingDeg(const eng::Transform& t) {
    const eng::Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// The smaller angle between two headings, 0 to 180, across the jump at 180: from 170 to -170 gives
// -340 + 540 = 200, and less 180 that is 20. Adding 540 rather than 180 keeps the dividend
// positive, as fmod would otherwise hand back a negative remainder.
float TurnedDeg(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

struct Events {
    std::vector<eng::VehicleController*> attached, detached;
    void Listen(Trailer& t) {
        // Both handlers capture this, so the object has to stay at its address while the trailer
        // can still send events.
        t.OnAttached.Subscribe([this](eng::VehicleController* v) { attached.push_back(v); });
        t.OnDetached.Subscribe([this](eng::VehicleController* v) { detached.push_back(v); });
    }
};

// The values stay in force until the next call, so one call covers the whole run that follows it.
void Drive(eng::VehicleController& vc, float throttle, float steering) {
    vc.input.automaticInputFromProviders = false;
    vc.input.throttleInput = throttle;
    vc.input.brakeInput = 0.0f;
    vc.input.steeringInput = steering;
}

TEST(TowHitch, TheHitchPartGivesTheVehicleItsCouplingPoint) {
    TowingWorld world;
    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    auto* hitch = TowingWorld::PartOf<VehicleTowHitch>(*truck);
    ASSERT_NE(hitch, nullptr);
    ASSERT_TRUE(hitch->hitchPoint);
    EXPECT_EQ(hitch->hitchPoint->gameObject->name, "HitchPoint");
    eng::VehicleController* vc = truck->vehicleController.Get();
    EXPECT_TRUE(vc->trailerHitchEnabled);
    EXPECT_EQ(vc->hitchPoint.Get(), hitch->hitchPoint.Get());
    // Behind the truck's rear, at bumper height.
    const eng::Vector3 local = truck->transform()->WorldToLocalPoint(TowingWorld::HitchWorld(*truck));
    EXPECT_LT(local.z, -2.3f);
    EXPECT_GT(local.y, 0.3f);
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    // The simulation has its own attachment point; it has to agree with the part's to a
    // millimetre, or the trailer would be held at a different place from the one shown.
    EXPECT_NEAR(eng::Vec3::Distance(vc->Simulation()->trailerHitch.WorldAttachmentPoint(), TowingWorld::HitchWorld(*truck)), 0.0f,
                1e-3f);
    EXPECT_NE(TowingWorld::PartOf<VehicleWinch>(*truck), nullptr);
}

TEST(TowHitch, CouplesATrailerInRangeTowsItThroughATurnAndLetsGo) {
    TowingWorld world;
    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    eng::VehicleController* vc = truck->vehicleController.Get();
    Trailer* trailer = world.FlatbedBehind(*truck, 0.6f);
    ASSERT_NE(trailer, nullptr);
    Events events;
    world.rt.RunFor(1.0);
    // Subscribed after settling and just before the coupling, so the counts below start there.
    events.Listen(*trailer);
    ASSERT_TRUE(vc->TrailerInRange());

    ASSERT_TRUE(world.Couple(*truck));
    EXPECT_EQ(trailer->TowingVehicle(), vc);
    ASSERT_EQ(events.attached.size(), 1u);
    EXPECT_EQ(events.attached.front(), vc);

    // Drive off in a turn.
    vc->input.RequestEngineStart();
    Drive(*vc, 0.6f, 0.0f);
    world.rt.RunFor(3.0);
    Drive(*vc, 0.5f, 0.6f);
    // Headings summed step by step, so that a full circle counts as 360.
    float truckHeading = HeadingDeg(*truck->transform()), trailerHeading = HeadingDeg(*trailer->transform());
    float truckTurned = 0.0f, trailerTurned = 0.0f;
    const eng::Vector3 trailerStart = trailer->transform()->position();
    float worstGap = 0.0f;
    for (int i = 0; i < 6 * 60; ++i) {
        world.rt.Step();
        const float a = HeadingDeg(*truck->transform()), b = HeadingDeg(*trailer->transform());
        truckTurned += TurnedDeg(truckHeading, a);
        trailerTurned += TurnedDeg(trailerHeading, b);
        truckHeading = a;
        trailerHeading = b;
        // The widest gap of the whole turn is kept, because a joint that stretches on the way may
        // have closed again by the last step.
        worstGap = std::max(worstGap, eng::Vec3::Distance(TowingWorld::HitchWorld(*truck), TowingWorld::CouplerWorld(*trailer)));
    }
    EXPECT_TRUE(vc->IsTrailerAttached());
    EXPECT_GT(truckTurned, 90.0f) << "the truck turned";
    EXPECT_GT(trailerTurned, 60.0f) << "the trailer turned after it";
    EXPECT_LT(TurnedDeg(truckHeading, trailerHeading), 60.0f) << "and follows it round, not jackknifed";
    EXPECT_GT(eng::Vec3::Distance(trailer->transform()->position(), trailerStart), 10.0f);
    EXPECT_LT(worstGap, 0.15f) << "the coupler stays on the hitch";
    EXPECT_GT(trailer->transform()->up().y, 0.9f) << "upright";

    // Let go, drive on: the trailer stays behind.
    EXPECT_FALSE(world.Couple(*truck)) << "a second request lets go";
    EXPECT_EQ(trailer->TowingVehicle(), nullptr);
    ASSERT_EQ(events.detached.size(), 1u);
    EXPECT_EQ(events.detached.front(), vc);
    Drive(*vc, 0.6f, 0.0f);
    world.rt.RunFor(3.0);
    EXPECT_GT(eng::Vec3::Distance(TowingWorld::HitchWorld(*truck), TowingWorld::CouplerWorld(*trailer)), 3.0f);
}

TEST(TowHitch, ATrailerOutOfRangeIsNotCoupled) {
    TowingWorld world;
    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    eng::VehicleController* vc = truck->vehicleController.Get();
    ASSERT_NE(world.FlatbedBehind(*truck, 4.0f), nullptr);
    world.rt.RunFor(1.0);
    EXPECT_FALSE(vc->TrailerInRange());
    EXPECT_FALSE(world.Couple(*truck));
}

TEST(TowHitch, ATrailerMadeBeforeTheVehicleIsFound) {
    TowingWorld world;
    // The trailer comes first, about 28 m from the origin, so the hitch has to pick up one that
    // was there before it and not one announced afterwards.
    Trailer* trailer = world.Flatbed(eng::Vector3(20, 0.05f, 20));
    ASSERT_NE(trailer, nullptr);
    world.rt.RunFor(1.0);
    ASSERT_NE(trailer->trailerModule(), nullptr);
    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    eng::VehicleController* vc = truck->vehicleController.Get();
    const auto& known = vc->Simulation()->trailerHitch.Trailers();
    EXPECT_NE(std::find(known.begin(), known.end(), trailer->trailerModule()), known.end());

    // Brought to the hitch, it couples.
    const eng::Quaternion rotation = truck->transform()->rotation();
    // Works back from the hitch to the trailer's origin. The point (0, 0.62, 3.05) in the
    // trailer's own frame ends up 0.5 m behind the hitch and 0.05 m above it: with the hitch at
    // (0, 0.6, -2.5) and no rotation, the origin goes to (0, 0.03, -6.05).
    const eng::Vector3 at = TowingWorld::HitchWorld(*truck) - truck->transform()->forward() * 0.5f -
                            rotation * eng::Vector3(0, 0.62f, 3.05f) + eng::Vector3(0, 0.05f, 0);
    trailer->FindComponent<eng::Rigidbody>()->SetPosition(at);
    trailer->FindComponent<eng::Rigidbody>()->SetRotation(rotation);
    world.rt.RunFor(0.5);
    EXPECT_TRUE(world.Couple(*truck));
    EXPECT_EQ(trailer->TowingVehicle(), vc);
}

TEST(TowHitch, RemovingTheHitchPartLetsGoOfItsPointAndOfTheTrailer) {
    TowingWorld world;
    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    eng::VehicleController* vc = truck->vehicleController.Get();
    ASSERT_NE(world.CoupledFlatbed(*truck), nullptr);
    ASSERT_TRUE(vc->IsTrailerAttached());

    auto* hitch = TowingWorld::PartOf<VehicleTowHitch>(*truck);
    ASSERT_NE(hitch, nullptr);
    // Only the part is destroyed, with no request to uncouple, so the release has to follow from
    // its removal.
    eng::Destroy(hitch->gameObject);
    world.rt.RunFor(0.5);
    EXPECT_FALSE(vc->hitchPoint);
    EXPECT_FALSE(vc->trailerHitchEnabled);
    EXPECT_FALSE(vc->IsTrailerAttached()) << "nothing left to hold the trailer";
    EXPECT_EQ(TowingWorld::PartOf<VehicleTowHitch>(*truck), nullptr);
    EXPECT_FALSE(world.Couple(*truck)) << "a truck without a hitch tows nothing";
}

TEST(Trailer, TheFlatbedStandsOnItsWheelsTakesNoDriverInputAndCarriesItsCargo) {
    TowingWorld world;
    Trailer* trailer = world.Flatbed(eng::Vector3(0, 0.05f, 0), eng::Quat::Identity());
    ASSERT_NE(trailer, nullptr);
    ASSERT_TRUE(trailer->vehicleController);
    EXPECT_TRUE(trailer->vehicleController->isTrailer);
    EXPECT_FALSE(trailer->vehicleController->input.automaticInputFromProviders);
    ASSERT_TRUE(trailer->cargoPoint);
    // The crate is placed under the cargo point with zero offset, which is why it must still be
    // within 1 mm of it after three seconds.
    eng::GameObject* crate = world.Place("cargo_crate", eng::Vector3(0.0f), eng::Quat::Identity(), trailer->cargoPoint.Get());
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->FindComponent<Cargo>(), nullptr);
    world.rt.RunFor(3.0);
    EXPECT_EQ(trailer->vehicleController->Wheels().size(), 2u);
    for (auto* w : trailer->vehicleController->Wheels()) EXPECT_TRUE(w->isGrounded);
    // Resting nose-down on its coupler, the deck still well clear of the ground, the crate on it.
    EXPECT_GT(trailer->cargoPoint->position().y, 0.6f);
    EXPECT_LT(trailer->cargoPoint->position().y, 1.1f);
    EXPECT_LT(eng::Vec3::Distance(crate->transform()->position(), trailer->cargoPoint->position()), 1e-3f);
    EXPECT_LT(glm::length(trailer->FindComponent<eng::Rigidbody>()->velocity()), 0.05f) << "at rest";
}

}  // namespace
}  // namespace offroad
