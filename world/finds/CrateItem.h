#pragma once
// One entry of a crate's reward table.
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

class CrateItem {
public:
    enum class ItemType { cash = 0, gold = 1, blueprint = 2 };
    std::string itemID = "item-id";
    std::string itemName = "Item Name";
    std::string icon;
    int chance_weight = 50;
    ItemType item_type = ItemType::cash;
    // Cash or gold; blueprint entries do not use it.
    int value = 0;
    ENG_FIELDS(CrateItem, itemID, itemName, icon, chance_weight, item_type, value)
};

}  // namespace offroad
