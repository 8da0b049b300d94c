/*
 * Answers catalogue queries by scanning shared entry lists in order, mostly through a few local
 * templates: the entry with an id, that entry or else the first, the entries that mount on a
 * vehicle, and bare ratio values. Awake publishes the catalogue through the static handle and logs
 * lists that would leave a fall-back with nothing to give; OnDestroy withdraws it. Look-ups hand
 * out the catalogue's own shared entries, so a change made through one is seen by every holder.
 */
#include "vehicle/parts/UpgradesList.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace offroad {

eng::Handle<UpgradesList> UpgradesList::instance;

namespace {
// Ids are compared exactly, case included. Null entries are skipped, and of two entries with one
// id the earlier wins.
template <class T>
std::shared_ptr<T> FindById(const std::vector<std::shared_ptr<T>>& list, const std::string& id) {
    for (const auto& e : list)
        if (e && e->name_id == id) return e;
    return nullptr;
}
// A caller cannot tell a miss from a hit by the result: with entries "a" and "b", asking for "c"
// gives "a". The order of such a list therefore decides its default.
template <class T>
std::shared_ptr<T> FindOrFirst(const std::vector<std::shared_ptr<T>>& list, const std::string& id) {
    if (auto e = FindById(list, id)) return e;
    return list.empty() ? nullptr : list.front();
}
// An entry with an empty vehicles_mount is offered to no vehicle. The vector is new on each call,
// but it points to the shared entries.
template <class T>
std::vector<std::shared_ptr<T>> Mounted(const std::vector<std::shared_ptr<T>>& list, const std::string& vehicle) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : list)
        if (e && std::find(e->vehicles_mount.begin(), e->vehicles_mount.end(), vehicle) != e->vehicles_mount.end())
            out.push_back(e);
    return out;
}
// Keeps the order, so an index here is the same index in the source list; min and max are dropped.
template <class R>
std::vector<float> Ratios(const R& ratios) {
    std::vector<float> out;
    out.reserve(ratios.size());
    for (const auto& r : ratios) out.push_back(r.ratio);
    return out;
}
}  // namespace

std::shared_ptr<VehicleUpgrades::Engine::Stage> VehicleUpgrades::Engine::GetStage(const std::string& name_id) const {
    return FindOrFirst(stages, name_id);
}

void UpgradesList::Awake() {
    instance = this;
    // An empty list is only reported; the component stays in use and look-ups in that list return
    // null.
    for (const auto& name : CheckInvariant()) eng::Log::Error("UpgradesList - the list " + name + " is empty");
}

void UpgradesList::OnDestroy() {
    // Clears the handle only while it still names this object, so a catalogue that took over since
    // keeps its place.
    if (instance.Get() == this) instance = nullptr;
}

// An engine line carries id rather than name_id, so it cannot go through FindOrFirst; the rule is
// the same.
std::shared_ptr<UpgradesList::Engine> UpgradesList::GetEngine(const std::string& id) const {
    for (const auto& e : engine)
        if (e && e->id == id) return e;
    return engine.empty() ? nullptr : engine.front();
}
std::shared_ptr<UpgradesList::CPU> UpgradesList::GetCPU(const std::string& id) const { return FindOrFirst(cpu, id); }
std::shared_ptr<UpgradesList::Weight> UpgradesList::GetWeight(const std::string& id) const { return FindOrFirst(weight, id); }
std::shared_ptr<UpgradesList::Traction> UpgradesList::GetTraction(const std::string& id) const {
    return FindOrFirst(traction, id);
}
std::shared_ptr<UpgradesList::Differential> UpgradesList::GetDifferential(const std::string& id) const {
    return FindById(differential, id);
}
std::shared_ptr<UpgradesList::TractionControl> UpgradesList::GetTractionControl(const std::string& id) const {
    return FindById(traction_control, id);
}
std::shared_ptr<UpgradesList::Gearbox> UpgradesList::GetGearbox(const std::string& id) const { return FindById(gearbox, id); }
std::shared_ptr<UpgradesList::Transfercase> UpgradesList::GetTransfercase(const std::string& id) const {
    return FindById(transfercase, id);
}

std::vector<std::shared_ptr<UpgradesList::CPU>> UpgradesList::GetCPUList(const std::string& v) const { return Mounted(cpu, v); }
std::vector<std::shared_ptr<UpgradesList::Weight>> UpgradesList::GetWeightList(const std::string& v) const {
    return Mounted(weight, v);
}
std::vector<std::shared_ptr<UpgradesList::Traction>> UpgradesList::GetTractionList(const std::string& v) const {
    return Mounted(traction, v);
}
std::vector<std::shared_ptr<UpgradesList::Differential>> UpgradesList::GetDifferentialList(const std::string& v) const {
    return Mounted(differential, v);
}
std::vector<std::shared_ptr<UpgradesList::TractionControl>> UpgradesList::GetTractionControlList(const std::string& v) const {
    return Mounted(traction_control, v);
}
std::vector<std::shared_ptr<UpgradesList::Gearbox>> UpgradesList::GetGearboxList(const std::string& v) const {
    return Mounted(gearbox, v);
}
std::vector<std::shared_ptr<UpgradesList::Transfercase>> UpgradesList::GetTransfercaseList(const std::string& v) const {
    return Mounted(transfercase, v);
}

std::vector<float> UpgradesList::GetGearboxRatios(const Gearbox& g) { return Ratios(g.ratios); }
std::vector<float> UpgradesList::GetTransfercaseRatios(const Transfercase& t) { return Ratios(t.ratios); }

std::vector<std::string> UpgradesList::CheckInvariant() const {
    std::vector<std::string> empty;
    if (engine.empty()) empty.push_back("engine");
    if (cpu.empty()) empty.push_back("cpu");
    if (weight.empty()) empty.push_back("weight");
    if (traction.empty()) empty.push_back("traction");
    // With no CPUs and a line "v8" without stages, the result is "cpu" and "engine v8 stages".
    // Lists whose look-ups return null on a miss are left out.
    for (const auto& e : engine)
        if (e && e->stages.empty()) empty.push_back("engine " + e->id + " stages");
    return empty;
}

}  // namespace offroad
