/*
 * Holds the tune values of a suspension under its item id, with an exact comparison. Values are
 * stored as given: the ranges are in SuspensionItem and are not applied here.
 */
#pragma once
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

// The tune of one suspension item.
class SuspensionsData {
public:
    std::string name_id;
    float width = 0.0f;
    float travel = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float rebound = 0.0f;
    float steering = 0.0f;

    SuspensionsData() = default;
    SuspensionsData(std::string name_id_, float width_, float travel_, float stiffness_, float damping_,
                    float rebound_, float steering_)
        : name_id(std::move(name_id_)), width(width_), travel(travel_), stiffness(stiffness_), damping(damping_),
          rebound(rebound_), steering(steering_) {}

    // There is no tolerance, so a travel of 0.2 differs from 0.2001. A null other is unequal, and
    // a NaN value makes a record unequal even to itself.
    bool IsEquals(const SuspensionsData* other) const {
        return other && name_id == other->name_id && width == other->width && travel == other->travel &&
               stiffness == other->stiffness && damping == other->damping && rebound == other->rebound &&
               steering == other->steering;
    }

    ENG_FIELDS(SuspensionsData, name_id, width, travel, stiffness, damping, rebound, steering)
};

}  // namespace offroad
