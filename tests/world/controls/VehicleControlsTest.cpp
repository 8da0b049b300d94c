/*
 * Checks that the driving controls show and do what the bound vehicle calls for. Most tests create
 * a vehicle in a fresh world, pass it to Setup, and then compare the visible objects under the
 * canvas, the input provider and the vehicle controller with what its data asks for. Handlers are
 * called directly where only their effect matters, while the press and drag test queues pointer
 * events and steps the world to deliver them. Many effects appear only after a step, so the place
 * of each step among the checks matters. Stored settings outlive a world, so the test that writes
 * them also deletes them.
 */
#include "world/controls/UIVehicleControls.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/world/WorldTestFixture.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "world/controls/UIPressEvents.h"
#include "world/camera/VehicleCameraBinding.h"

namespace offroad::test {
namespace {

// The names of the objects looked up under the Switches node. ShownSwitches sees nothing else, so
// a new switch has to be added here before a test can notice it.
const char* const kSwitches[] = {"LowGear", "LowGear2", "LowGear3", "Traction", "Tractions", "Differentials",
                                 "DifferentialsPanel", "TCS"};

// The switches shown, each with its state ("Traction:1"; a panel without states as its name).
std::set<std::string> ShownSwitches(const ControlsWorld& w) {
    // Hidden switches are left out of the set, so one comparison proves both that the wanted
    // switches are shown and that the other listed ones are not.
    std::set<std::string> out;
    for (const char* name : kSwitches) {
        const std::string path = std::string("Canvas/Controls/Switches/") + name;
        if (!w.Shown(path)) continue;
        auto* s = w.At(path)->FindComponent<UISwitchControl>();
        // An object without a UISwitchControl has no state to print, which is why
        // DifferentialsPanel appears in the expected sets without a colon and a number.
        out.insert(s ? std::string(name) + ":" + std::to_string(s->currenState) : std::string(name));
    }
    return out;
}

// One row of the table: a vehicle, the upgrades laid over its default record, and the controls
// expected after Setup. An empty upgrade string leaves that part of the record alone.
struct SwitchCase {
    const char* vehicle;
    const char* transfercase;  // "" keeps the catalogue's
    const char* traction;
    const char* differential;
    const char* tractionControl;
    std::set<std::string> shown;
    bool manualRig;
};

// Holds no state of its own; the test body builds a new world for each row, so no row sees
// switches left by another.
class ControlsSwitchTable : public ::testing::TestWithParam<SwitchCase> {};

// Writes the row's upgrades into a copy of the vehicle's default record, creates the vehicle from
// that record and binds the controls to it. The record has to be complete before Create, because
// the vehicle is made from it.
TEST_P(ControlsSwitchTable, ShowsTheSwitchesTheVehiclesDataCallsFor) {
    const SwitchCase& c = GetParam();
    ControlsWorld w;
    auto item = w.Item(c.vehicle);
    ASSERT_TRUE(item);
    auto data = VehicleWorld::CopyOfDefault(*item);
    UpgradeData& up = data->upgradeData;
    // Enters an upgrade both as selected and as owned. An empty id returns first, so neither the
    // default selection nor the owned list is touched.
    auto select = [](std::string& selected, std::vector<std::string>& owned, const char* id) {
        if (!*id) return;
        selected = id;
        owned.push_back(id);
    };
    if (*c.transfercase) up.transfercase_selected = c.transfercase;
    select(up.traction_selected, up.tractions_owned, c.traction);
    select(up.differential_selected, up.differentials_owned, c.differential);
    select(up.traction_control_selected, up.traction_controls_owned, c.tractionControl);
    VehicleMain* vm = w.Create(item, data);
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    EXPECT_EQ(ShownSwitches(w), c.shown);
    EXPECT_EQ(w.Shown("Canvas/Controls/ManualShiftRig"), c.manualRig);
    // The lock indicators start hidden in every row, even where select_lock brings up the panel
    // that contains them.
    for (const char* lock : {"Front", "Center", "Rear"})
        EXPECT_FALSE(w.Shown(std::string("Canvas/Controls/Switches/DifferentialsPanel/") + lock + "/Lock"));
}

// Rows for the same vehicle can be read in pairs. The hauler goes from LowGear2 to LowGear3 with
// transfer_triple, and the pickup from LowGear to LowGear2 with transfer_crawl. The traction
// upgrade decides which switch appears, awd_2wd_switch giving Traction and wd_selectable giving
// Tractions, while the number after it depends on the vehicle: Traction starts at 1 on the hauler
// and at 0 on the pickup.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ControlsSwitchTable,
    ::testing::Values(
        // The catalogue's own builds: all-wheel drive, open differentials, no traction control.
        SwitchCase{"scout_4x4", "", "", "", "", {"LowGear:0"}, false},
        SwitchCase{"buggy_rwd", "", "", "", "", {}, true},
        SwitchCase{"hauler_6x6", "", "", "", "", {"LowGear2:0"}, false},
        SwitchCase{"crawler_proto", "", "", "", "", {"LowGear2:0"}, false},
        SwitchCase{"pickup_classic", "", "", "", "", {"LowGear:0"}, false},
        SwitchCase{"dozer_tracks", "", "", "", "", {}, false},
        // Upgraded: the hauler's 260 kW start in all-wheel drive with traction control on.
        SwitchCase{"hauler_6x6", "transfer_triple", "awd_2wd_switch", "lock_all", "tcs",
                   {"LowGear3:0", "Traction:1", "Differentials:0", "TCS:1"}, false},
        // The scout's 110 kW start in rear-wheel drive with traction control off.
        SwitchCase{"scout_4x4", "", "wd_selectable", "select_lock", "tcs",
                   {"LowGear:0", "Tractions:0", "DifferentialsPanel", "TCS:0"}, false},
        SwitchCase{"crawler_proto", "transfer_triple", "wd_selectable", "", "", {"LowGear3:0", "Tractions:2"}, false},
        SwitchCase{"pickup_classic", "transfer_crawl", "awd_2wd_switch", "lock_all", "",
                   {"LowGear2:0", "Traction:0", "Differentials:0"}, false},
        SwitchCase{"buggy_rwd", "", "", "lock_all", "tcs", {"Differentials:0", "TCS:0"}, true}));

// The low-range switch has one, two or three low positions; a transfer case with none or with more
// than three shows no switch at all.
TEST(VehicleControlsTest, TheLowRangeSwitchFollowsTheTransferCasesRatioCount) {
    struct Case {
        size_t ratios;
        std::set<std::string> shown;
    };
    // The order of the cases matters as well: the step from 3 ratios to 4 requires Setup to hide a
    // switch that the case before had shown.
    const Case cases[] = {{0, {}}, {1, {"LowGear:0"}}, {2, {"LowGear2:0"}}, {3, {"LowGear3:0"}}, {4, {}}, {6, {}}};
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    ASSERT_TRUE(vm->transfercase.item && vm->transfercase.data);
    for (const Case& c : cases) {
        // Changes the ratios of the vehicle already in the world and runs Setup on it again. Every
        // ratio is 2.0, so only their count can decide which switch appears.
        vm->transfercase.data->ratios.assign(c.ratios, 2.0f);
        w.controls->Setup(vm);
        EXPECT_EQ(ShownSwitches(w), c.shown) << c.ratios << " ratios";
    }
}

// The hauler leaves two switches on screen and the buggy calls for none, so anything still shown
// after the second Setup would be left over from the first. The input provider has to move to the
// buggy's controller too, or the pedals would go on driving the hauler.
TEST(VehicleControlsTest, ASecondSetupRebuildsEverySwitchFromTheNewVehicle) {
    ControlsWorld w;
    auto item = w.Item("hauler_6x6");
    auto data = VehicleWorld::CopyOfDefault(*item);
    data->upgradeData.traction_selected = "awd_2wd_switch";
    data->upgradeData.tractions_owned.push_back("awd_2wd_switch");
    VehicleMain* hauler = w.Create(item, data);
    ASSERT_TRUE(hauler);
    w.controls->Setup(hauler);
    ASSERT_EQ(ShownSwitches(w), (std::set<std::string>{"LowGear2:0", "Traction:1"}));
    VehicleMain* buggy = w.Spawn("buggy_rwd");
    ASSERT_TRUE(buggy);
    w.controls->Setup(buggy);
    EXPECT_TRUE(ShownSwitches(w).empty());
    EXPECT_EQ(w.controls->vehicle.Get(), buggy);
    EXPECT_EQ(w.input->vehicleController.Get(), buggy->vehicleController.Get());
}

TEST(VehicleControlsTest, TheRpmFaceFollowsTheMaximumRpm) {
    struct Case {
        float maxRpm;
        int face;
    };
    // The values sit on both sides of each limit. Above 4000 and up to 5000 gives face 1, above
    // 5000 and below 6500 gives face 2, and everything else, low or high, gives face 0. So 5000 is
    // still face 1, 5000.5 is face 2, and 6500 is back to face 0.
    for (const Case c : {Case{4000, 0}, Case{4000.5f, 1}, Case{5000, 1}, Case{5000.5f, 2}, Case{6499, 2}, Case{6500, 0},
                         Case{2600, 0}, Case{9000, 0}})
        EXPECT_EQ(UIVehicleControls::RpmFaceIndex(c.maxRpm), c.face) << c.maxRpm;

    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    // A catalogue entry of our own, so the shared catalogue stays as it is.
    for (const Case c : {Case{5500, 2}, Case{4500, 1}, Case{6500, 0}}) {
        vm->vehicleItem = std::make_shared<VehicleItem>(*vm->vehicleItem);
        vm->vehicleItem->max_rpm = c.maxRpm;
        w.controls->Setup(vm);
        AnalogGauge* dial = w.controls->uiVehicleRPM.Get();
        ASSERT_TRUE(dial);
        // The expected angles and background come from the controls' own list, so restyling a face
        // needs no change here; at() throws if the list is too short for the index.
        const RPMGaugeParams& face = w.controls->rPMGaugeParams.at(static_cast<size_t>(c.face));
        EXPECT_FLOAT_EQ(dial->maxValue, c.maxRpm);
        EXPECT_FLOAT_EQ(dial->startAngle, face.startAngle) << c.maxRpm;
        EXPECT_FLOAT_EQ(dial->endAngle, face.endAngle) << c.maxRpm;
        EXPECT_EQ(w.At("Canvas/Controls/Instruments/RPM/Background")->FindComponent<eng::ui::Image>()->sprite, face.background);
    }
    // The three faces differ, so a wrong face shows.
    EXPECT_NE(w.controls->rPMGaugeParams[0].startAngle, w.controls->rPMGaugeParams[1].startAngle);
    EXPECT_NE(w.controls->rPMGaugeParams[1].startAngle, w.controls->rPMGaugeParams[2].startAngle);
}

TEST(VehicleControlsTest, SpeedReadsInKilometresOrMilesPerHourRounded) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    struct Case {
        int unit;
        float mps;
        const char* shown;
    };
    // Metres per second times 3.6 gives km/h, so 27 becomes 97.2 and reads 97, and 0.1 becomes
    // 0.36 and reads 0. The 12.5 Mph case tells rounding from cutting off: just under 28 has to
    // read 28, not 27.
    const Case cases[] = {
        {0, 0.0f, "0 km/h"},   {0, 10.0f, "36 km/h"},  {0, 12.5f, "45 km/h"}, {0, 0.1f, "0 km/h"},
        {1, 10.0f, "22 Mph"},  // 22.36
        {1, 12.5f, "28 Mph"},  // 27.945
        {1, 27.0f, "60 Mph"},  // 60.36
        {2, 27.0f, "60 Mph"},  // an unknown setting changes nothing
        {0, 27.0f, "97 km/h"},  // 97.2
    };
    for (const Case& c : cases) {
        // The unit carries over from one case to the next. The case with unit 2 expects Mph only
        // because the case before it chose unit 1, so the two have to stay in this order.
        w.controls->SetSpeed(c.unit);
        EXPECT_EQ(w.controls->SpeedText(c.mps), c.shown) << c.unit << " " << c.mps;
    }
    // The label follows the vehicle every physics step.
    w.controls->SetSpeed(0);
    vm->vehicleController->rigidbody()->SetVelocity(eng::Vector3(0, 0, 15));
    w.rt.Step(0.02);
    // The speed is sampled between the two steps, because the label written during the second step
    // shows the speed the vehicle had on entering it. The check compares texts rather than
    // expecting 54 km/h for 15 m/s, as the simulation may change the speed set above.
    const float moving = vm->vehicleController->Speed();
    w.rt.Step(0.02);
    const std::string shown = w.controls->uiVehicleSpeed->text;
    EXPECT_EQ(shown, w.controls->SpeedText(moving));
    EXPECT_NE(shown, "0 km/h");
}

TEST(VehicleControlsTest, StoredSettingsChooseSteeringAndThrottleControls) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    // Before Setup the handlers do nothing.
    w.controls->SetSteering(1);
    EXPECT_EQ(w.input->steeringInputType, CustomVehicleInputProvider::SteeringType::Button);
    EXPECT_TRUE(w.Shown("Canvas/Controls/SteerLeft"));

    // The settings are stored before Setup, which reads them and applies all three choices; the
    // test makes no handler call of its own until these have been checked.
    eng::Settings::SetInt("steering", 1);
    eng::Settings::SetInt("throttle", 1);
    eng::Settings::SetInt("speed", 1);
    w.controls->Setup(vm);
    EXPECT_FALSE(w.Shown("Canvas/Controls/SteerLeft"));
    EXPECT_FALSE(w.Shown("Canvas/Controls/SteerRight"));
    EXPECT_TRUE(w.Shown("Canvas/Controls/SteeringWheel"));
    EXPECT_EQ(w.input->steeringInputType, CustomVehicleInputProvider::SteeringType::SteeringWheel);
    EXPECT_TRUE(vm->vehicleController->settings.directSteering);
    EXPECT_TRUE(w.input->useGasSlider);
    EXPECT_FALSE(w.Shown("Canvas/Controls/Throttle"));
    EXPECT_TRUE(w.Shown("Canvas/Controls/GasSlider"));
    EXPECT_EQ(w.controls->speed_unit_string, "Mph");

    w.controls->SetSteering(7);  // ignored
    EXPECT_TRUE(w.Shown("Canvas/Controls/SteeringWheel"));
    // Going back to 0 has to undo everything the stored choice did: the visible controls, the
    // provider's slider flag and the direct steering flag on the vehicle.
    w.controls->SetSteering(0);
    w.controls->SetThrottle(0);
    EXPECT_TRUE(w.Shown("Canvas/Controls/SteerLeft"));
    EXPECT_FALSE(w.Shown("Canvas/Controls/SteeringWheel"));
    EXPECT_FALSE(vm->vehicleController->settings.directSteering);
    EXPECT_FALSE(w.input->useGasSlider);
    EXPECT_TRUE(w.Shown("Canvas/Controls/Throttle"));
    EXPECT_FALSE(w.Shown("Canvas/Controls/GasSlider"));
    // Settings are shared by the whole process, so values left here would reach the Setup of later
    // tests. Only EXPECT checks follow the first SetInt; an ASSERT among them could return early
    // and skip this line.
    eng::Settings::DeleteAll();
}

TEST(VehicleControlsTest, AManualGearboxShowsTheShiftRigAndStartsInFirstAfterTheFrame) {
    ControlsWorld w;
    VehicleMain* buggy = w.Spawn("buggy_rwd");
    ASSERT_TRUE(buggy);
    eng::VehicleController* vc = buggy->vehicleController.Get();
    ASSERT_EQ(vc->transmission.settings.type, eng::TransmissionType::Manual);
    w.controls->Setup(buggy);
    EXPECT_TRUE(w.Shown("Canvas/Controls/ManualShiftRig"));
    EXPECT_FALSE(vc->input.swapThrottleAndBrakeInReverse);
    // First gear is not yet the target when Setup returns; it becomes so during the next step.
    // Checking both sides of the step pins down that delay.
    EXPECT_NE(vc->transmission.TargetGear(), 1);
    w.rt.Step();
    EXPECT_EQ(vc->transmission.TargetGear(), 1);

    // Binding the scout in the same world shows that Setup writes the rig's visibility and the
    // reverse swap flag both ways, rather than only setting them for a manual gearbox.
    VehicleMain* scout = w.Spawn("scout_4x4");
    ASSERT_TRUE(scout);
    w.controls->Setup(scout);
    EXPECT_FALSE(w.Shown("Canvas/Controls/ManualShiftRig"));
    EXPECT_TRUE(scout->vehicleController->input.swapThrottleAndBrakeInReverse);
}

TEST(VehicleControlsTest, SwitchHandlersDriveTheVehiclesModesAndIgnoreUnknownIds) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    eng::VehicleController* vc = vm->vehicleController.Get();
    // The ratio before any low gear is used. After L_1 and the unknown L_9, choosing H has to
    // return to exactly this value, so factors must not pile up from call to call.
    const float high = vc->transmission.settings.finalRatio;
    w.controls->UseLowGear("L_1");
    EXPECT_GT(vc->transmission.settings.finalRatio, high);
    w.controls->UseLowGear("L_9");
    w.controls->UseLowGear("H");
    EXPECT_FLOAT_EQ(vc->transmission.settings.finalRatio, high);

    w.controls->SelectTractionControl("ON");
    EXPECT_TRUE(vc->tractionControl.enabled);
    w.controls->SelectTractionControl("on");
    EXPECT_TRUE(vc->tractionControl.enabled);
    w.controls->SelectTractionControl("OFF");
    EXPECT_FALSE(vc->tractionControl.enabled);

    // A differential button flips its indicator each press.
    eng::GameObject* rear = w.At("Canvas/Controls/Switches/DifferentialsPanel/Rear/Lock");
    w.controls->LockDifferential("rear");
    // Reads the indicator's own active flag instead of Shown, since a stock scout does not show
    // the panel around it.
    EXPECT_TRUE(rear->LocallyActive());
    w.controls->LockDifferential("rear");
    EXPECT_FALSE(rear->LocallyActive());

    w.controls->AttachDetachTrailer();
    EXPECT_TRUE(w.input->trailer_attach);
}

// A press on a control belongs to the interface: the world's tap, drag and the orbit camera never
// see it. A press on open ground does reach them.
TEST(VehicleControlsTest, TapsAndDragsOnTheControlsDoNotReachTheWorld) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    CameraControl* orbit = w.controls->cameraControl.Get();
    orbit->targetTransform = vm->transform();
    int taps = 0;
    w.controls->tapGesture->onTap.Subscribe([&](eng::Vector2) { ++taps; });
    bool pressed = false, released = false;
    auto* pedal = w.At("Canvas/Controls/Throttle")->FindComponent<UIPressEvents>();
    ASSERT_TRUE(pedal);
    pedal->onPressed.Subscribe([&] { pressed = true; });
    pedal->onReleased.Subscribe([&] { released = true; });

    auto centreOf = [&](const char* path) {
        const eng::ui::Rect r = w.At(path)->FindComponent<eng::ui::RectTransform>()->WorldRect();
        return eng::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    };
    // Press, move and release each get a step of their own, so the interface handles them in that
    // order. A zero dragBy makes a tap; the release comes at the moved position.
    auto tapAt = [&](eng::Vector2 at, eng::Vector2 dragBy) {
        eng::Input::QueuePointerButton(0, true, at);
        w.rt.Step();
        eng::Input::QueuePointerMove(at + dragBy);
        w.rt.Step();
        eng::Input::QueuePointerButton(0, false, at + dragBy);
        w.rt.Step();
    };

    // Held, the pedal gives full throttle; let go, none.
    eng::Input::QueuePointerButton(0, true, centreOf("Canvas/Controls/Brake"));
    w.rt.Step();
    EXPECT_FLOAT_EQ(w.input->brakes, 1.0f);
    eng::Input::QueuePointerButton(0, false, centreOf("Canvas/Controls/Brake"));
    w.rt.Step();
    EXPECT_FLOAT_EQ(w.input->brakes, 0.0f);

    const float yaw = orbit->Yaw();
    // The drag starts on the pedal and ends 200 pixels to its right, and the pedal still has to
    // receive the release. The same 200 pixels dragged on open ground further down do turn the
    // camera, so only the starting point makes the difference.
    tapAt(centreOf("Canvas/Controls/Throttle"), {200.0f, 0.0f});
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    EXPECT_FLOAT_EQ(w.input->throttle, 0.0f) << "released";
    EXPECT_EQ(taps, 0);
    EXPECT_FLOAT_EQ(orbit->Yaw(), yaw);

    // Open ground in the middle of the screen.
    tapAt({640.0f, 400.0f}, {0.0f, 0.0f});
    EXPECT_EQ(taps, 1);
    tapAt({640.0f, 400.0f}, {200.0f, 0.0f});
    EXPECT_GT(orbit->Yaw(), yaw) << "a drag turns the camera";
    EXPECT_EQ(taps, 1) << "a drag is no tap";
}

TEST(VehicleControlsTest, TheInteriorViewTurnsTheOrbitGesturesOffAndFollowPutsTheCameraBack) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    ASSERT_TRUE(vm->interiorCameraPos.Get());
    w.controls->Setup(vm);
    CameraControlInterior* interior = w.controls->cameraControlInterior.Get();
    // The parent is remembered before the switch, because the interior camera is moved under the
    // vehicle's mount and has to return to this rig afterwards.
    eng::Transform* rig = interior->transform()->parent();
    eng::Camera* orbitCamera = w.controls->cameraControl->FindComponent<eng::Camera>();
    ASSERT_EQ(eng::Camera::Primary(), orbitCamera);
    // As a map scene sets it once the vehicle is ready.
    const float orbitFar = 2345.0f;
    // An unusual distance, set before the switch, shows that the cab camera takes the orbit
    // camera's current value and not a default of its own.
    orbitCamera->farDistance = orbitFar;
    w.controls->SwitchCameraView();
    EXPECT_EQ(w.controls->cameraView, UIVehicleControls::CameraView::Interior);
    EXPECT_FALSE(w.controls->cameraControl->IsEnabled());
    EXPECT_FALSE(w.controls->dragGesture->IsEnabled());
    EXPECT_FALSE(w.controls->pinchGesture->IsEnabled());
    EXPECT_FALSE(w.controls->tapGesture->IsEnabled());
    EXPECT_FALSE(w.Shown("Canvas/Controls/ResetCamera"));
    EXPECT_TRUE(w.Shown("Canvas/Controls/Instruments")) << "the readouts stay in the cab";
    EXPECT_EQ(interior->transform()->parent(), vm->interiorCameraPos.Get());
    // The orbit camera is off; the cab's camera is the main one, as far-sighted as the map made the orbit camera.
    eng::Camera* cab = interior->FindComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::Primary(), cab);
    EXPECT_EQ(cab->farDistance, orbitFar);

    w.rt.Frames(5);
    // At a standstill the cab does not sway.
    EXPECT_NEAR(glm::length(interior->SwayOffset()), 0.0f, 1e-4f);

    w.controls->SwitchCameraView();
    EXPECT_TRUE(w.controls->cameraControl->IsEnabled());
    EXPECT_TRUE(w.controls->dragGesture->IsEnabled());
    EXPECT_TRUE(w.Shown("Canvas/Controls/ResetCamera"));
    EXPECT_EQ(interior->transform()->parent(), rig);
    EXPECT_FALSE(interior->IsEnabled());
    EXPECT_EQ(eng::Camera::Primary(), orbitCamera);
}

TEST(VehicleControlsTest, TheFlipButtonShowsWhileFlippedAndClearsTheRequestWhenUpright) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    eng::Rigidbody* body = vm->vehicleController->rigidbody();
    body->transform()->SetRotation(eng::Quat::Euler(0, 0, 180));
    // Upside down and raised to 2 m, the vehicle drops onto its roof. IsFlippedOver is waited for,
    // as it need not report the flip at once.
    body->transform()->SetPosition(eng::Vector3(0, 2, 0));
    ASSERT_TRUE(w.rt.RunUntil([&] { return vm->vehicleController->IsFlippedOver(); }, 10.0));
    // One more step after the state changes gives the controls the chance to update the button;
    // the wait above ends as soon as the vehicle itself reports the flip.
    w.rt.Step(0.02);
    EXPECT_TRUE(w.Shown("Canvas/Controls/FlipOver"));
    w.input->SetFlipOver(true);
    w.controls->AdjustFlippedOver();
    ASSERT_TRUE(w.rt.RunUntil([&] { return !vm->vehicleController->IsFlippedOver(); }, 10.0));
    w.rt.Step(0.02);
    EXPECT_FALSE(w.Shown("Canvas/Controls/FlipOver"));
    EXPECT_FALSE(w.input->flip_over) << "the request is cleared once upright";
}

}  // namespace
}  // namespace offroad::test

namespace offroad::test {
namespace {

TEST(VehicleCameraBindingTest, TheOrbitCameraTakesTheCatalogueRangeAndHeight) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("hauler_6x6");
    ASSERT_TRUE(vm);
    CameraControl* orbit = w.controls->cameraControl.Get();
    // Turns the camera away first, so that the yaw check proves FollowVehicle resets it and does
    // not pass merely because nothing had moved.
    orbit->TouchRotate(10.0f, 0.0f);
    FollowVehicle(*orbit, *vm);
    EXPECT_FLOAT_EQ(orbit->Yaw(), orbit->initYRotation);
    // Gives the camera time to settle at its new distance before its position is measured.
    w.rt.Frames(120);
    const VehicleItem& item = *vm->vehicleItem;
    ASSERT_NE(item.initCameraDistance, 5.0f) << "a range unlike the camera's own";
    // The camera looks at a point raised by cameraOffsetY along the vehicle's own up axis, so the
    // distance is measured from there and not from the vehicle's origin.
    const eng::Vector3 lookAt = vm->transform()->position() + vm->transform()->rotation() * eng::Vector3(0, item.cameraOffsetY, 0);
    EXPECT_NEAR(eng::Vec3::Distance(orbit->transform()->position(), lookAt), item.initCameraDistance, 0.05f);
    // A pinch far beyond the range has to stop at the catalogue's maximum distance.
    orbit->ZoomPinch(100.0f);
    w.rt.Step();
    EXPECT_FLOAT_EQ(orbit->distance, item.maxCameraDistance);
}

}  // namespace
}  // namespace offroad::test
