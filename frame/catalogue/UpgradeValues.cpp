/*
 * Turns upgrade ids into the power and weight values of the currently published source. Each
 * look-up asks the shared seam anew, so it follows a source that comes or goes.
 */
#include "frame/catalogue/UpgradeValues.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
eng::PublishedSeam<UpgradeValues::Source>& Sources() {
    static eng::PublishedSeam<UpgradeValues::Source> seam;
    return seam;
}

// Returns a copy, because the callers pass temporary lists. With a = 10 and b = 20, id b gives 20,
// id x gives 10, and an empty list gives 0.
template <class Entry>
Entry MatchOrFirst(const std::vector<Entry>& entries, const std::string& id) {
    for (const Entry& e : entries)
        if (e.name_id == id) return e;
    return entries.empty() ? Entry{} : entries.front();
}
}  // namespace

UpgradeValues::Source* UpgradeValues::Current() { return Sources().Current(); }
void UpgradeValues::Publish(eng::Component* owner, Source* source) { Sources().Publish(owner, source); }
void UpgradeValues::Withdraw(eng::Component* owner) { Sources().Withdraw(owner); }

float UpgradeValues::EngineStagePowerAdd(const std::string& engineLineId, const std::string& stageId) {
    const Source* source = Current();
    return source ? MatchOrFirst(source->EngineStages(engineLineId), stageId).power_add : 0.0f;
}

float UpgradeValues::CpuPowerAdd(const std::string& cpuId) {
    const Source* source = Current();
    return source ? MatchOrFirst(source->Cpus(), cpuId).power_add : 0.0f;
}

UpgradeValues::WeightEntry UpgradeValues::Weight(const std::string& weightId) {
    const Source* source = Current();
    return source ? MatchOrFirst(source->Weights(), weightId) : WeightEntry{};
}

}  // namespace offroad
