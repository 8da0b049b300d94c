/*
 * Describes a tire as catalogue data: the common item fields, a prefab key and a list of friction
 * values per ground preset.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/Item.h"

namespace offroad {

// A tire's friction on one ground preset.
class TireTerrainParams {
public:
    std::string preset_name;
    // An entry that sets only its preset name keeps 1 in both directions.
    float forward_friction = 1.0f;
    float sideways_friction = 1.0f;

    ENG_FIELDS(TireTerrainParams, preset_name, forward_friction, sideways_friction)
};

class TiresItem : public Item {
public:
    std::string loadablePrefabKey;
    std::vector<TireTerrainParams> tireTerrainParams;

    ENG_FIELDS_WITH_BASE(TiresItem, Item, loadablePrefabKey, tireTerrainParams)
};

}  // namespace offroad
