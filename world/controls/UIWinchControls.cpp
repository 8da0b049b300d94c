/*
 * Runs the winch panel for one bound winch: Initialize binds it, OnButtonWinch toggles winch mode,
 * a tap in the world offers an anchor point, and the more and less buttons set the cable moving or
 * stop it. The methods reach the winch through vehicleWinch(), which gives null once its part is
 * gone. Being enabled is what publishes the panel and makes it listen for taps.
 */
#include "world/controls/UIWinchControls.h"

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"

namespace offroad {

namespace {
eng::Color TintOf(UIWinchControls::UIWinchButton::State s) {
    using State = UIWinchControls::UIWinchButton::State;
    switch (s) {
        case State::disabled: return {0.7f, 0.7f, 0.7f, 0.85f};
        case State::idle: return {0.85f, 0.85f, 0.85f, 0.85f};
        case State::activated: return {0.05f, 0.8f, 0.05f, 0.9f};
    }
    return {};
}

void Show(const eng::Handle<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.Get()) o->SetActivation(shown);
}
}  // namespace

void UIWinchControls::UIWinchButton::SetState(State s) {
    state = s;
    // An activated button stays pressable, because a second press is what stops the cable.
    if (eng::ui::Button* b = button.Get()) b->interactable = s != State::disabled;
    for (const auto& image : uiImagesButton)
        if (eng::ui::Image* i = image.Get()) i->color = TintOf(s);
}

WinchLink* UIWinchControls::vehicleWinch() const {
    // The winch goes with its part: a destroyed part leaves no winch behind.
    return winchComponent.value.Get() ? winchLink.value : nullptr;
}

void UIWinchControls::Initialize(WinchLink* winch) {
    winchLink.value = winch;
    // The raw pointer cannot tell when its object dies, so a handle to the same object as a
    // component is kept beside it as the sign of life.
    winchComponent.value = dynamic_cast<eng::Component*>(winch);
    Show(controlButtons, false);
    Show(imageDisable, false);
    EnableControlButtons(false);
}

void UIWinchControls::OnButtonWinch() {
    WinchLink* winch = vehicleWinch();
    if (!winch) return;
    winch->ToggleWinch();
    const bool on = winch->WinchModeOn();
    Show(controlButtons, on);
    Show(imageDisable, on);
    // Winch mode shows the buttons still disabled; EnableControlButtonsFor unlocks them, and only
    // for the bound winch.
    EnableControlButtons(false);
}

void UIWinchControls::EnableControlButtons(bool enable) {
    const auto s = enable ? UIWinchButton::State::idle : UIWinchButton::State::disabled;
    uiButtonMore.SetState(s);
    uiButtonLess.SetState(s);
}

void UIWinchControls::EnableControlButtonsFor(const WinchLink& winch) {
    if (&winch == vehicleWinch()) EnableControlButtons(true);
}

void UIWinchControls::OnControlButton(const std::string& button_id) {
    WinchLink* winch = vehicleWinch();
    if (!winch) return;
    using State = UIWinchButton::State;
    // While the cable moves, either button just stops it. Going from "less" to "more" therefore
    // takes two presses: one to stop, one to wind the other way.
    if (winch->GetWinchState() != WinchLink::WinchState::Idle) {
        winch->SetWinchState(WinchLink::WinchState::Idle);
        uiButtonMore.SetState(State::idle);
        uiButtonLess.SetState(State::idle);
        return;
    }
    if (button_id == "more") {
        winch->SetWinchState(WinchLink::WinchState::Increasing);
        uiButtonMore.SetState(State::activated);
        uiButtonLess.SetState(State::idle);
    } else if (button_id == "less") {
        winch->SetWinchState(WinchLink::WinchState::Reducing);
        uiButtonMore.SetState(State::idle);
        uiButtonLess.SetState(State::activated);
    }
}

void UIWinchControls::OnTap(eng::Vector2 finger) {
    WinchLink* winch = vehicleWinch();
    eng::Camera* camera = eng::Camera::Primary();
    if (!winch || !camera) return;
    const eng::Ray ray = camera->RayThroughScreenPoint(finger);
    eng::RayHit h;
    if (!eng::Physics::CastRay(ray.origin, ray.direction, h, eng::Physics::kInfinity, eng::LayerMask::All().Without(2)))
        return;
    // Stored even when the point is out of reach. The reach test is inclusive: with a 30 m cable a
    // point at 30 m is passed on, one at 31 m is not.
    hit = h;
    if (eng::Vec3::Distance(h.point, winch->WinchPosition()) <= winch->MaxCableLength())
        winch->OnTapPoint(h.point, h.rigidbody);
}

void UIWinchControls::OnEnable() {
    WinchButtons::Publish(this, this);
    // The callback holds a bare this, so OnDisable has to unsubscribe it.
    if (eng::ui::TapGesture* tap = tapGesture.Get())
        tapListener.value = tap->onTap.Subscribe([this](eng::Vector2 at) { OnTap(at); });
}

void UIWinchControls::OnDisable() {
    WinchButtons::Withdraw(this);
    if (eng::ui::TapGesture* tap = tapGesture.Get()) tap->onTap.Unsubscribe(tapListener.value);
}

}  // namespace offroad
