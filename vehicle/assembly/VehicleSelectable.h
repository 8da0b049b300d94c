#pragma once
// A mark on a vehicle for scene bindings; nothing reads it.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class VehicleSelectable : public eng::Component {
    ENG_COMPONENT(VehicleSelectable)

    eng::Handle<VehicleMain> vehicle;
    eng::Handle<eng::GameObject> selectableReceiver;
    ENG_FIELDS(VehicleSelectable, vehicle, selectableReceiver)
};

}  // namespace offroad
