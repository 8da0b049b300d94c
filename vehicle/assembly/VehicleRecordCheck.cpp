/*
 * Validates a vehicle record against its catalogue entry and reports the first problem as text, an
 * empty string meaning that it passed. The small helpers each turn one limit into a message or an
 * empty string, and CheckVehicleRecord runs them in order and stops at the first message. List
 * lengths are tested before the lists are walked, so an oversized list is refused without reading
 * its entries.
 */
#include "vehicle/assembly/VehicleRecordCheck.h"

#include <cmath>

namespace offroad {

namespace {
// The limit itself is allowed: with maxText 128, a text of 128 passes and one of 129 is reported.
// The length is in bytes, so non-ASCII letters in UTF-8 count more than once.
std::string Text(const std::string& field, const std::string& value) {
    return value.size() > VehicleRecordLimits::maxText ? field + " is longer than " + std::to_string(VehicleRecordLimits::maxText) + " characters"
                                                       : std::string();
}
std::string Count(const std::string& field, size_t n, size_t cap) {
    return n > cap ? field + " has " + std::to_string(n) + " entries, more than " + std::to_string(cap) : std::string();
}
std::string Ratio(const std::string& field, float r) {
    // The finite test is needed because NaN compares false with everything and would slip past
    // both range tests. 50 is accepted, while 0 and 50.1 are refused.
    if (!std::isfinite(r) || r <= 0.0f || r > VehicleRecordLimits::maxRatio)
        return field + " is " + std::to_string(r) + ", outside (0, " + std::to_string(VehicleRecordLimits::maxRatio) + "]";
    return {};
}
}  // namespace

std::string CheckVehicleRecord(const VehicleData& r, const VehicleItem& item) {
    std::string e;
    // Keeps the first message and tells whether there is one, so each check can be written as "if
    // it fails, return e".
    auto fail = [&](std::string why) {
        if (e.empty() && !why.empty()) e = std::move(why);
        return !e.empty();
    };
    // An empty name_id is let through; VehicleMain::InitializeVehicle overwrites it with the
    // catalogue's.
    if (r.name_id != item.name_id && !r.name_id.empty())
        return "name_id " + r.name_id + " is not the catalogue entry " + item.name_id;
    if (!std::isfinite(item.weight) || item.weight <= 0.0f) return "the catalogue weight of " + item.name_id + " is not above 0";
    const UpgradeData& up = r.upgradeData;
    // The custom weight is added to the catalogue weight, so it may be negative as long as the sum
    // stays above 0. For a 1500 entry, -1499 passes and -1500 is refused. With any other weight
    // selected the field is not looked at.
    if (up.weight_selected == "custom" && !(std::isfinite(up.custom_weight) && item.weight + up.custom_weight > 0.0f))
        return "upgradeData.custom_weight " + std::to_string(up.custom_weight) + " leaves a mass of 0 or less";
    for (const std::string* t : {&up.engine_stage_selected, &up.cpu_selected, &up.weight_selected, &up.traction_selected,
                                 &up.differential_selected, &up.traction_control_selected, &up.gearbox_selected,
                                 &up.transfercase_selected, &r.cb_name_id, &r.paintData.paint})
        if (fail(Text("a selected id", *t))) return e;
    for (const auto* list : {&up.engine_stages_owned, &up.cpus_owned, &up.weights_owned, &up.tractions_owned,
                             &up.differentials_owned, &up.traction_controls_owned})
        if (fail(Count("an owned list", list->size(), VehicleRecordLimits::maxOwned))) return e;
    if (fail(Count("upgradeData.gearboxDatas", up.gearboxDatas.size(), VehicleRecordLimits::maxTunes))) return e;
    if (fail(Count("upgradeData.transfercaseDatas", up.transfercaseDatas.size(), VehicleRecordLimits::maxTunes))) return e;
    for (const auto& g : up.gearboxDatas) {
        // Null entries count towards the list's length but are otherwise skipped, here and in the
        // lists below.
        if (!g) continue;
        if (fail(Count("gearbox tune " + g->name_id + " ratios", g->ratios.size(), VehicleRecordLimits::maxRatios))) return e;
        for (float ratio : g->ratios)
            if (fail(Ratio("a ratio of gearbox tune " + g->name_id, ratio))) return e;
        // Unlike a single ratio, the final multiplier may be 0.
        if (!std::isfinite(g->final_mlp) || g->final_mlp < 0.0f || g->final_mlp > VehicleRecordLimits::maxFinalMultiplier)
            return "final_mlp of gearbox tune " + g->name_id + " is " + std::to_string(g->final_mlp) + ", outside [0, " +
                   std::to_string(VehicleRecordLimits::maxFinalMultiplier) + "]";
    }
    for (const auto& t : up.transfercaseDatas) {
        if (!t) continue;
        if (fail(Count("transfer case tune " + t->name_id + " ratios", t->ratios.size(), VehicleRecordLimits::maxRatios))) return e;
        for (float ratio : t->ratios)
            if (fail(Ratio("a ratio of transfer case tune " + t->name_id, ratio))) return e;
    }
    if (fail(Count("axleDatas", r.axleDatas.size(), VehicleRecordLimits::maxAxles))) return e;
    for (const auto& a : r.axleDatas) {
        if (!a) continue;
        const std::string at = "axle " + a->axle_group_id;
        if (fail(Text(at + " id", a->axle_group_id)) || fail(Count(at + " rimsOwned", a->rimsOwned.size(), VehicleRecordLimits::maxOwned)) ||
            fail(Count(at + " tiresOwned", a->tiresOwned.size(), VehicleRecordLimits::maxOwned)))
            return e;
        // Wheel and track sizes are not refused: the running gear's size rule gives any that is
        // not a positive number its default and brings every other into its range.
    }
    if (fail(Count("suspensionsData", r.suspensionsData.size(), VehicleRecordLimits::maxSuspensionRecords))) return e;
    if (fail(Count("partDatas", r.partDatas.size(), VehicleRecordLimits::maxParts))) return e;
    for (const auto& p : r.partDatas)
        if (p && (fail(Text("a part's category_id", p->category_id)) || fail(Text("a part's part_id", p->part_id)))) return e;
    return e;
}

}  // namespace offroad
