#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace offroad {

// What the shown power and weight need from the upgrade catalogue: its entries, in catalogue order.
// The catalogue publishes itself as the source while it exists; without one every upgrade adds
// nothing. A look-up takes the entry with the id, or the first entry when none has it.
namespace UpgradeValues {
struct PowerEntry {
    std::string name_id;
    float power_add = 0.0f;
};
struct WeightEntry {
    std::string name_id;
    float weight_reduction = 0.0f;
};
class Source {
public:
    // The stages of an engine line; empty for a line the catalogue does not have.
    virtual std::vector<PowerEntry> EngineStages(const std::string& engineLineId) const = 0;
    virtual std::vector<PowerEntry> Cpus() const = 0;
    virtual std::vector<WeightEntry> Weights() const = 0;

protected:
    ~Source() = default;
};
// The live source, or none.
Source* Current();
void Publish(eng::Component* owner, Source* source);
void Withdraw(eng::Component* owner);

// power_add of the stage of the engine line; 0 when the line has no stages.
float EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId);
// power_add of the CPU; 0 without CPUs.
float CpuPowerAdd(const std::string& cpuId);
// The weight entry; an empty entry without weights.
WeightEntry Weight(const std::string& weightId);
}  // namespace UpgradeValues

}  // namespace offroad
