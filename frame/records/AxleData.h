/*
 * Records what is fitted to one axle group and what is owned for it: suspension, rims, tires,
 * sizes, colour and wheel kind. It holds plain values and ids without behaviour, so it does not
 * check that an installed id is also among the owned ones.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

// One axle group's running gear.
class AxleData {
public:
    std::string axle_group_id;
    std::string suspensionsInstalled;
    std::string rimsInstalled;
    // Ownership is recorded per axle group, so an entry here says nothing about another group's
    // record.
    std::vector<std::string> rimsOwned;
    std::string tiresInstalled;
    std::vector<std::string> tiresOwned;
    // The sizes start at zero and are stored as given, without a range check.
    float wheel_width = 0.0f;
    float wheel_radius = 0.0f;
    float rims_radius = 0.0f;
    float tracks_size = 0.0f;
    float tracks_width = 0.0f;
    eng::Color rimsColor = eng::Color::White();
    std::string rimsPaint;
    std::string wheelsType;
    // Two independent flags; the record itself does not rule out both being set.
    bool wheelsDually = false;
    bool wheelsTracks = false;

    AxleData() = default;
    // Takes its arguments in field order. Neighbours often share a type, as the five sizes do, so
    // two swapped values still compile.
    AxleData(std::string axle_group_id_, std::string suspensionsInstalled_, std::string rimsInstalled_,
             std::vector<std::string> rimsOwned_, std::string tiresInstalled_, std::vector<std::string> tiresOwned_,
             float wheel_width_, float wheel_radius_, float rims_radius_, float tracks_size_, float tracks_width_,
             eng::Color rimsColor_, std::string rimsPaint_, std::string wheelsType_, bool wheelsDually_,
             bool wheelsTracks_)
        : axle_group_id(std::move(axle_group_id_)), suspensionsInstalled(std::move(suspensionsInstalled_)),
          rimsInstalled(std::move(rimsInstalled_)), rimsOwned(std::move(rimsOwned_)),
          tiresInstalled(std::move(tiresInstalled_)), tiresOwned(std::move(tiresOwned_)), wheel_width(wheel_width_),
          wheel_radius(wheel_radius_), rims_radius(rims_radius_), tracks_size(tracks_size_),
          tracks_width(tracks_width_), rimsColor(rimsColor_), rimsPaint(std::move(rimsPaint_)),
          wheelsType(std::move(wheelsType_)), wheelsDually(wheelsDually_), wheelsTracks(wheelsTracks_) {}

    ENG_FIELDS(AxleData, axle_group_id, suspensionsInstalled, rimsInstalled, rimsOwned, tiresInstalled, tiresOwned,
               wheel_width, wheel_radius, rims_radius, tracks_size, tracks_width, rimsColor, rimsPaint, wheelsType,
               wheelsDually, wheelsTracks)
};

}  // namespace offroad
