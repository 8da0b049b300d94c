// The cab view's dashboard on the driving view's canvas: shown only in the cab, its needles turned
// by the driven vehicle's Dashboard to the angles of the speed and the engine's RPM.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/world/DrawnAngle.h"
#include "tests/world/WorldTestFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "vehicle/driving/Dashboard.h"
#include "world/camera/CabDashboard.h"

namespace offroad::test {
namespace {

// Paths are looked up from the template's root object, so they start below it and must match the
// template's object names.
constexpr const char* kPanel = "Canvas/CabDashboard/Panel";
constexpr const char* kSpeedNeedle = "Canvas/CabDashboard/Panel/Binnacle/Speedometer/Needle";
constexpr const char* kRpmNeedle = "Canvas/CabDashboard/Panel/Binnacle/Tachometer/Needle";

TEST(CabDashboardTest, ShowsInTheCabOnlyWithTheNeedlesAtTheSpeedAndRpmAngles) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    // Setup begins with the outside view, so the first SwitchCameraView below leads into the cab
    // and the second one out again.
    w.controls->Setup(vm);
    w.rt.Frames(2);
    EXPECT_FALSE(w.Shown(kPanel)) << "not from outside";

    w.controls->SwitchCameraView();
    w.rt.Frames(2);
    ASSERT_TRUE(w.Shown(kPanel)) << "in the cab";
    EXPECT_TRUE(w.Shown("Canvas/Controls/Instruments")) << "the readouts stay";
    auto* cab = w.At("Canvas/CabDashboard")->FindComponent<CabDashboard>();
    ASSERT_NE(cab, nullptr);
    Dashboard* dash = cab->NeedlesDashboard();
    ASSERT_NE(dash, nullptr) << "a dashboard on the vehicle turns the needles";
    // The Dashboard component sits on the vehicle, while the needles it turns belong to the
    // canvas.
    EXPECT_EQ(dash->gameObject, vm->gameObject);
    EXPECT_EQ(dash->speed_needle.Get(), w.At(kSpeedNeedle)->transform());
    EXPECT_EQ(dash->rpm_needle.Get(), w.At(kRpmNeedle)->transform());
    EXPECT_FLOAT_EQ(dash->speed_maxValue, 160.0f);
    EXPECT_FLOAT_EQ(dash->rpm_maxValue, vm->vehicleItem->max_rpm);

    // Moving at 40 km/h with the engine running: the needles settle on the readings' angles.
    eng::VehicleController* vc = vm->vehicleController.Get();
    vc->input.RequestEngineStart();
    // The velocity is set again before each step so that drag and rolling losses can't slow the
    // truck. Sixty steps of 0.02 s give the needles 1.2 s to settle.
    for (int i = 0; i < 60; ++i) {
        vc->rigidbody()->SetVelocity(vm->transform()->forward() * (40.0f / 3.6f));
        w.rt.Step(0.02);
    }
    // Taken from the vehicle as it is now, not assumed to be 40 km/h. At exactly 40 the share of
    // the scale is 40 / 160 = 0.25.
    const float speed = eng::Scalar::Clamp01(vc->Speed() * 3.6f / 160.0f);
    const float rpm = eng::Scalar::Clamp01(vc->engine.Rpm() / dash->rpm_maxValue);
    // The scale runs from 135 degrees at zero down to -135 at full, 270 in all; a share of 0.25
    // stands at 135 - 67.5 = 67.5. The 3 degrees allow for a needle still catching up.
    EXPECT_NEAR(Wrapped(DrawnAngle(w.At(kSpeedNeedle))), 135.0f - speed * 270.0f, 3.0f);
    EXPECT_NEAR(Wrapped(DrawnAngle(w.At(kRpmNeedle))), 135.0f - rpm * 270.0f, 3.0f);
    // Here the drawn needle is compared with the dashboard's own angle, where no lag is involved,
    // so the tolerance is much tighter. Both sides are wrapped because the same direction can be
    // written as different angles.
    EXPECT_NEAR(Wrapped(DrawnAngle(w.At(kSpeedNeedle))), Wrapped(dash->speed_angle), 0.05f);
    EXPECT_NEAR(Wrapped(DrawnAngle(w.At(kRpmNeedle))), Wrapped(dash->rpm_angle), 0.05f);
    // Rest is at 135, so 120 takes about 9 km/h; a needle that never moved would fail here.
    EXPECT_LT(DrawnAngle(w.At(kSpeedNeedle)), 120.0f) << "off its rest";

    w.controls->SwitchCameraView();
    w.rt.Frames(2);
    EXPECT_FALSE(w.Shown(kPanel)) << "gone again outside";
}

TEST(CabDashboardTest, AnotherVehicleTakesTheNeedlesWithItsOwnScale) {
    ControlsWorld w;
    VehicleMain* first = w.Spawn("scout_4x4");
    VehicleMain* second = w.Spawn("hauler_6x6");
    ASSERT_TRUE(first && second);
    w.controls->Setup(first);
    w.controls->SwitchCameraView();
    w.rt.Frames(2);
    // Setup for a new vehicle goes back to the outside view, which is why the cab has to be chosen
    // again on the next line.
    w.controls->Setup(second);
    w.controls->SwitchCameraView();
    w.rt.Frames(2);
    auto* cab = w.At("Canvas/CabDashboard")->FindComponent<CabDashboard>();
    ASSERT_NE(cab, nullptr);
    EXPECT_EQ(cab->ShownVehicle(), second);
    Dashboard* dash = cab->NeedlesDashboard();
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->gameObject, second->gameObject);
    EXPECT_EQ(dash->rpm_needle.Get(), w.At(kRpmNeedle)->transform());
    // The full scale comes from the second vehicle's own item, so the same RPM may stand at
    // another angle than before.
    EXPECT_FLOAT_EQ(dash->rpm_maxValue, second->vehicleItem->max_rpm);
    EXPECT_TRUE(w.Shown(kPanel));
    // A dashboard left on the first vehicle would go on turning the same two needles.
    EXPECT_EQ(first->FindComponent<Dashboard>(), nullptr) << "the first vehicle's is taken away";
}

TEST(CabDashboardTest, AVehiclesOwnDashboardKeepsItsNeedles) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    eng::GameObject* gauge = eng::GameObject::Create("CabModelNeedle");
    // Attached before Setup, so the vehicle already has a dashboard of its own when the cab view
    // looks for one to use.
    auto* own = vm->gameObject->AttachComponent<Dashboard>();
    own->speed_needle = gauge->transform();
    w.controls->Setup(vm);
    w.controls->SwitchCameraView();
    w.rt.Frames(2);
    EXPECT_EQ(own->speed_needle.Get(), gauge->transform());
    auto* cab = w.At("Canvas/CabDashboard")->FindComponent<CabDashboard>();
    ASSERT_NE(cab->NeedlesDashboard(), nullptr);
    // The cab view adds a second Dashboard to work the canvas needles and doesn't redirect the
    // existing one, which keeps turning the vehicle's gauge.
    EXPECT_NE(cab->NeedlesDashboard(), own);
    EXPECT_EQ(cab->NeedlesDashboard()->speed_needle.Get(), w.At(kSpeedNeedle)->transform());
}

}  // namespace
}  // namespace offroad::test
