#pragma once
#include <functional>
#include <string>
#include <vector>

namespace offroad {

// What the shown power and weight need from the upgrade catalogue: its entries, in catalogue order.
// The catalogue installs them when it is created; without it every upgrade adds nothing. A look-up
// takes the entry with the id, or the first entry when none has it.
namespace UpgradeValues {
struct PowerEntry {
    std::string name_id;
    float power_add = 0.0f;
};
struct WeightEntry {
    std::string name_id;
    float weight_reduction = 0.0f;
};
struct Source {
    // The stages of an engine line; empty for a line the catalogue does not have.
    std::function<std::vector<PowerEntry>(const std::string& engineLineId)> engineStages;
    std::function<std::vector<PowerEntry>()> cpus;
    std::function<std::vector<WeightEntry>()> weights;
};
void Install(Source source);
void Uninstall();
// power_add of the stage of the engine line; 0 when the line has no stages.
float EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId);
// power_add of the CPU; 0 without CPUs.
float CpuPowerAdd(const std::string& cpuId);
// The weight entry; an empty entry without weights.
WeightEntry Weight(const std::string& weightId);
}  // namespace UpgradeValues

}  // namespace offroad
