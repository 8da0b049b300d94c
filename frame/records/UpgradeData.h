#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace offroad {

// A vehicle's selected and owned upgrades (ids of upgrade catalogue items) and its drivetrain tunes.
class UpgradeData {
public:
    class GearboxData {
    public:
        std::string name_id;
        std::vector<float> ratios;
        float final_mlp = 0.0f;

        GearboxData() = default;
        GearboxData(std::string name_id_, std::vector<float> ratios_, float final_mlp_)
            : name_id(std::move(name_id_)), ratios(std::move(ratios_)), final_mlp(final_mlp_) {}

        ENG_FIELDS(GearboxData, name_id, ratios, final_mlp)
    };

    class TransfercaseData {
    public:
        std::string name_id;
        std::vector<float> ratios;

        TransfercaseData() = default;
        TransfercaseData(std::string name_id_, std::vector<float> ratios_)
            : name_id(std::move(name_id_)), ratios(std::move(ratios_)) {}

        ENG_FIELDS(TransfercaseData, name_id, ratios)
    };

    std::string engine_stage_selected;
    std::vector<std::string> engine_stages_owned;
    std::string cpu_selected;
    std::vector<std::string> cpus_owned;
    std::string weight_selected;
    std::vector<std::string> weights_owned;
    float custom_weight = 0.0f;
    std::string traction_selected;
    std::vector<std::string> tractions_owned;
    std::string differential_selected;
    std::vector<std::string> differentials_owned;
    std::string traction_control_selected;
    std::vector<std::string> traction_controls_owned;
    std::string gearbox_selected;
    // Tune records are shared between a record and its copies: a changed tune goes into a copy as a
    // new record in place of the old one, so the source keeps its own.
    std::vector<std::shared_ptr<GearboxData>> gearboxDatas;
    std::string transfercase_selected;
    std::vector<std::shared_ptr<TransfercaseData>> transfercaseDatas;

    UpgradeData() = default;
    // New lists of owned ids, new tune lists holding the same tune records. A copy of no record is an
    // empty record whose lists are empty, never missing.
    static UpgradeData CopyOf(const UpgradeData* source) { return source ? *source : UpgradeData(); }

    ENG_FIELDS(UpgradeData, engine_stage_selected, engine_stages_owned, cpu_selected, cpus_owned, weight_selected,
               weights_owned, custom_weight, traction_selected, tractions_owned, differential_selected,
               differentials_owned, traction_control_selected, traction_controls_owned, gearbox_selected,
               gearboxDatas, transfercase_selected, transfercaseDatas)
};

}  // namespace offroad
