#pragma once
// The test area of the workshop: a throw-away vehicle built from the working record with every
// pending modification, driven with the map scenes' controls and camera, then taken away.
#include <functional>
#include <memory>

#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Task.h"
#include "platform/render/Components.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class TestDrive : public eng::Component {
    ENG_COMPONENT(TestDrive)

    static eng::Handle<TestDrive> instance;

    eng::Handle<eng::GameObject> environment;
    eng::Handle<eng::Transform> spawnPoint;
    ENG_FIELDS(TestDrive, environment, spawnPoint)

    eng::Handle<VehicleMain> vehicle;
    eng::Vector3 startPosition{0.0f};

    void Awake() override;
    void OnDestroy() override;

    void Setup();
    // Calls back with the vehicle once it can be driven; ends with none when it cannot be made.
    eng::Task<VehicleMain*> StartTestDrive(std::shared_ptr<VehicleItem> item, std::shared_ptr<VehicleData> vehicleData,
                                           std::function<void(VehicleMain*)> startTestCallback);
    void StopTestDrive();
};

}  // namespace offroad
