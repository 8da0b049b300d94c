#pragma once
// Which of a checkpoint's three looks shows: bound in data to the checkpoint's distance events, so
// a far checkpoint stands out as a tall beam and a near one shows where to stop.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace offroad {

class CheckpointLook : public eng::Component {
    ENG_COMPONENT(CheckpointLook)

    eng::Handle<eng::GameObject> nearLook;
    eng::Handle<eng::GameObject> middleLook;
    eng::Handle<eng::GameObject> farLook;
    ENG_FIELDS(CheckpointLook, nearLook, middleLook, farLook)

    void ShowNear() { Show(nearLook.Get()); }
    void ShowMiddle() { Show(middleLook.Get()); }
    void ShowFar() { Show(farLook.Get()); }

private:
    void Show(eng::GameObject* shown) {
        for (eng::GameObject* look : {nearLook.Get(), middleLook.Get(), farLook.Get()})
            if (look) look->SetActivation(look == shown);
    }
};

}  // namespace offroad
