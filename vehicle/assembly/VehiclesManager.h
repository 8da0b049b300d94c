#pragma once
// The one way a vehicle is made from a record: its template found in the content packs, created,
// repaired, assembled, released from its kinematic hold, then handed to the caller.
#include <functional>
#include <memory>

#include "frame/records/VehicleData.h"
#include "frame/catalogue/VehicleItem.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace offroad {

class VehicleMain;

class VehiclesManager : public eng::Component {
    ENG_COMPONENT(VehiclesManager)

    static eng::Handle<VehiclesManager> instance;

    void Awake() override;
    void OnDestroy() override;

    // rotation in Euler degrees. No record: the catalogue default. The callback runs once, only
    // when the vehicle is ready, just before the task ends with it. The task ends with none (and
    // no callback) when the template is missing, the record is refused, or the vehicle or this
    // manager's scene goes away during the creation; an unexpected failure fails the task and
    // takes the half-built vehicle away.
    eng::Task<VehicleMain*> InstantiateVehicle(std::shared_ptr<VehicleItem> vehicleItem, std::shared_ptr<VehicleData> vehicleData,
                                               eng::Vector3 position, eng::Vector3 rotation,
                                               std::function<void(VehicleMain*)> callback);
};

}  // namespace offroad
