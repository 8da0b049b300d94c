#include "frame/catalogue/UpgradeValues.h"

namespace offroad {

namespace {
UpgradeValues::Source& Current() {
    static UpgradeValues::Source source;
    return source;
}

template <class Entry>
Entry MatchOrFirst(const std::vector<Entry>& entries, const std::string& id) {
    for (const Entry& e : entries)
        if (e.name_id == id) return e;
    return entries.empty() ? Entry{} : entries.front();
}
}  // namespace

void UpgradeValues::Install(Source source) { Current() = std::move(source); }
void UpgradeValues::Uninstall() { Current() = Source{}; }

float UpgradeValues::EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId) {
    if (!Current().engineStages) return 0.0f;
    return MatchOrFirst(Current().engineStages(engineLineId), stageId).power_add;
}

float UpgradeValues::CpuPowerAdd(const std::string& cpuId) {
    if (!Current().cpus) return 0.0f;
    return MatchOrFirst(Current().cpus(), cpuId).power_add;
}

UpgradeValues::WeightEntry UpgradeValues::Weight(const std::string& weightId) {
    if (!Current().weights) return WeightEntry{};
    return MatchOrFirst(Current().weights(), weightId);
}

}  // namespace offroad
