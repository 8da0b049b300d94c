/*
 * Describes a rims entry: the common item fields plus a prefab key.
 */
#pragma once
#include <string>

#include "frame/catalogue/Item.h"

namespace offroad {

class RimsItem : public Item {
public:
    std::string loadablePrefabKey;

    ENG_FIELDS_WITH_BASE(RimsItem, Item, loadablePrefabKey)
};

}  // namespace offroad
