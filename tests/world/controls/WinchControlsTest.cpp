#include "world/controls/UIWinchControls.h"

#include <gtest/gtest.h>

#include "tests/world/WorldTestFixture.h"
#include "vehicle/body/VehiclePart.h"
#include "frame/records/PartData.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/towing/VehicleWinch.h"
#include "vehicle/towing/WinchButtons.h"

namespace offroad::test {
namespace {

using State = UIWinchControls::UIWinchButton::State;

// Implements the winch interface without any physics. Its state changes only when someone sets it,
// so a test can tell what the buttons asked for.
class RecordingWinch : public eng::Component, public WinchLink {
    ENG_COMPONENT(RecordingWinch)
    WinchState state = WinchState::Idle;
    bool modeOn = false;
    float reach = 30.0f;
    // Grows together with anchoredTo, one entry in each per call, so the same index in both
    // describes the same tap.
    std::vector<eng::Vector3> anchoredAt;
    std::vector<eng::Rigidbody*> anchoredTo;
    WinchState GetWinchState() const override { return state; }
    void SetWinchState(WinchState s) override { state = s; }
    bool WinchModeOn() const override { return modeOn; }
    void ToggleWinch() override { modeOn = !modeOn; }
    float MaxCableLength() const override { return reach; }
    eng::Vector3 WinchPosition() const override { return transform()->position(); }
    void OnTapPoint(const eng::Vector3& pos, eng::Rigidbody* body) override {
        anchoredAt.push_back(pos);
        anchoredTo.push_back(body);
    }
};

struct WinchWorld : ControlsWorld {
    WinchWorld() {
        vm = Spawn("scout_4x4");
        // A failed spawn leaves ui null, which is why the tests assert ui before they use anything
        // else.
        if (!vm) return;
        eng::GameObject* part = eng::GameObject::Create("Winch", vm->transform());
        part->AttachComponent<VehiclePart>();
        winch = part->AttachComponent<RecordingWinch>();
        // The part joins the vehicle's list before Setup runs, so that the controls can find the
        // winch on it.
        vm->parts.push_back(part->FindComponent<VehiclePart>());
        controls->Setup(vm);
        ui = controls->uiWinchControls.Get();
    }
    VehicleMain* vm = nullptr;
    RecordingWinch* winch = nullptr;
    UIWinchControls* ui = nullptr;
};

TEST(WinchControlsTest, ShownOnlyForAVehicleWithAWinchAndStartDisabled) {
    ControlsWorld plain;
    VehicleMain* scout = plain.Spawn("scout_4x4");
    ASSERT_TRUE(scout);
    plain.controls->Setup(scout);
    EXPECT_FALSE(plain.Shown("Canvas/Controls/Winch"));

    WinchWorld w;
    ASSERT_TRUE(w.ui);
    EXPECT_TRUE(w.Shown("Canvas/Controls/Winch"));
    EXPECT_EQ(w.ui->vehicleWinch(), w.winch);
    EXPECT_FALSE(w.Shown("Canvas/Controls/Winch/ControlButtons"));
    EXPECT_EQ(w.ui->uiButtonMore.state, State::disabled);
    EXPECT_FALSE(w.ui->uiButtonMore.button->interactable);
    EXPECT_EQ(w.ui->uiButtonMore.uiImagesButton.front()->color, eng::Color(0.7f, 0.7f, 0.7f, 0.85f));
}

TEST(WinchControlsTest, TheWinchButtonShowsTheCableButtonsWhileWinchModeIsOn) {
    WinchWorld w;
    ASSERT_TRUE(w.ui);
    w.ui->OnButtonWinch();
    EXPECT_TRUE(w.winch->modeOn);
    EXPECT_TRUE(w.Shown("Canvas/Controls/Winch/ControlButtons"));
    EXPECT_TRUE(w.Shown("Canvas/Controls/Winch/ImageDisable"));
    // Winch mode alone does not enable the cable buttons: they are visible now but stay disabled.
    EXPECT_EQ(w.ui->uiButtonLess.state, State::disabled);
    w.ui->OnButtonWinch();
    EXPECT_FALSE(w.Shown("Canvas/Controls/Winch/ControlButtons"));
}

TEST(WinchControlsTest, MoreAndLessRunTheCableAndAnyPressWhileRunningStopsIt) {
    WinchWorld w;
    ASSERT_TRUE(w.ui);
    // Enables the buttons directly, as no cable is anchored in this test.
    w.ui->EnableControlButtons(true);
    EXPECT_EQ(w.ui->uiButtonMore.state, State::idle);
    EXPECT_EQ(w.ui->uiButtonMore.uiImagesButton.front()->color, eng::Color(0.85f, 0.85f, 0.85f, 0.85f));

    w.ui->OnControlButton("more");
    EXPECT_EQ(w.winch->state, WinchLink::WinchState::Increasing);
    EXPECT_EQ(w.ui->uiButtonMore.state, State::activated);
    EXPECT_EQ(w.ui->uiButtonLess.state, State::idle);
    EXPECT_EQ(w.ui->uiButtonMore.uiImagesButton.front()->color, eng::Color(0.05f, 0.8f, 0.05f, 0.9f));

    // "less" while paying out stops the winch rather than reeling in.
    w.ui->OnControlButton("less");
    EXPECT_EQ(w.winch->state, WinchLink::WinchState::Idle);
    EXPECT_EQ(w.ui->uiButtonMore.state, State::idle);
    EXPECT_EQ(w.ui->uiButtonLess.state, State::idle);

    w.ui->OnControlButton("less");
    EXPECT_EQ(w.winch->state, WinchLink::WinchState::Reducing);
    EXPECT_EQ(w.ui->uiButtonLess.state, State::activated);
    w.ui->OnControlButton("more");
    EXPECT_EQ(w.winch->state, WinchLink::WinchState::Idle);
    // An id that is neither more nor less leaves the idle winch idle.
    w.ui->OnControlButton("sideways");
    EXPECT_EQ(w.winch->state, WinchLink::WinchState::Idle);
}

TEST(WinchControlsTest, ATapAnchorsOnlyWithinTheCablesReach) {
    WinchWorld w;
    ASSERT_TRUE(w.ui);
    eng::Camera* camera = w.controls->cameraControl->FindComponent<eng::Camera>();
    ASSERT_EQ(eng::Camera::Primary(), camera);
    // Straight down onto the flat ground from 20 m.
    w.controls->cameraControl->SetEnabled(false);
    // From 20 m up and pitched 90 degrees down, the ray through the middle of the 1280 by 720
    // screen meets the ground at (40, 0, 40). The winch at (40, 0, 20) is then exactly 20 m away,
    // so a reach of 19.9 refuses the tap and 20.01 accepts it.
    camera->transform()->SetPositionAndRotation(eng::Vector3(40, 20, 40), eng::Quat::Euler(90, 0, 0));
    w.winch->transform()->SetPosition(eng::Vector3(40, 0.0f, 20));  // 20 m from the point under the camera
    const eng::Vector2 centre(640, 360);

    w.winch->reach = 19.9f;
    w.ui->OnTap(centre);
    EXPECT_TRUE(w.winch->anchoredAt.empty());

    w.winch->reach = 20.01f;
    w.ui->OnTap(centre);
    ASSERT_EQ(w.winch->anchoredAt.size(), 1u);
    EXPECT_NEAR(eng::Vec3::Distance(w.winch->anchoredAt[0], eng::Vector3(40, 0, 40)), 0.0f, 1e-3f);
    EXPECT_EQ(w.winch->anchoredTo[0], nullptr) << "the ground has no body";

    // Into the sky nothing is hit.
    camera->transform()->SetRotation(eng::Quat::Euler(-90, 0, 0));
    w.ui->OnTap(centre);
    // The count stays at 1, the anchor from the earlier tap, because a ray into the sky adds
    // nothing.
    EXPECT_EQ(w.winch->anchoredAt.size(), 1u);
}

// The scout with the standard winch on its steel bumper, bound to the controls. The first installed
// record of a category wins: the steel bumper goes in front of the stock one.
struct MountedWinch : ControlsWorld {
    MountedWinch() {
        auto item = Item("scout_4x4");
        auto record = VehicleWorld::CopyOfDefault(*item);
        // Inserted at the front, since a record appended after the stock bumper would lose to it.
        // The winch record can simply be appended.
        record->partDatas.insert(record->partDatas.begin(),
                                 std::make_shared<PartData>("front_bumper", "bumper_front_steel", 1, PaintData()));
        record->partDatas.push_back(std::make_shared<PartData>("winch", "winch_standard", 1, PaintData()));
        vm = Create(item, record);
        if (!vm) return;
        winch = vm->transform()->gameObject->FindComponentBelow<VehicleWinch>(true);
        rt.Frames(2);
        controls->Setup(vm);
        ui = controls->uiWinchControls.Get();
    }
    VehicleMain* vm = nullptr;
    VehicleWinch* winch = nullptr;
    UIWinchControls* ui = nullptr;
};

// The winch of a real vehicle, mounted on the steel bumper: the controls find it, and the winch
// button and the cable buttons reach it.
TEST(WinchControlsTest, TheControlsDriveTheWinchMountedOnTheVehicle) {
    MountedWinch w;
    ASSERT_NE(w.vm, nullptr);
    VehicleWinch* winch = w.winch;
    ASSERT_NE(winch, nullptr);
    UIWinchControls* controls = w.ui;
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->gameObject->ActiveInScene());
    // The controls hold the winch through its interface, so the pointer is converted to that base
    // before the two are compared.
    EXPECT_EQ(controls->vehicleWinch(), static_cast<WinchLink*>(winch));

    ASSERT_FALSE(winch->IsWinchMode());
    controls->OnButtonWinch();
    EXPECT_TRUE(winch->IsWinchMode());
    controls->OnControlButton("more");
    EXPECT_EQ(winch->GetWinchState(), VehicleWinchState::Increasing);
    // The same button pressed again while the cable runs stops it, just as the opposite button
    // does.
    controls->OnControlButton("more");
    EXPECT_EQ(winch->GetWinchState(), VehicleWinchState::Idle);
    controls->OnButtonWinch();
    EXPECT_FALSE(winch->IsWinchMode());

    // A vehicle without a winch hides the winch controls.
    VehicleMain* plain = w.Spawn("scout_4x4");
    ASSERT_NE(plain, nullptr);
    w.controls->Setup(plain);
    EXPECT_FALSE(controls->gameObject->ActiveInScene());
}

// A player's presses, as pointer events through the interface: the winch button, a tap on the
// ground ahead that anchors the cable, then the cable buttons, which the winch enables once it is
// anchored and again each time the cable stops at a length limit.
TEST(WinchControlsTest, APlayerAnchorsTheCableByTapAndRunsItToBothLimitsWithTheButtons) {
    MountedWinch w;
    ASSERT_NE(w.vm, nullptr);
    VehicleMain* vm = w.vm;
    VehicleWinch* winch = w.winch;
    ASSERT_NE(winch, nullptr);
    UIWinchControls* ui = w.ui;
    ASSERT_NE(ui, nullptr);

    auto centreOf = [&](const char* path) {
        eng::GameObject* o = w.At(path);
        EXPECT_TRUE(o) << path;
        const eng::ui::Rect r = o->FindComponent<eng::ui::RectTransform>()->WorldRect();
        return eng::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    };
    // The steps after the press and after the release let the interface handle each event before
    // the test reads the result.
    auto press = [&](eng::Vector2 at) {
        eng::Input::QueuePointerButton(0, true, at);
        w.rt.Step();
        eng::Input::QueuePointerButton(0, false, at);
        w.rt.Step();
    };
    const char* more = "Canvas/Controls/Winch/ControlButtons/More";
    const char* less = "Canvas/Controls/Winch/ControlButtons/Less";

    press(centreOf("Canvas/Controls/Winch/WinchButton"));
    ASSERT_TRUE(winch->IsWinchMode());
    ASSERT_TRUE(w.Shown("Canvas/Controls/Winch/ControlButtons"));
    // Not anchored yet: the cable buttons cannot be pressed.
    press(centreOf(more));
    EXPECT_EQ(winch->GetWinchState(), VehicleWinchState::Idle);
    EXPECT_EQ(ui->uiButtonMore.state, State::disabled);

    // The camera looks straight down on the ground 10 m ahead of the winch; a tap there anchors.
    w.controls->cameraControl->SetEnabled(false);
    // Takes the point 10 m ahead of where the cable starts and drops it to ground height. The
    // camera is then placed 20 m above it looking down, so the press at the screen centre hits
    // that point.
    eng::Vector3 ground = winch->StartPosition() + vm->transform()->forward() * 10.0f;
    ground.y = 0.0f;
    eng::Camera* camera = w.controls->cameraControl->FindComponent<eng::Camera>();
    camera->transform()->SetPositionAndRotation(ground + eng::Vector3(0, 20, 0), eng::Quat::Euler(90, 0, 0));
    press(eng::Vector2(640, 360));
    w.rt.Frames(3);
    ASSERT_TRUE(winch->isAnchored);
    EXPECT_EQ(ui->uiButtonMore.state, State::idle);
    EXPECT_EQ(ui->uiButtonLess.state, State::idle);

    press(centreOf(more));
    EXPECT_EQ(winch->GetWinchState(), VehicleWinchState::Increasing);
    EXPECT_EQ(ui->uiButtonMore.state, State::activated);
    // The cable needs simulated time to run out, so the test waits up to 15 seconds for the winch
    // to go idle by itself, with no second press.
    ASSERT_TRUE(w.rt.RunUntil([&] { return winch->GetWinchState() == VehicleWinchState::Idle; }, 15.0));
    EXPECT_FLOAT_EQ(winch->cableLength, winch->maxCableLength);
    EXPECT_EQ(ui->uiButtonMore.state, State::idle) << "the limit hands the buttons back";
    EXPECT_EQ(ui->uiButtonLess.state, State::idle);

    // Starts from the full length reached above, so this run covers the whole range down to
    // minCableLength.
    press(centreOf(less));
    EXPECT_EQ(winch->GetWinchState(), VehicleWinchState::Reducing);
    EXPECT_EQ(ui->uiButtonLess.state, State::activated);
    ASSERT_TRUE(w.rt.RunUntil([&] { return winch->GetWinchState() == VehicleWinchState::Idle; }, 15.0));
    EXPECT_FLOAT_EQ(winch->cableLength, winch->minCableLength);
    EXPECT_EQ(ui->uiButtonMore.state, State::idle);
    EXPECT_EQ(ui->uiButtonLess.state, State::idle);
    EXPECT_TRUE(ui->uiButtonLess.button->interactable);
}

// Another vehicle's winch stopping at its limit leaves the player's cable buttons alone.
TEST(WinchControlsTest, OnlyTheBoundWinchEnablesTheButtons) {
    WinchWorld w;
    ASSERT_TRUE(w.ui);
    // Belongs to no vehicle and is never bound to the controls. Only its identity matters: a call
    // made for it has to leave the buttons disabled, while the same call for the bound winch
    // enables them.
    RecordingWinch other;
    w.ui->EnableControlButtonsFor(other);
    EXPECT_EQ(w.ui->uiButtonMore.state, State::disabled);
    ASSERT_EQ(WinchButtons::Current(), w.ui);
    WinchButtons::Current()->EnableControlButtonsFor(*w.winch);
    EXPECT_EQ(w.ui->uiButtonMore.state, State::idle);
}

}  // namespace
}  // namespace offroad::test
