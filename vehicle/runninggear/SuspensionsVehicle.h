#pragma once
// An axle's suspension set: the root of a suspension template, holding the six tune values of the
// set and the saved record they come from, over one Suspensions per wheel pair.
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/SuspensionItem.h"
#include "frame/records/SuspensionsData.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Components.h"

namespace offroad {

class QualityLevelListener;
class Suspensions;
class VehicleMain;

class SuspensionsVehicle : public eng::Component {
    ENG_COMPONENT(SuspensionsVehicle)

    SuspensionsVehicle() = default;
    SuspensionsVehicle(const SuspensionsVehicle& other);

    static constexpr const char* tuneWidth = "suspensions_width";
    static constexpr const char* tuneTravel = "suspensions_travel";
    static constexpr const char* tuneStiffness = "suspensions_stiffness";
    static constexpr const char* tuneDamping = "suspensions_damping";
    static constexpr const char* tuneRebound = "suspensions_rebound";
    static constexpr const char* tuneSteering = "suspensions_steering";

    // A set that comes with the vehicle's template names its axle kind there, so that the
    // assembly can match the catalogue against it before any item is set.
    SuspensionItem::Axle axle = SuspensionItem::Axle::front;
    float width = 0.0f;
    float travel = 0.2f;
    float stiffness = 16000.0f;
    float damping = 4000.0f;
    float rebound = 2500.0f;
    float steering = 0.0f;
    ENG_FIELDS(SuspensionsVehicle, axle, width, travel, stiffness, damping, rebound, steering)

    std::vector<eng::Handle<Suspensions>> suspensions;
    std::vector<eng::Handle<eng::MeshDrawer>> rendererLods;
    std::shared_ptr<SuspensionItem> suspensionItem;
    std::shared_ptr<SuspensionsData> suspensionsData;
    eng::Handle<VehicleMain> vehicleMain;
    eng::Handle<QualityLevelListener> qualityLevelListener;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(const std::shared_ptr<SuspensionItem>& item);
    void OnTune(const std::string& tune_id, float value);
    // Writes the six values into data, or into the set's own record when data is none. Saves
    // nothing: the caller decides when the records reach the disk.
    void SaveTuneData(SuspensionsData* data);
    void OnDataChanged();

    // The field a tune id sets, or none for an id that is not one of the six.
    float* TuneValue(const std::string& tune_id);
    // The six values from a record (steering only on a rear suspension).
    void SetParams(const SuspensionsData& data);
    bool IsRear() const { return suspensionItem && suspensionItem->axle == SuspensionItem::Axle::rear; }
    void SetShadows(bool on);

private:
    void FindParts();
};

}  // namespace offroad
