// The garage's orbit camera round the vehicle on the stand, driven through the engine's input on
// the virtual clock: a drag over the garage turns it, the wheel zooms within the vehicle's
// catalogue distances, and a drag that starts on the interface leaves it alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/VehicleData.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "tests/garage/stand/HomeStand.h"
#include "world/camera/CameraControl.h"

using namespace offroad;

namespace {

// Runs the garage with its stand and checks the orbit camera by feeding pointer, wheel and touch
// events through the input queue. Queued events take effect when the runtime steps, so each helper
// queues a frame's input, steps, and the test then lets the camera settle before measuring.
// Results are mostly checked twice: by the angles and distance CameraControl reports, and by where
// the camera really is relative to the point it orbits. SetUp must have a vehicle on the stand
// first, since the limits and start distance come from its catalogue item.
class GarageCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::Install();
        eng::ui::PointerRouter::Install();
        // The pixel positions used by the tests, such as {640, 400}, assume this screen size.
        eng::Input::SetScreenSize({1280, 720});
        home = std::make_unique<test::HomeStand>(test::TestName());
        garage = home->WaitForVehicle();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // the garage without checking it again.
        ASSERT_NE(garage, nullptr);
        // The start-up's popups and fades are over, and the camera has come to rest.
        runtime().RunFor(2.0);
        ASSERT_NE(garage->cameraControl.Get(), nullptr);
        ASSERT_NE(garage->cameraVehiclePivot.Get(), nullptr);
    }
    void TearDown() override {
        // Input is cleared while the stand still exists, so no queued event or held button is left
        // over for the next test.
        eng::Input::Clear();
        home.reset();
    }

    CameraControl& Orbit() const { return *garage->cameraControl; }
    // The point the camera orbits: the pivot with the camera's look-at offset.
    eng::Vector3 LookAt() const {
        const eng::Transform* pivot = garage->cameraVehiclePivot.Get();
        // The offset is given in the pivot's own axes, so it is turned by the pivot's rotation
        // before it is added.
        return pivot->position() + pivot->rotation() * Orbit().targetPositionOffset;
    }
    // Points from the orbited point to the camera: its length is the actual orbit distance, and
    // its negative is the direction the camera should look in.
    eng::Vector3 Offset() const { return garage->garageCamera->transform()->position() - LookAt(); }
    // The camera's bearing round that point, degrees from +z towards +x.
    double Bearing() const {
        const eng::Vector3 o = Offset();
        // The arguments are x then z, so an offset along +z gives 0 and one along +x gives 90. The
        // result jumps at 180 degrees, which is why bearings are compared through Turned().
        return std::atan2(o.x, o.z) * 180.0 / 3.14159265358979;
    }
    // Gives the signed shorter way round between two bearings. From 170 to -90 the plain
    // difference is -260, which becomes 100.
    static double Turned(double from, double to) {
        double d = to - from;
        while (d > 180.0) d -= 360.0;
        while (d < -180.0) d += 360.0;
        return d;
    }
    // A drag of the primary button from `from`, `steps` frames of `step` pixels each.
    void Drag(eng::Vector2 from, eng::Vector2 step, int steps) {
        // The pointer is placed before the press, and the press gets a frame of its own, so the
        // drag has a definite starting point and no travel in its first frame. The release repeats
        // the last position and adds no travel either.
        eng::Input::QueuePointerMove(from);
        eng::Input::QueuePointerButton(0, true, from);
        runtime().Step();
        eng::Vector2 at = from;
        for (int i = 0; i < steps; ++i) {
            at += step;
            eng::Input::QueuePointerMove(at);
            runtime().Step();
        }
        eng::Input::QueuePointerButton(0, false, at);
        runtime().Step();
    }
    void Scroll(float notches, int frames) {
        // Parks the pointer over the open garage, the same spot the drag test asserts is clear of
        // the interface. Each frame then carries one wheel event, and the closing half second lets
        // the camera reach its distance.
        eng::Input::QueuePointerMove({640, 400});
        for (int i = 0; i < frames; ++i) {
            eng::Input::QueueScroll({0.0f, notches});
            runtime().Step();
        }
        runtime().RunFor(0.5);
    }

    std::unique_ptr<test::HomeStand> home;
    eng::HeadlessRuntime& runtime() { return home->runtime; }
    GarageManager* garage = nullptr;
};

TEST_F(GarageCameraTest, TheCameraOrbitsTheStandAtTheVehiclesStartDistanceLookingAtIt) {
    const VehicleItem* item = garage->spawnedVehicle->vehicleItem.get();
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(Orbit().minDistance, item->minCameraDistance);
    EXPECT_FLOAT_EQ(Orbit().maxDistance, item->maxCameraDistance);
    EXPECT_NEAR(glm::length(Offset()), item->initCameraDistance, 1e-3);
    EXPECT_EQ(Orbit().targetTransform.Get(), garage->cameraVehiclePivot.Get());
    // The pivot stands 1 m over the stand, and the camera looks straight at the point it orbits.
    EXPECT_NEAR(garage->cameraVehiclePivot->position().y, garage->spawnPoint->position().y + 1.0f, 1e-4);
    const eng::Vector3 forward = garage->garageCamera->transform()->forward();
    // A dot product above 0.9999 allows less than one degree between the view direction and the
    // line to the orbited point.
    EXPECT_GT(glm::dot(forward, glm::normalize(-Offset())), 0.9999f);
    // Above the stand, from the scene's starting angles.
    EXPECT_NEAR(Orbit().Pitch(), Orbit().initXRotation, 1e-4);
    EXPECT_NEAR(Orbit().Yaw(), Orbit().initYRotation, 1e-4);
    EXPECT_GT(Offset().y, 0.5f);
}

TEST_F(GarageCameraTest, DraggingOverTheGarageTurnsTheCameraRoundTheVehicle) {
    const double before = Bearing();
    const float distance = glm::length(Offset());
    const float pitch = Orbit().Pitch();
    ASSERT_FALSE(eng::ui::PointerRouter::IsPointerOverInterface({640, 400})) << "the middle of the garage is the world's";
    // 200 px to the right: 0.1 drag units a pixel, 5 degrees a unit.
    Drag({640, 400}, {20, 0}, 10);
    runtime().RunFor(2.0);
    // The reported yaw is held to a tight tolerance; the bearing worked out from world positions
    // below gets half a degree.
    EXPECT_NEAR(Orbit().Yaw() - Orbit().initYRotation, 100.0, 1e-3);
    EXPECT_NEAR(Turned(before, Bearing()), 100.0, 0.5);
    EXPECT_NEAR(glm::length(Offset()), distance, 1e-3) << "turning keeps the distance";
    EXPECT_NEAR(Orbit().Pitch(), pitch, 1e-4) << "a level drag keeps the height";
}

TEST_F(GarageCameraTest, DraggingUpAndDownTiltsTheCameraOnlyWithinItsPitchRange) {
    struct Case {
        float pixelsPerFrame;
        float expectedPitch;
    };
    // The first case moves 20 px in all, which is 2 drag units and 10 degrees, and stays within
    // the range. The others move 400 px, asking for 200 degrees, so they must stop at the upper
    // and lower limits.
    const Case cases[] = {
        {-2.0f, Orbit().initXRotation + 10.0f * 2.0f * 0.1f * 5.0f},  // down the screen: from higher up
        {-40.0f, Orbit().verticalMaxAngle},
        {40.0f, Orbit().verticalMinAngle},
    };
    for (const Case& c : cases) {
        // Each case starts from the first angles; otherwise the limit reached by one case would be
        // the start of the next.
        Orbit().ResetRotationInstant();
        runtime().RunFor(0.5);
        Drag({640, 400}, {0, c.pixelsPerFrame}, 10);
        runtime().RunFor(2.0);
        EXPECT_NEAR(Orbit().Pitch(), c.expectedPitch, 1e-3) << c.pixelsPerFrame << " px a frame";
        const eng::Vector3 o = glm::normalize(Offset());
        // The height of the unit offset is the sine of the pitch, so this checks the camera's real
        // position independently of the angle it reports.
        EXPECT_NEAR(std::asin(o.y) * 180.0 / 3.14159265358979, c.expectedPitch, 0.5) << c.pixelsPerFrame << " px a frame";
        EXPECT_GE(garage->garageCamera->transform()->position().y, 0.0f) << "never under the floor";
    }
}

TEST_F(GarageCameraTest, AMoveThatStartsOnTheInterfaceDoesNotTurnTheCamera) {
    auto* play = eng::GameObject::Find("Canvas/Garage/Content/Play");
    ASSERT_NE(play, nullptr);
    const eng::ui::Rect r = play->FindComponent<eng::ui::RectTransform>()->WorldRect();
    const eng::Vector2 onPlay = r.center();
    ASSERT_TRUE(eng::ui::PointerRouter::IsPointerOverInterface(onPlay));
    const double before = Bearing();
    // The drag runs 200 px to the left of the button's centre. Where it started decides, even if
    // the pointer leaves the button on the way.
    Drag(onPlay, {-20, 0}, 10);
    runtime().RunFor(1.0);
    EXPECT_NEAR(Orbit().Yaw(), Orbit().initYRotation, 1e-4);
    EXPECT_NEAR(Turned(before, Bearing()), 0.0, 1e-3);
}

TEST_F(GarageCameraTest, TheWheelZoomsWithinTheVehiclesCatalogueDistances) {
    const VehicleItem* item = garage->spawnedVehicle->vehicleItem.get();
    ASSERT_NE(item, nullptr);
    struct Case {
        float notches;
        int frames;
        float expected;
    };
    // Notches multiply: two of them give 0.81 or 1.21 times the start distance. Forty would give
    // about 0.015 or 45 times, far enough to run into the catalogue's nearest and farthest
    // distances.
    const Case cases[] = {
        {1.0f, 2, item->initCameraDistance * 0.9f * 0.9f},  // wheel up: nearer, a tenth a notch
        {-1.0f, 2, item->initCameraDistance * 1.1f * 1.1f},
        {1.0f, 40, item->minCameraDistance},
        {-1.0f, 40, item->maxCameraDistance},
    };
    for (const Case& c : cases) {
        // Written directly so that each case begins at the start distance, whatever the previous
        // one left.
        Orbit().distance = item->initCameraDistance;
        runtime().RunFor(0.5);
        Scroll(c.notches, c.frames);
        EXPECT_NEAR(Orbit().distance, c.expected, 1e-3) << c.notches << " x " << c.frames;
        EXPECT_NEAR(glm::length(Offset()), c.expected, 1e-3) << c.notches << " x " << c.frames;
    }
}

TEST_F(GarageCameraTest, TwoFingersPinchTheCameraNearerAndFartherWithinTheDistances) {
    const VehicleItem* item = garage->spawnedVehicle->vehicleItem.get();
    ASSERT_NE(item, nullptr);
    struct Case {
        float startSpread, endSpread, expected;
    };
    // The distance changes by start spread over end spread: 200 to 300 px gives two thirds, 300 to
    // 240 px gives 1.25. The last two ask for a sixth and for ten times, and so end at the limits.
    const Case cases[] = {
        {200.0f, 300.0f, item->initCameraDistance * 200.0f / 300.0f},  // spread apart: nearer
        {300.0f, 240.0f, item->initCameraDistance * 300.0f / 240.0f},
        {100.0f, 600.0f, item->minCameraDistance},
        {600.0f, 60.0f, item->maxCameraDistance},
    };
    for (const Case& c : cases) {
        Orbit().distance = item->initCameraDistance;
        runtime().RunFor(0.5);
        const float yaw = Orbit().Yaw();
        // Both fingers are queued before the single step, so they move in the same frame. They lie
        // evenly about x = 640, so a spread of 200 puts them at 540 and 740 and their midpoint
        // never moves.
        auto fingers = [&](float spread, eng::TouchPhase phase) {
            eng::Input::QueueTouch(0, phase, {640.0f - spread * 0.5f, 400.0f});
            eng::Input::QueueTouch(1, phase, {640.0f + spread * 0.5f, 400.0f});
            runtime().Step();
        };
        fingers(c.startSpread, eng::TouchPhase::Began);
        // Ten equal moves, 10 px each for 200 to 300, with the last landing exactly on the end
        // spread. The expected distance depends only on the first and last spread, not on the
        // steps between.
        for (int i = 1; i <= 10; ++i)
            fingers(c.startSpread + (c.endSpread - c.startSpread) * static_cast<float>(i) / 10.0f, eng::TouchPhase::Moved);
        fingers(c.endSpread, eng::TouchPhase::Ended);
        runtime().RunFor(0.5);
        EXPECT_NEAR(Orbit().distance, c.expected, 1e-3) << c.startSpread << " to " << c.endSpread;
        EXPECT_NEAR(glm::length(Offset()), c.expected, 1e-3) << c.startSpread << " to " << c.endSpread;
        EXPECT_NEAR(Orbit().Yaw(), yaw, 1e-4) << "two fingers do not turn it";
    }
}

TEST_F(GarageCameraTest, AnotherVehicleBringsItsOwnDistancesAndTheGarageResetsTheAngles) {
    // Turns the camera well away from its first angles, so that the reset at the end has something
    // to undo.
    Drag({640, 400}, {20, 0}, 10);
    runtime().RunFor(1.0);
    ASSERT_GT(std::fabs(Orbit().Yaw() - Orbit().initYRotation), 50.0f);

    auto record = std::make_shared<VehicleData>();
    record->id = 77;
    record->name_id = "hauler_6x6";
    const auto item = VehicleList::instance->GetVehicleByNameID("hauler_6x6");
    ASSERT_NE(item, nullptr);
    // If both vehicles had the same farthest distance, the checks below would pass even with the
    // old vehicle's limits still in force.
    ASSERT_NE(item->maxCameraDistance, garage->spawnedVehicle->vehicleItem->maxCameraDistance);
    garage->SpawnVehicle(record);
    EXPECT_FLOAT_EQ(Orbit().minDistance, item->minCameraDistance) << "taken when the spawn starts";
    EXPECT_FLOAT_EQ(Orbit().maxDistance, item->maxCameraDistance);
    // The record is compared as well, so the previous vehicle cannot satisfy the wait. The spawned
    // vehicle is read only once the garage reports ready.
    ASSERT_TRUE(runtime().RunUntil([&] { return garage->ReadyToPlay() && garage->spawnedVehicle->vehicleData == record; }, 20.0));
    runtime().RunFor(1.0);
    EXPECT_NEAR(glm::length(Offset()), item->initCameraDistance, 1e-3);
    Scroll(-1.0f, 40);
    EXPECT_NEAR(glm::length(Offset()), item->maxCameraDistance, 1e-3);

    // Coming back to the garage (from the dealer or the workshop) starts from the first angles at once.
    garage->Setup();
    // One frame only, unlike the longer settling times elsewhere: a camera that eased back to its
    // first angles would fail here.
    runtime().Step();
    EXPECT_NEAR(Orbit().Yaw(), Orbit().initYRotation, 1e-4);
    EXPECT_NEAR(Orbit().Pitch(), Orbit().initXRotation, 1e-4);
}

}  // namespace
