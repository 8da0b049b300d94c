#pragma once
// Holds an event with a 3D vector for scene bindings; nothing in the game raises it.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class UIVector3Event : public eng::Component {
    ENG_COMPONENT(UIVector3Event)

    eng::PersistentEvent<eng::Vector3> onEvent;
    ENG_FIELDS(UIVector3Event, onEvent)
};

}  // namespace offroad
