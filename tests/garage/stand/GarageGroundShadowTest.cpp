// The ground shadow under the garage stand's vehicle: made once, on the stand's top, scaled to
// the vehicle's width and length, hidden while another vehicle loads and shown again with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/records/VehicleData.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Physics.h"
#include "platform/render/Components.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "tests/garage/stand/HomeStand.h"
#include "vehicle/effects/GroundShadow.h"

using namespace offroad;

namespace {

// Checks the ground shadow at two levels: on the garage stand, where it must match the vehicle's
// size and lie just above the stand, and alone, where the colours and extent of its mesh are read
// vertex by vertex. The stand tests share one helper that compares the shadow with the vehicle now
// on the stand, so it may be called only once that vehicle has finished loading. The second of
// them swaps the vehicle and follows the same shadow object through being hidden, resized and
// shown again.
class GarageGroundShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<test::HomeStand>(test::TestName());
        garage = home->WaitForVehicle();
        ASSERT_NE(garage, nullptr);
        runtime().RunFor(0.5);
    }
    void TearDown() override { home.reset(); }
    eng::HeadlessRuntime& runtime() { return home->runtime; }

    // The stand's top straight under its middle.
    float StandTop() const {
        eng::RayHit hit;
        const eng::Vector3 above = garage->spawnPoint->position() + eng::Vector3(0, 0.2f, 0);
        // The ray starts 0.2 above the spawn point and is 1 long, so it finds a surface down to
        // 0.8 below it. Only layer 0 is tested.
        EXPECT_TRUE(eng::Physics::CastRay(above, eng::Vector3(0, -1, 0), hit, 1.0f, eng::LayerMask::Only(0)));
        return hit.point.y;
    }
    // An ASSERT in here leaves only this helper, not the calling test; the text passed in tells
    // which vehicle was being checked.
    void ExpectFitsTheVehicle(const std::string& what) const {
        eng::GameObject* shadow = garage->fakeGroundShadow.Get();
        ASSERT_NE(shadow, nullptr) << what;
        EXPECT_TRUE(shadow->ActiveInScene()) << what;
        const eng::Vector3 dims = garage->spawnedVehicle->vehicleController->Dimensions();
        // Rules out a vehicle whose size has not been measured, for which the scale comparisons
        // below would prove little.
        ASSERT_GT(dims.x, 0.5f) << what;
        const eng::Vector3 scale = shadow->transform()->localScale();
        EXPECT_NEAR(scale.x, dims.x, 1e-4) << what;
        // The patch is modelled in its own x-y plane and laid flat, so its local y runs along the
        // vehicle's length and takes the z dimension. Local z is its thickness direction and stays
        // at 1.
        EXPECT_NEAR(scale.y, dims.z, 1e-4) << what;
        EXPECT_NEAR(scale.z, 1.0f, 1e-6) << what;
        // Lying flat on the stand's top, under the vehicle's middle.
        const eng::Vector3 at = shadow->transform()->position();
        // One centimetre above the surface the ray hits, so that the patch and the stand do not
        // lie in the same plane.
        EXPECT_NEAR(at.y, StandTop() + 0.01f, 1e-3) << what;
        EXPECT_NEAR(at.x, garage->spawnPoint->position().x, 1e-4) << what;
        EXPECT_NEAR(at.z, garage->spawnPoint->position().z, 1e-4) << what;
        // Over the turntable as it is drawn, not inside it.
        eng::Transform* turntable = garage->environment->transform()->Find("Garage/Stand");
        ASSERT_NE(turntable, nullptr);
        auto* drawn = turntable->gameObject->FindComponent<eng::MeshDrawer>();
        ASSERT_NE(drawn, nullptr);
        // The ray meets the physics shape, while this looks at the drawn mesh. The two need not be
        // equally high, so the patch must also clear the drawn top by more than 2 mm.
        EXPECT_GT(at.y, drawn->bounds().max.y + 0.002f) << what;
        // The patch's visible side is its local -z, which must point straight up once it lies
        // flat.
        const eng::Vector3 facing = shadow->transform()->LocalToWorldDirection(eng::Vector3(0, 0, -1));
        EXPECT_GT(facing.y, 0.9999f) << what << ": the patch faces up";
        // Its drawn patch spans the vehicle's footprint, darkest inside it.
        auto* drawer = shadow->FindComponent<eng::DynamicMeshDrawer>();
        ASSERT_NE(drawer, nullptr) << what;
        ASSERT_TRUE(drawer->IsEnabledAndActive()) << what;
        ASSERT_NE(drawer->mesh, nullptr) << what;
        EXPECT_TRUE(drawer->mesh->Validate()) << what;
        const eng::Bounds box = drawer->bounds();
        // At least the footprint rather than exactly it, because the faded rim reaches beyond the
        // vehicle on each side.
        EXPECT_GE(box.max.x - box.min.x, dims.x) << what;
        EXPECT_GE(box.max.z - box.min.z, dims.z) << what;
        EXPECT_LT(box.max.y - box.min.y, 1e-3) << what;
    }

    std::unique_ptr<test::HomeStand> home;
    GarageManager* garage = nullptr;
};

TEST_F(GarageGroundShadowTest, TheVehicleStandsOnAShadowOfItsSizeOnTheStandsTop) {
    ExpectFitsTheVehicle("the first vehicle");
}

TEST_F(GarageGroundShadowTest, TheShadowIsMadeOnceHiddenWhileTheNextVehicleLoadsAndResizedForIt) {
    eng::GameObject* first = garage->fakeGroundShadow.Get();
    ASSERT_NE(first, nullptr);
    // The width is copied now, because the same object is resized for the next vehicle and the old
    // value would be gone.
    const float firstWidth = first->transform()->localScale().x;
    auto record = std::make_shared<VehicleData>();
    record->id = 78;
    record->name_id = "hauler_6x6";
    garage->SpawnVehicle(record);
    // Checked straight after the call with no frame in between: the shadow must vanish as the
    // spawn starts, not when loading ends.
    EXPECT_FALSE(first->ActiveInScene()) << "hidden with the old vehicle";
    ASSERT_TRUE(runtime().RunUntil([&] { return garage->ReadyToPlay() && garage->spawnedVehicle->vehicleData == record; }, 20.0));
    runtime().RunFor(0.5);
    // The same pointer as before shows that the shadow was reused, not destroyed and made again.
    EXPECT_EQ(garage->fakeGroundShadow.Get(), first) << "the same object";
    EXPECT_GT(first->transform()->localScale().x, firstWidth) << "the hauler is wider";
    ExpectFitsTheVehicle("the hauler");
}

TEST(GroundShadowPatch, IsDarkInsideTheFootprintAndFadesToNothingAtItsRim) {
    eng::HeadlessRuntime runtime;
    eng::GameObject* go = eng::GameObject::Create("Shadow");
    auto* shadow = go->AttachComponent<GroundShadow>();
    const eng::DynamicMesh* mesh = shadow->mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->Validate());
    // Only GroundShadow was attached, so finding the drawer shows that the component brings its
    // own and gives it this mesh.
    ASSERT_EQ(go->FindComponent<eng::DynamicMeshDrawer>()->mesh.get(), mesh);
    int dark = 0;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const eng::Vector3 v = mesh->vertices[i];
        // The dark core is the square from -0.5 to 0.5, one unit wide, which is why the garage can
        // use the vehicle's dimensions directly as the scale. The small margin absorbs rounding at
        // the corners.
        const bool inside = std::fabs(v.x) <= 0.5f + 1e-6f && std::fabs(v.y) <= 0.5f + 1e-6f;
        // Alpha is 153 of 255, or 60 percent, at the core's corners and 0 at every other vertex,
        // so the drawn colour fades between them.
        EXPECT_EQ(mesh->colors[i].a, inside ? 153 : 0) << v.x << ", " << v.y;
        EXPECT_EQ(mesh->colors[i].r, 0);
        EXPECT_FLOAT_EQ(v.z, 0.0f);
        dark += inside;
    }
    // Exactly the core's four corners are dark; without this count, a mesh with no core vertices
    // would pass the loop.
    EXPECT_EQ(dark, 4);
    // The rim is softEdge wide in the patch's own units, so it grows with the scale given for the
    // vehicle.
    EXPECT_NEAR(mesh->bounds().max.x, 0.5f + shadow->softEdge, 1e-6);
}

}  // namespace
