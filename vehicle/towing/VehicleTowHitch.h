#pragma once
// A tow hitch body part: its "HitchPoint" becomes where the vehicle's trailer hitch couples a
// trailer. The vehicle tows only while the part is installed: removing it lets go of the point
// and of any trailer on it.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/body/VehiclePart.h"

namespace offroad {

class VehicleTowHitch : public VehiclePart {
    ENG_COMPONENT(VehicleTowHitch)

    VehicleTowHitch() = default;
    VehicleTowHitch(const VehicleTowHitch& other);

    static constexpr const char* hitchPointName = "HitchPoint";

    eng::Handle<eng::Transform> hitchPoint;
    ENG_FIELDS_WITH_BASE(VehicleTowHitch, VehiclePart, hitchPoint)

    void Awake() override;
    void Initialize(VehicleMain* vehicleMain) override;
    void OnDestroy() override;
};

}  // namespace offroad
