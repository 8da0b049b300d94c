#pragma once
// A named group of part items in a vehicle's parts template; its id is its lower-cased name.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "vehicle/parts/VehiclePartItem.h"

namespace offroad {

class VehiclePartsCategory : public eng::Component {
    ENG_COMPONENT(VehiclePartsCategory)

    // Copies are made where the types it refers to are complete.
    VehiclePartsCategory() = default;
    VehiclePartsCategory(const VehiclePartsCategory& other);

    std::string id;
    std::string display_name;
    std::vector<eng::Handle<VehiclePartItem>> partItems;
    ENG_FIELDS(VehiclePartsCategory, display_name)

    void Awake() override;
    // The first part item with that id, or none.
    VehiclePartItem* GetPartItem(const std::string& item_id) const;
};

// Lower-cased ASCII, as ids are made from object names.
std::string LowerId(const std::string& name);

}  // namespace offroad
