/*
 * Gives parts and categories their ids from their object names, and gathers a category's parts
 * from its direct children.
 */
#include "vehicle/parts/VehiclePartsCategory.h"

#include <cctype>

#include "platform/core/GameObject.h"

namespace offroad {

VehiclePartsCategory::VehiclePartsCategory(const VehiclePartsCategory& other) = default;

VehiclePartItem::VehiclePartItem(const VehiclePartItem& other) = default;

std::string LowerId(const std::string& name) {
    std::string out = name;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void VehiclePartItem::Awake() {
    id = LowerId(gameObject->name);
    item.name_id = id;
}

void VehiclePartsCategory::Awake() {
    id = LowerId(gameObject->name);
    // Clearing first keeps a repeated Awake from listing parts twice.
    partItems.clear();
    for (const auto& child : transform()->Children()) {
        // Parts on inactive children are left out, so GetPartItem cannot find them.
        if (!child->LocallyActive()) continue;
        if (auto* item = child->FindComponent<VehiclePartItem>()) {
            // The item's own creation may come after this one; its id comes from its name either way.
            if (item->id.empty()) item->Awake();
            item->category = this;
            partItems.push_back(item);
        }
    }
}

VehiclePartItem* VehiclePartsCategory::GetPartItem(const std::string& item_id) const {
    for (const auto& h : partItems)
        if (auto* item = h.Get(); item && item->id == item_id) return item;
    return nullptr;
}

}  // namespace offroad
