#pragma once
// Holds an event with a 3D vector for scene bindings; nothing in the game raises it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace offroad {

class UIVector3Event : public eng::Component {
    ENG_COMPONENT(UIVector3Event)

    eng::Event<eng::Vector3> onEvent;
};

}  // namespace offroad
