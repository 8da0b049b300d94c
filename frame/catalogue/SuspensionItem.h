/*
 * Describes a suspension as catalogue data: the vehicles and axle group it fits, its prefab key,
 * and default, minimum and maximum values for the tune. SuspensionList reads the mount entries to
 * find what fits a vehicle.
 */
#pragma once
#include <string>
#include <vector>

#include "frame/catalogue/Item.h"

namespace offroad {

class SuspensionsMountParams {
public:
    std::string vehicle_name_id;

    ENG_FIELDS(SuspensionsMountParams, vehicle_name_id)
};

// A suspension that fits one axle group of the vehicles it names, with its initial tune and ranges.
class SuspensionItem : public Item {
public:
    enum class Axle { front = 0, rear = 1, all = 2 };

    Axle axle = Axle::front;
    bool tuneSteering = false;
    std::string loadablePrefabKey;
    // An item without entries here fits no vehicle, because the look-up by vehicle needs a
    // matching entry.
    std::vector<SuspensionsMountParams> suspensions_mount_params;
    float default_width = 0.0f;
    float default_travel = 0.0f;
    float default_stiffness = 0.0f;
    float default_damping = 0.0f;
    float default_rebound = 0.0f;
    // Steering has a default and the tuneSteering switch, but no minimum or maximum.
    float default_steering = 0.0f;
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    float minTravel = 0.0f;
    float maxTravel = 0.0f;
    // From here on the maximum is declared before the minimum, the reverse of width and travel.
    float maxStiffness = 0.0f;
    float minStiffness = 0.0f;
    float maxDamping = 0.0f;
    float minDamping = 0.0f;
    float maxRebound = 0.0f;
    float minRebound = 0.0f;

    ENG_FIELDS_WITH_BASE(SuspensionItem, Item, axle, tuneSteering, loadablePrefabKey, suspensions_mount_params,
                         default_width, default_travel, default_stiffness, default_damping, default_rebound,
                         default_steering, minWidth, maxWidth, minTravel, maxTravel, maxStiffness, minStiffness,
                         maxDamping, minDamping, maxRebound, minRebound)
};

}  // namespace offroad
