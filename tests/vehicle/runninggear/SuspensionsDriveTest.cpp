/*
 * Drives catalogue vehicles with each of their suspensions along a flat and a bumpy strip, and
 * checks that the rig keeps its order and follows the wheels. Each run has its own world: the
 * strip replaces the ground first, then the vehicle is created and settled on it, then Drive steps
 * it, stops at the first broken rule and returns one trace per suspension pair. The test compares
 * those traces over bumps, where the wheels have movement to follow. A separate test checks that
 * the catalogue's suspensions and vehicle axles match each other.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "tests/vehicle/runninggear/SuspensionFixture.h"
#include "vehicle/runninggear/SuspensionsAxleModule.h"
#include "vehicle/runninggear/WishboneModule.h"

namespace offroad {
namespace {

using test::VehicleWorld;

// A NaN makes most comparisons false without a word, so positions are tested for it directly.
bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Replaces the world's ground with a long strip ahead of the vehicle (it drives towards -z), flat
// or with bumps that differ from left to right.
void MakeStrip(bool bumps) {
    // The strip takes over the name "Ground", so the old object has to go before the new one is
    // created.
    if (eng::GameObject* flat = eng::GameObject::Find("Ground")) eng::Destroy(flat);
    auto hf = std::make_shared<eng::HeightfieldData>();
    // 128 gaps of 0.25 m make 32 m across, x from -16 to 16; 640 gaps make 160 m along, z from
    // -150 to 10.
    hf->samplesX = 129;
    hf->samplesZ = 641;
    hf->spacingX = hf->spacingZ = 0.25f;
    hf->heights.resize(static_cast<size_t>(hf->samplesX * hf->samplesZ));
    const float x0 = -16.0f, z0 = -150.0f;
    for (int iz = 0; iz < hf->samplesZ; ++iz)
        for (int ix = 0; ix < hf->samplesX; ++ix) {
            const float x = x0 + ix * hf->spacingX, z = z0 + iz * hf->spacingZ;
            // The bumps fade in, so the vehicle settles on flat ground: the ramp is 0 down to z =
            // -3, 0.5 at -4.5 and 1 from -6 onwards.
            const float ramp = bumps ? std::clamp((-3.0f - z) / 3.0f, 0.0f, 1.0f) : 0.0f;
            // Both sine factors run from 0 to 2, so a bump is between 0 and 0.18 m high and never
            // dips below the flat level.
            hf->heights[static_cast<size_t>(iz * hf->samplesX + ix)] =
                ramp * 0.045f * (1.0f + std::sin(1.9f * x + 0.7f)) * (1.0f + std::sin(1.3f * z));
        }
    eng::GameObject* go = eng::GameObject::Create("Ground");
    // The object sits at the strip's corner, so sample (0, 0) lands on the x0 and z0 that the
    // heights were worked out from.
    go->transform()->SetLocalPosition(eng::Vector3(x0, 0.0f, z0));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
}

// Pearson's correlation of two series; 0 when either stands still.
float Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    // The series are paired by index from the start; a longer one loses its tail.
    const size_t n = std::min(a.size(), b.size());
    if (n < 2) return 0.0f;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // Without the threshold a constant series would divide by zero. The 0 returned for it fails
    // the lower bounds the test sets.
    return saa > 1e-12 && sbb > 1e-12 ? static_cast<float>(sab / std::sqrt(saa * sbb)) : 0.0f;
}

// An empty series gives 0, which fails the test's minimum range instead of reading past the end.
float Range(const std::vector<float>& v) {
    if (v.empty()) return 0.0f;
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
}

// What one pair's modules do while it drives: the arm's rise against the wheel's, the axle's tilt
// against the difference between its wheels.
struct PairTrace {
    // Raw pointers into the vehicle: a trace may be read only while its world lives. The two
    // module pointers are null on a pair without such a module, and their series then stay empty.
    Suspensions* pair = nullptr;
    WishboneModule* arms = nullptr;
    SuspensionsAxleModule* axle = nullptr;
    std::vector<float> wheelRise, armRise, wheelDifference, axleTilt;
};

struct DriveResult {
    std::string failure;  // empty when every rule held
    std::vector<PairTrace> traces;
    float distance = 0.0f;
};

DriveResult Drive(VehicleWorld& world, VehicleMain* v, bool bumps) {
    DriveResult result;
    // Keeps the first reason, since later ones often just follow from it.
    auto fail = [&](const std::string& why) {
        if (result.failure.empty()) result.failure = why;
    };
    eng::VehicleController* vc = v->vehicleController.Get();
    // The inputs are set once, before the loop, and have to last for the whole run.
    vc->input.automaticInputFromProviders = false;
    vc->input.engineStartRequest = true;
    vc->input.throttleInput = 0.35f;
    vc->input.RequestShiftInto(1);
    for (auto& axle : v->drivetrainVehicle->axles)
        if (SuspensionsVehicle* set = axle.suspensionsVehicle.Get())
            for (const auto& h : set->suspensions) {
                PairTrace t;
                t.pair = h.Get();
                t.arms = t.pair->gameObject->FindComponent<WishboneModule>();
                t.axle = t.pair->gameObject->FindComponent<SuspensionsAxleModule>();
                result.traces.push_back(t);
            }
    const eng::Vector3 start = v->transform()->position();
    const auto wheels = vc->Wheels();
    std::vector<int> grounded(wheels.size(), 0);
    const int steps = 500;
    const eng::Transform* chassis = nullptr;
    // Looks for the chassis point below each child of the model or as the child itself. A model
    // without one leaves this null, and the check against it is skipped.
    for (const auto& c : v->modelRoot->Children())
        if (const eng::Transform* t = c->transform()->Find("ChassisPoint"); t || c->name == "ChassisPoint") chassis = t ? t : c->transform();
    // 500 steps of 0.02 s are 10 s of driving, cut short after the step that fails.
    for (int i = 0; i < steps && result.failure.empty(); ++i) {
        world.rt.Step(0.02);
        if (!Finite(v->transform()->position()) || !Finite(v->rb->velocity())) fail("the body is not finite");
        for (size_t w = 0; w < wheels.size(); ++w) {
            if (!Finite(wheels[w]->visual->position())) fail(wheels[w]->gameObject->name + " is not finite");
            grounded[w] += wheels[w]->isGrounded ? 1 : 0;
        }
        for (PairTrace& t : result.traces) {
            Suspensions& p = *t.pair;
            const eng::Transform* visL = p.WheelVisualL();
            const eng::Transform* visR = p.WheelVisualR();
            const eng::Transform* anchorPoint = p.transform()->Find("AnchorPoint");
            // The break leaves the loop over pairs; the failure just set ends the loop over steps.
            if (!visL || !visR || !anchorPoint) {
                fail(p.gameObject->name + " has no wheels or anchor point");
                break;
            }
            // Heights and sides are compared in the vehicle's frame, so pitch, roll and heading of
            // the body don't count.
            const eng::Vector3 l = test::InVehicle(v, visL->position()), r = test::InVehicle(v, visR->position());
            const float anchorY = test::InVehicle(v, anchorPoint->position()).y;
            // The chassis side stays above the wheels, and left stays left of right.
            if (anchorY <= std::max(l.y, r.y)) fail(p.gameObject->name + ": a wheel rose above its anchor point");
            if (chassis && test::InVehicle(v, chassis->position()).y <= std::max(l.y, r.y))
                fail(p.gameObject->name + ": a wheel rose above the chassis point");
            const float al = test::InVehicle(v, p.wheelControllerPosL->position()).x;
            const float ar = test::InVehicle(v, p.wheelControllerPosR->position()).x;
            // Left is the smaller x. Written as a negated "less than", the check also fails when a
            // value is NaN.
            if (!(al < ar)) fail(p.gameObject->name + ": the wheel anchors crossed");
            if (p.knuckleL && p.knuckleR &&
                !(test::InVehicle(v, p.knuckleL->position()).x < test::InVehicle(v, p.knuckleR->position()).x))
                fail(p.gameObject->name + ": the knuckles crossed");
            if (!(l.x < r.x)) fail(p.gameObject->name + ": the wheels crossed");
            // The wheel object is the mount and its visual is the moving wheel, so the difference
            // is the suspension's movement.
            const eng::Vector3 mountL = test::InVehicle(v, p.wheelVehicleL->transform()->position());
            t.wheelRise.push_back(l.y - mountL.y);
            if (t.arms && t.arms->wishboneLowerEndL)
                t.armRise.push_back(test::InVehicle(v, t.arms->wishboneLowerEndL->position()).y);
            t.wheelDifference.push_back(l.y - r.y);
            // The height part of the bone's forward direction is the sine of its tilt: 0.1 is
            // about 5.7 degrees.
            if (t.axle && t.axle->axleBone) t.axleTilt.push_back(v->transform()->WorldToLocalDirection(t.axle->axleBone->forward()).y);
        }
    }
    for (size_t w = 0; w < wheels.size() && result.failure.empty(); ++w) {
        // On flat ground a wheel must touch in at least 490 of the 500 steps; over bumps it may
        // hop, and 350 are enough.
        const float share = static_cast<float>(grounded[w]) / steps;
        if (share < (bumps ? 0.7f : 0.98f))
            fail(wheels[w]->gameObject->name + " was on the ground for only " + std::to_string(share) + " of the run");
    }
    // Measured straight from start to end, so driving in a circle counts for little.
    result.distance = glm::length(v->transform()->position() - start);
    return result;
}

// The parameter is just the vehicle; its suspensions are read from the catalogue at run time, so a
// new one is covered without a change here.
class EveryVehicleWithEachSuspension : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryVehicleWithEachSuspension, DrivesOnFlatGroundAndOverBumpsWithItsRigFollowingTheWheels) {
    std::vector<std::shared_ptr<SuspensionItem>> items;
    {
        // This world serves to read the list; the shared pointers keep the items after it has
        // gone.
        VehicleWorld world;
        items = SuspensionList::instance->GetSuspensionsItems(GetParam());
    }
    ASSERT_FALSE(items.empty()) << GetParam() << " has no suspension";
    for (const auto& item : items) {
        for (bool bumps : {false, true}) {
            SCOPED_TRACE(item->name_id + (bumps ? " over bumps" : " on flat ground"));
            VehicleWorld world;
            // Has to come between creating the world and creating the vehicle, which must settle
            // on the strip.
            MakeStrip(bumps);
            auto vehicleItem = world.Item(GetParam());
            const char* axleName = item->axle == SuspensionItem::Axle::front ? "front" : item->axle == SuspensionItem::Axle::rear ? "rear" : "all";
            VehicleMain* v = test::CreateSettled(world, GetParam(), test::RecordWith(*vehicleItem, axleName, item->name_id), 1.0);
            ASSERT_NE(v, nullptr);
            // RecordWith changes nothing when no axle group has the given name, so a wrong name
            // would otherwise test the default suspension unnoticed.
            ASSERT_NE(test::SetNamed(v, item->name_id), nullptr) << "not installed";
            const DriveResult r = Drive(world, v, bumps);
            EXPECT_EQ(r.failure, "");
            EXPECT_GT(r.distance, 5.0f) << "it hardly moved";
            // A flat run hardly moves the suspension, and a failed one ends early; neither gives
            // series worth correlating.
            if (!bumps || !r.failure.empty()) continue;
            for (const PairTrace& t : r.traces) {
                const std::string name = t.pair->gameObject->name;
                if (t.arms) {
                    // The wheel must really have moved by over 3 cm, or the correlation would be
                    // judged on noise.
                    EXPECT_GT(Range(t.wheelRise), 0.03f) << name;
                    // The arms aim at the knuckle where the last step left it: they follow a step behind.
                    EXPECT_GT(Correlation(t.wheelRise, t.armRise), 0.7f) << name << ": the arm does not follow the wheel";
                }
                if (t.axle) {
                    EXPECT_GT(Range(t.wheelDifference), 0.03f) << name;
                    // The sign depends on which way the axle bone faces, so just the strength of
                    // the link is checked.
                    EXPECT_GT(std::fabs(Correlation(t.wheelDifference, t.axleTilt)), 0.8f) << name << ": the axle does not tilt with the wheels";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryVehicleWithEachSuspension,
                         ::testing::Values("scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic",
                                           "dozer_tracks"));

TEST(SuspensionCatalogue, EverySuspensionFitsACatalogueVehicleAndEveryVehicleAxleHasOne) {
    VehicleWorld world;
    const std::set<std::string> vehicles = {"scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic", "dozer_tracks"};
    for (const auto& s : SuspensionList::instance->suspensions) {
        bool fits = false;
        // One mount entry for a known vehicle is enough.
        for (const auto& m : s->suspensions_mount_params) fits |= vehicles.count(m.vehicle_name_id) > 0;
        EXPECT_TRUE(fits) << s->name_id;
    }
    for (const auto& v : VehicleList::instance->vehicles)
        for (const auto& axle : v->default_vehicle_data.axleDatas) {
            auto s = SuspensionList::instance->GetSuspensionByNameID(axle->suspensionsInstalled);
            ASSERT_NE(s, nullptr) << v->name_id << " " << axle->axle_group_id << ": " << axle->suspensionsInstalled;
            // The cast needs both axle enums to use the same numbers. It catches, say, a rear
            // suspension named as the default of a front axle group.
            EXPECT_EQ(DrivetrainVehicle::AxleName(static_cast<DrivetrainVehicle::AxleID>(s->axle)), axle->axle_group_id) << v->name_id;
        }
}

}  // namespace
}  // namespace offroad
