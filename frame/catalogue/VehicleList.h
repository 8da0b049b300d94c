/*
 * Declares the component that holds the vehicle catalogue, reached through a static handle. Awake
 * has to run before the blueprint getters are of use, since it fills their list from vehicles.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/VehicleItem.h"
#include "platform/core/Component.h"

namespace offroad {

class VehicleList : public eng::Component {
    ENG_COMPONENT(VehicleList)

    static eng::Handle<VehicleList> instance;

    std::vector<std::shared_ptr<VehicleItem>> vehicles;
    bool checkDataErrors = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    std::shared_ptr<VehicleItem> GetVehicleByNameID(const std::string& nameId) const;
    // Static because the builds belong to the vehicle passed in, so no list is needed to search
    // them.
    static std::shared_ptr<VehicleBuildItem> GetVehicleCustomBuildByNameID(const std::shared_ptr<VehicleItem>& vehicle,
                                                                         const std::string& nameId);
    std::shared_ptr<VehicleItem> GetRandomRescueVehicle(VehicleItem::ListID listId) const;
    // Refers to the member itself, so the reference must not outlive this component.
    const std::vector<std::shared_ptr<VehicleItem>>& GetBlueprintVehicles() const { return blueprintVehicles; }
    std::shared_ptr<VehicleItem> GetRandomBlueprintVehicle() const;

    ENG_FIELDS(VehicleList, vehicles, checkDataErrors)

private:
    // Shares its entries with vehicles and is derived from them, which is why ENG_FIELDS leaves it
    // out.
    std::vector<std::shared_ptr<VehicleItem>> blueprintVehicles;
    bool checked = false;
};

}  // namespace offroad
