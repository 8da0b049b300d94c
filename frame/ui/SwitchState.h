#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/ElementGroup.h"

namespace offroad {

// One state of a UISwitchControl: the name of the state's object and that object's group.
struct SwitchState {
    std::string state_name;
    eng::Handle<eng::ui::ElementGroup> uiObject;
};

}  // namespace offroad
