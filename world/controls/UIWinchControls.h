#pragma once
// The winch's on-screen controls: the winch button, the more/less cable buttons and taps on the
// world that anchor the cable.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/FingerGestures.h"
#include "platform/ui/Graphic.h"
#include "vehicle/towing/WinchButtons.h"
#include "vehicle/towing/WinchLink.h"

namespace offroad {

class UIWinchControls : public eng::Component, public WinchButtons {
    ENG_COMPONENT(UIWinchControls)

    class UIWinchButton {
    public:
        enum class State { disabled = 0, idle = 1, activated = 2 };
        eng::Handle<eng::ui::Button> button;
        std::vector<eng::Handle<eng::ui::Image>> uiImagesButton;
        State state = State::disabled;
        ENG_FIELDS(UIWinchButton, button, uiImagesButton, state)

        void SetState(State s);
    };

    eng::Handle<eng::GameObject> imageDisable;
    eng::Handle<eng::GameObject> controlButtons;
    UIWinchButton uiButtonMore;
    UIWinchButton uiButtonLess;
    // The finger-tap gesture whose taps anchor the cable.
    eng::Handle<eng::ui::TapGesture> tapGesture;
    ENG_FIELDS(UIWinchControls, imageDisable, controlButtons, uiButtonMore, uiButtonLess, tapGesture)

    // The bound winch, none before Initialize.
    WinchLink* vehicleWinch() const;
    eng::RayHit hit;

    void Initialize(WinchLink* winch);
    void OnButtonWinch();
    void EnableControlButtons(bool enable);
    // The bound winch's anchoring and length limits enable the cable buttons.
    void EnableControlButtonsFor(const WinchLink& winch) override;
    void OnControlButton(const std::string& button_id);
    void OnTap(eng::Vector2 finger);

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Unshared<eng::Handle<eng::Component>> winchComponent;
    eng::Unshared<WinchLink*> winchLink;
    eng::Unshared<eng::ListenerId> tapListener;
};

}  // namespace offroad
