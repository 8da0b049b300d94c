/*
 * Forwards upgrade queries to one shared set of callbacks, with a neutral answer for each callback
 * that is empty.
 */
#include "frame/UpgradeValues.h"

namespace offroad {

namespace {
// Built on first use, so Install works even during another file's static initialisation.
UpgradeValues::Source& Current() {
    static UpgradeValues::Source source;
    return source;
}
}  // namespace

void UpgradeValues::Install(Source source) { Current() = std::move(source); }
// An empty Source has no callbacks, so later queries give 0 or a blank entry.
void UpgradeValues::Uninstall() { Current() = Source{}; }

float UpgradeValues::EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId) {
    return Current().engineStagePowerAdd ? Current().engineStagePowerAdd(engineLineId, stageId) : 0.0f;
}

float UpgradeValues::CpuPowerAdd(const std::string& cpuId) {
    return Current().cpuPowerAdd ? Current().cpuPowerAdd(cpuId) : 0.0f;
}

UpgradeValues::WeightEntry UpgradeValues::Weight(const std::string& weightId) {
    return Current().weight ? Current().weight(weightId) : WeightEntry{};
}

}  // namespace offroad
