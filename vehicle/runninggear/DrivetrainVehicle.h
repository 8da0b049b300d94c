#pragma once
// A vehicle's axles, each bound to its saved record by position name ("front", "rear", "all") and
// holding what is installed on it: its suspension set, rims, tires or wheel tracks. It keeps the
// size defaults and limits of wheels, rims and tracks, and passes the workshop's wheel tunes, rim
// colours and rim finishes on to what is installed.
#include <memory>
#include <string>
#include <vector>

#include "frame/records/AxleData.h"
#include "frame/catalogue/SuspensionItem.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "vehicle/effects/Rigging.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/runninggear/WheelVehicle.h"

namespace offroad {

class VehicleData;
class VehicleMain;
class RimsPaint;

class DrivetrainVehicle : public eng::Component {
    ENG_COMPONENT(DrivetrainVehicle)

    enum class AxleID { front = 0, rear = 1, all = 2 };
    static const char* AxleName(AxleID id);

    class Axle {
    public:
        using WheelGroup = DrivetrainWheelGroup;

        AxleID axle_id = AxleID::front;
        std::shared_ptr<AxleData> axleData;
        eng::Handle<SuspensionsVehicle> suspensionsVehicle;
        std::vector<eng::Handle<eng::Component>> rimsVehicle;
        std::vector<eng::Handle<eng::Component>> tiresVehicle;
        std::vector<eng::Handle<eng::Component>> tracksVehicle;
        std::vector<WheelGroup> wheelGroups;
        ENG_FIELDS(Axle, axle_id, suspensionsVehicle, wheelGroups)

        // The rims first, then the tires, each in list order.
        void TuneWheels(const std::string& tune_id, float value);
        void TuneTracks(const std::string& tune_id, float value);
        void SetRimsColor(const eng::Color& color);
        void SetRimsPaint(const RimsPaint& rimsPaint);
    };

    float default_wheelWidth = 0.5f;
    float default_wheelRadius = 0.5f;
    float default_wheelRimsRadius = 0.5f;
    float default_tracksSize = 0.5f;
    float default_tracksWidth = 0.5f;
    float min_wheelWidth = 0.2f, max_wheelWidth = 0.75f;
    float min_wheelRadius = 0.2f, max_wheelRadius = 0.8f;
    float min_wheelRimsRadius = 0.2f, max_wheelRimsRadius = 0.7f;
    float min_tracksSize = 0.3f;
    float min_tracksWidth = 0.4f;
    float max_tracksSize = 0.8f;
    float max_tracksWidth = 0.8f;
    float steeringInput = 0.0f;  // -1..1, the networked steering of a remote copy
    Rigging rigging;  // mud tracks and particles of the wheels
    std::vector<Axle> axles;
    eng::Handle<VehicleMain> vehicle;
    eng::Handle<eng::VehicleController> vehicleController;
    ENG_FIELDS(DrivetrainVehicle, default_wheelWidth, default_wheelRadius, default_wheelRimsRadius, default_tracksSize,
               default_tracksWidth, min_wheelWidth, max_wheelWidth, min_wheelRadius, max_wheelRadius,
               min_wheelRimsRadius, max_wheelRimsRadius, min_tracksSize, min_tracksWidth, max_tracksSize,
               max_tracksWidth, axles)

    DrivetrainVehicle() = default;
    // Copies are made where the types it refers to are complete.
    DrivetrainVehicle(const DrivetrainVehicle& other);

    void Awake() override;

    void Start() override { rigging.Start(*this); }
    void FixedUpdate() override;
    void OnDestroy() override { rigging.OnDestroy(); }

    // Binds each axle to the first record of its name in the vehicle's record, appending a record
    // for an axle that has none; an empty wheel type reads as "wheels"; every size at or below 0
    // takes its default and every size is kept within its limits.
    void Initialize();
    void Initialize(VehicleData& data);

    // The record the assembly appends for an axle without one.
    std::shared_ptr<AxleData> DefaultAxleData(AxleID axle_id, const std::string& vehicle_name_id) const;
    // Sizes at or below 0 (or not numbers) to their defaults, then into their limits.
    void ApplySizeLimits(AxleData& record) const;
};

}  // namespace offroad
