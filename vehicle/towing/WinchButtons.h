#pragma once
// The winch's cable buttons as the winch sees them: it enables them once its cable is anchored and
// whenever paying out or reeling in stops at a length limit. The buttons live with the in-game
// controls, a floor above, which publish them here while they are shown; they answer only the
// winch they are bound to.
#include "platform/core/Component.h"

namespace offroad {

class WinchLink;

class WinchButtons {
public:
    virtual void EnableControlButtonsFor(const WinchLink& winch) = 0;

    // The shown winch controls of the scene, or none.
    static WinchButtons* Current();
    static void Publish(eng::Component* owner, WinchButtons* buttons);
    static void Withdraw(eng::Component* owner);

protected:
    ~WinchButtons() = default;
};

}  // namespace offroad
