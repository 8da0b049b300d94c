#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/Item.h"
#include "frame/records/VehicleData.h"

namespace offroad {

// A pre-configured variant of a vehicle that the dealer sells as well.
class VehicleBuildItem : public Item {
public:
    bool isLimited = false;
    VehicleData vehicle_data;

    ENG_FIELDS_WITH_BASE(VehicleBuildItem, Item, isLimited, vehicle_data)
};

// A vehicle model of the catalogue.
class VehicleItem : public Item {
public:
    enum class ListID { stock = 0, prototypes = 1 };

    ListID list_id = ListID::stock;
    int blueprints = 0;
    int sell_price = 0;
    std::string loadablePrefabKey;
    VehicleData default_vehicle_data;
    std::vector<std::shared_ptr<VehicleBuildItem>> custom_builds;
    float minCameraDistance = 3.0f;
    float maxCameraDistance = 13.0f;
    float initCameraDistance = 6.5f;
    float cameraOffsetY = 1.2f;
    std::string upgrade_engine_id;
    float power = 100.0f;
    float max_rpm = 5000.0f;
    float weight = 2000.0f;
    eng::TemplateRef assemblyManager;
    bool allowTaskRescue = false;

    ENG_FIELDS_WITH_BASE(VehicleItem, Item, list_id, blueprints, sell_price, loadablePrefabKey, default_vehicle_data,
                         custom_builds, minCameraDistance, maxCameraDistance, initCameraDistance, cameraOffsetY,
                         upgrade_engine_id, power, max_rpm, weight, assemblyManager, allowTaskRescue)
};

// The name of a listing as analytics and the dealer's buttons use it.
inline const char* ListIDName(VehicleItem::ListID id) { return id == VehicleItem::ListID::prototypes ? "prototypes" : "stock"; }

}  // namespace offroad
