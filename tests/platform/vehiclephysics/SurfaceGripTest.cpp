// Grip by surface: the standard ground list names every surface, a published surface map tells the
// surface of a terrain point by point, a tyre's own terrain grip scales the preset, and the
// surfaces order braking distances as real ones do.
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/vehiclephysics/GroundSurfaceMap.h"
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <map>

namespace eng {
namespace {

using test::MakeTruck;
using test::Simulate;

TEST(SurfaceGripTest, TheStandardGroundListNamesEverySurfaceByTagAndByMaterial) {
    // A row gives a tag or a material name and leaves the other empty. The last row gives both,
    // but neither is a name the list knows, so it has to fall through to the default preset.
    struct Case {
        const char* tag;
        const char* material;
        const char* expected;
    } cases[] = {
        {"RoadSurface", "", "RoadTireFrictionPreset"},     {"", "Road", "RoadTireFrictionPreset"},
        {"GravelSurface", "", "GravelTireFrictionPreset"}, {"", "Gravel", "GravelTireFrictionPreset"},
        {"DirtSurface", "", "DirtTireFrictionPreset"},     {"", "Dirt", "DirtTireFrictionPreset"},
        {"GrassSurface", "", "GrassTireFrictionPreset"},   {"", "Grass", "GrassTireFrictionPreset"},
        {"RockSurface", "", "RockTireFrictionPreset"},     {"", "Rock", "RockTireFrictionPreset"},
        {"SandSurface", "", "SandTireFrictionPreset"},     {"", "Sand", "SandTireFrictionPreset"},
        {"MudSurface", "", "MudTireFrictionPreset"},       {"Ground", "Asphalt", "DefaultTireFrictionPreset"},
    };
    const auto standard = GroundDetectionPreset::Standard();
    PhysicsWorld world;
    for (const Case& c : cases) {
        ColliderDesc d = ColliderDesc::Box(Vector3(1.0f));
        d.tag = c.tag;
        // Tests the first character: with an empty name the collider keeps the description's own
        // material, so the tag alone decides.
        if (*c.material) d.material = std::make_shared<PhysicsMaterial>(PhysicsMaterial{c.material, 0.6f, 0.0f});
        PhysicsCollider* collider = world.CreateCollider(d);
        EXPECT_EQ(standard->Resolve(collider)->name, c.expected) << c.tag << "/" << c.material;
        // No surface map is published in this test, so asking with a point must give the same
        // preset as asking without one.
        EXPECT_EQ(standard->Resolve(collider, Vector3(0.0f))->name, c.expected) << c.tag << "/" << c.material;
    }
}

TEST(SurfaceGripTest, FirmGroundGripsMoreAndRollsEasierThanLooseGround) {
    using S = GroundSurface;
    auto peak = [](S s) { return FrictionPreset::ForSurface(s)->peakGrip; };
    auto rolling = [](S s) { return FrictionPreset::ForSurface(s)->rollingResistance; };
    // Loose ground must stay under three quarters of the road's peak grip: with a road peak of
    // 1.0, 0.74 would pass and 0.75 would not. Rock is firm and is compared on its own further
    // down.
    for (S loose : {S::Gravel, S::Dirt, S::Grass, S::Sand, S::Mud}) {
        EXPECT_LT(peak(loose), peak(S::Road) * 0.75f) << SurfaceName(loose);
        EXPECT_GT(rolling(loose), rolling(S::Road)) << SurfaceName(loose);
    }
    EXPECT_LT(peak(S::Grass), peak(S::Dirt));
    EXPECT_GT(peak(S::Rock), peak(S::Gravel));
    EXPECT_GT(rolling(S::Sand), rolling(S::Grass));
    EXPECT_EQ(FrictionPreset::Mud()->terrain, "mud");
    // Grass goes by the terrain name "ground" and not "grass". A tyre's own grip entries are
    // matched by this name, which is why the braking test below uses "ground" to change the grip
    // on grass.
    EXPECT_EQ(FrictionPreset::Grass()->terrain, "ground");
}

// A terrain whose ground is grass for x < 0 and sand beyond, and says nothing of other colliders.
class HalfAndHalf : public Component, public GroundSurfaceMap {
    ENG_COMPONENT(HalfAndHalf)
public:
    // Compared by address. While it is null no collider matches, and the map has no answer for
    // anything.
    const PhysicsCollider* terrain = nullptr;
    std::optional<GroundSurface> SurfaceAt(const PhysicsCollider& c, const Vector3& p) const override {
        if (&c != terrain) return std::nullopt;
        return p.x < 0.0f ? GroundSurface::Grass : GroundSurface::Sand;
    }
};

TEST(SurfaceGripTest, APublishedSurfaceMapTellsEachWheelItsSurfaceUnderTagsAndOnlyOnItsOwnCollider) {
    HeadlessRuntime rt;
    PhysicsWorld world;
    PhysicsCollider* terrain = test::AddFlatGround(world);
    // A mud patch under the rear-left wheel: its tag names it, whatever the map says.
    ColliderDesc patch = ColliderDesc::Box(Vector3(1.0f, 0.1f, 1.0f));
    // The patch spans x from -1.35 to -0.35 and z from -1.95 to -0.95, around the rear left wheel
    // alone, and its top stands 5 cm above the terrain, so that wheel rests on the patch.
    patch.localPosition = Vector3(-0.85f, 0.0f, -1.45f);
    patch.tag = "MudSurface";
    world.CreateCollider(patch);
    auto* map = GameObject::Create("Map")->AttachComponent<HalfAndHalf>();
    map->terrain = terrain;
    GroundSurfaceMap::Publish(map, map);
    test::Truck t = MakeTruck(world);
    Simulate(world, *t.vehicle, 1.0f);
    // The front left wheel is at x = -0.85 and gets grass, the two right wheels are at x = 0.85
    // and get sand. The rear left is also at x < 0, so mud there shows that the tag wins.
    EXPECT_EQ(t.fl->ActiveFrictionPresetName(), "GrassTireFrictionPreset");
    EXPECT_EQ(t.fr->ActiveFrictionPresetName(), "SandTireFrictionPreset");
    EXPECT_EQ(t.rl->ActiveFrictionPresetName(), "MudTireFrictionPreset");
    EXPECT_EQ(t.rr->ActiveFrictionPresetName(), "SandTireFrictionPreset");

    // Withdrawn (or gone), the terrain is the fallback again.
    GroundSurfaceMap::Withdraw(map);
    Simulate(world, *t.vehicle, 0.1f);
    EXPECT_EQ(t.fl->ActiveFrictionPresetName(), "DefaultTireFrictionPreset");
    EXPECT_EQ(t.rl->ActiveFrictionPresetName(), "MudTireFrictionPreset");
}

// Full braking from 60 km/h on a 3 km strip of one surface (by its tag); metres to a stop.
float BrakingDistance(const char* tag, const std::vector<TerrainGrip>& grip = {}) {
    PhysicsWorld world;
    // 9 samples 8 m apart make the strip 64 m wide and 376 make it 3000 m long. It is centred on
    // the origin, so the start at z = -1400 leaves some 2900 m ahead.
    test::AddTerrain(world, test::Terrain(9, 8.0f, [](float, float) { return 0.0f; }, 376), tag);
    test::TruckOptions o;
    o.position = Vector3(0.0f, 0.6f, -1400.0f);
    test::Truck t = MakeTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    for (WheelSimulation* w : v.Wheels()) w->settings.terrainGrip = grip;
    Simulate(world, v, 0.5f);
    constexpr float kStart = 60.0f / 3.6f;
    bool braking = false;
    float from = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        // Once set, braking stays set. If the speed alone decided, the throttle would come back as
        // soon as the truck fell below 60 km/h, and it would never stop.
        if (!braking && v.Speed() >= kStart) {
            braking = true;
            from = t.body->Position().z;
        }
        v.input.throttleInput = braking ? 0.0f : 1.0f;
        v.input.brakeInput = braking ? 1.0f : 0.0f;
        v.PollInput();
        world.Step();
        // A small threshold stands for standstill, since the speed may never come to exactly zero.
        if (braking && v.Speed() < 0.05f) return t.body->Position().z - from;
    }
    // Reached when 3000 steps, 60 s, were not enough to get up to speed and stop. The failure is
    // recorded and the test goes on, so the caller still needs a value.
    ADD_FAILURE() << tag << ": no stop (braking " << braking << ", speed " << v.Speed() << ")";
    return 0.0f;
}

TEST(SurfaceGripTest, BrakingFromSixtyStopsSoonestOnTheRoadAndLaterOnGrassAndDirt) {
    std::map<std::string, float> metres;
    for (const char* tag : {"RoadSurface", "DirtSurface", "GrassSurface"}) metres[tag] = BrakingDistance(tag);
    const float road = metres["RoadSurface"];
    // From 16.7 m/s, 17 m means a mean deceleration of about 8.2 m/s2 and 24 m about 5.8 m/s2.
    EXPECT_GE(road, 17.0f) << "a road tyre on dry tarmac stops from 60 km/h in 17-24 m";
    EXPECT_LE(road, 24.0f) << "a road tyre on dry tarmac stops from 60 km/h in 17-24 m";
    EXPECT_GT(metres["DirtSurface"], road * 1.2f) << "dirt " << metres["DirtSurface"] << " m, road " << road << " m";
    EXPECT_GT(metres["GrassSurface"], road * 1.3f) << "grass " << metres["GrassSurface"] << " m, road " << road << " m";
    EXPECT_GT(metres["GrassSurface"], metres["DirtSurface"]) << "grass grips less than dry dirt";
}

TEST(SurfaceGripTest, ATyresGripForItsKindOfGroundScalesThePresetAndOtherKindsAreLeftAlone) {
    const float plain = BrakingDistance("GrassSurface");
    const float grippy = BrakingDistance("GrassSurface", {{"ground", 1.3f, 1.3f}});
    const float mudOnly = BrakingDistance("GrassSurface", {{"mud", 0.3f, 0.3f}});
    // Braking distance goes roughly with the inverse of grip, so 1.3 times the grip should need
    // about 0.77 of the distance. Asking for less than 0.9 leaves room for what doesn't scale with
    // it.
    EXPECT_LT(grippy, plain * 0.9f) << grippy << " m against " << plain << " m";
    EXPECT_NEAR(mudOnly, plain, plain * 0.02f) << "a mud entry does nothing on grass";
}

}  // namespace
}  // namespace eng
