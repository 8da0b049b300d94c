#pragma once
// A vehicle's axles, each bound to its saved record by position name ("front", "rear", "all") and
// holding what is installed on it: its suspension set, rims, tires or wheel tracks.
#include <memory>
#include <string>
#include <vector>

#include "frame/AxleData.h"
#include "frame/SuspensionItem.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "vehicle/Rigging.h"
#include "vehicle/SuspensionsVehicle.h"

namespace offroad {

class VehicleData;
class VehicleMain;

class DrivetrainVehicle : public eng::Component {
    ENG_COMPONENT(DrivetrainVehicle)

    enum class AxleID { front = 0, rear = 1, all = 2 };
    static const char* AxleName(AxleID id);


    class Axle {
    public:
        AxleID axle_id = AxleID::front;
        std::shared_ptr<AxleData> axleData;
        eng::Handle<SuspensionsVehicle> suspensionsVehicle;
        std::vector<eng::Handle<eng::Component>> rimsVehicle;
        std::vector<eng::Handle<eng::Component>> tiresVehicle;
        std::vector<eng::Handle<eng::Component>> tracksVehicle;
        ENG_FIELDS(Axle, axle_id, suspensionsVehicle)
    };

    float steeringInput = 0.0f;
    Rigging rigging;
    std::vector<Axle> axles;
    ENG_FIELDS(DrivetrainVehicle, axles)

    void Start() override { rigging.Start(*this); }
    void FixedUpdate() override;
    void OnDestroy() override { rigging.OnDestroy(); }

    // Binds each axle to the first record of its name in the vehicle's record, appending a record
    // for an axle that has none; an empty wheel type reads as "wheels".
    void Initialize();
    void Initialize(VehicleData& data);
};

// The rims, tires and tracks installed on an axle: what an install binds, per axle.
class RimsVehicle : public eng::Component {
    ENG_COMPONENT(RimsVehicle)
    void Initialize(DrivetrainVehicle::Axle& axle);
    DrivetrainVehicle::AxleID axle_id = DrivetrainVehicle::AxleID::front;
};

class TiresVehicle : public eng::Component {
    ENG_COMPONENT(TiresVehicle)
    void Initialize(DrivetrainVehicle::Axle& axle, const std::shared_ptr<class TiresItem>& item);
    DrivetrainVehicle::AxleID axle_id = DrivetrainVehicle::AxleID::front;
    std::shared_ptr<class TiresItem> tiresItem;
};

}  // namespace offroad
