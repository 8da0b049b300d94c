#pragma once
// A multi-state switch (drive modes, gears): one state shown as selected, the others dimmed.
#include <string>
#include <vector>

#include "frame/ui/SwitchState.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

using OnSwitchEvent = eng::PersistentEvent<std::string>;

class UISwitchControl : public eng::Component {
    ENG_COMPONENT(UISwitchControl)

    bool scaleSwitchSelected = false;
    OnSwitchEvent onSwitchEvent;
    std::vector<SwitchState> states;
    int currenState = 0;
    eng::Vector3 uiSwitchScaled{0.7f, 0.7f, 0.7f};
    eng::Vector3 uiSwitchUnscaled{1.0f, 1.0f, 1.0f};
    ENG_FIELDS(UISwitchControl, scaleSwitchSelected, onSwitchEvent, currenState, uiSwitchScaled, uiSwitchUnscaled)

    // Reads the states from the children of the child "states".
    void Awake() override;
    // An index outside the states is a scene mistake: logged, nothing changes.
    void OnSwitchTo(int state_idx);
    void OnSwitch();

private:
    void Look(const SwitchState& s, bool selected);
};

}  // namespace offroad
