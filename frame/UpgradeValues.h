#pragma once
#include <functional>
#include <string>

namespace offroad {

// What the shown power and weight need from the upgrade catalogue. The catalogue installs its
// answers when it is created; without it every upgrade adds nothing.
namespace UpgradeValues {
struct WeightEntry {
    std::string name_id;
    float weight_reduction = 0.0f;
};
struct Source {
    // power_add of the stage of the engine line (the first stage when none matches).
    std::function<float(const std::string& engineLineId, const std::string& stageId)> engineStagePowerAdd;
    // power_add of the CPU (the first entry when none matches).
    std::function<float(const std::string& cpuId)> cpuPowerAdd;
    // The weight entry (the first entry when none matches).
    std::function<WeightEntry(const std::string& weightId)> weight;
};
void Install(Source source);
void Uninstall();
float EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId);
float CpuPowerAdd(const std::string& cpuId);
WeightEntry Weight(const std::string& weightId);
}  // namespace UpgradeValues

}  // namespace offroad
