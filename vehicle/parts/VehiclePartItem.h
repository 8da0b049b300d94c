#pragma once
// One part a vehicle's parts template offers: its catalogue entry, its template key, how it sits
// on its mounting point, and its default record.
#include <memory>
#include <string>

#include "frame/catalogue/Item.h"
#include "frame/records/PartData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

class VehiclePartsCategory;

class VehiclePartItem : public eng::Component {
    ENG_COMPONENT(VehiclePartItem)

    // Copies are made where the types it refers to are complete.
    VehiclePartItem() = default;
    VehiclePartItem(const VehiclePartItem& other);

    std::string id;
    Item item;
    eng::Handle<VehiclePartsCategory> category;
    std::string loadablePrefabKey;
    eng::Vector3 install_pos{0.0f};
    eng::Vector3 install_rot{0.0f};
    eng::Vector3 install_scale{1.0f};
    bool isPaintable = true;
    PartData defaultPartData;
    ENG_FIELDS(VehiclePartItem, item, loadablePrefabKey, install_pos, install_rot, install_scale, isPaintable,
               defaultPartData)

    void Awake() override;
};

}  // namespace offroad
