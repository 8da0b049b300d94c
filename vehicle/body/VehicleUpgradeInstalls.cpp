// VehicleMain's upgrade installs and the driver modes the in-game controls call.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

// The stage is stored before the power is worked out, so it still counts in a later calculation if
// the controller or vehicle item is not there yet.
void VehicleMain::InstallEngineStage(const std::shared_ptr<VehicleUpgrades::Engine::Stage>& stage) {
    engine_stage = stage;
    RecalculatePower();
}

void VehicleMain::InstallCPU(const std::shared_ptr<VehicleUpgrades::CPU>& c) {
    cpu = c;
    RecalculatePower();
}

void VehicleMain::RecalculatePower() {
    auto* vc = vehicleController.Get();
    if (!vc || !vehicleItem) return;
    const float power = vehicleItem->power;
    // A missing stage or CPU (an empty catalogue line) adds nothing.
    const float stageAdd = engine_stage ? engine_stage->power_add : 0.0f;
    const float cpuAdd = cpu ? cpu->power_add : 0.0f;
    // Both gains are fractions of the base power and do not compound: 200 kW with 0.15 and 0.05
    // gives 200 + 30 + 10 = 240. Starting from the item's power each time keeps repeated installs
    // from adding up.
    vc->engine.settings.maxPowerKW = power + power * stageAdd + power * cpuAdd;
}

void VehicleMain::InstallWeight(const std::shared_ptr<VehicleUpgrades::Weight>& wgt) {
    auto* vc = vehicleController.Get();
    if (!vc || !vehicleItem || !wgt || !vehicleData) return;
    const float base = vehicleItem->weight;
    // A custom weight is an amount added as it stands, while a catalogue entry is a fraction of
    // the base. With a base of 1500, a fraction of -0.1 gives 1350 and a custom -200 gives 1300.
    const float added = wgt->name_id == "custom" ? vehicleData->upgradeData.custom_weight : base * wgt->weight_reduction;
    const float mass = base + added;
    vc->SetMass(mass);
    if (auto* body = rb.Get()) body->mass = mass;
    vc->RecomputeInertiaTensor(eng::Vector3(1, 1, 1));
}

void VehicleMain::InstallGearbox(const std::shared_ptr<VehicleUpgrades::Gearbox>& g,
                                 const std::shared_ptr<UpgradeData::GearboxData>& gearboxData) {
    // Returning before anything is stored keeps the previous gearbox whole.
    if (!g || g->ratios.empty()) return;
    gearbox.item = g;
    std::shared_ptr<UpgradeData::GearboxData> tune;
    if (gearboxData) {
        // This changes the caller's own record, while the tune made next is a separate object.
        if (gearboxData->final_mlp == 0.0f) gearboxData->final_mlp = 1.0f;
        tune = std::make_shared<UpgradeData::GearboxData>(gearboxData->name_id, gearboxData->ratios, gearboxData->final_mlp);
    } else {
        tune = std::make_shared<UpgradeData::GearboxData>(g->name_id, std::vector<float>{}, g->finalRatioMlp);
    }
    gearbox.data = tune;
    // Ratios are kept only if there is one for each gear. Five saved ratios for a six-speed box
    // are all replaced by the stock six, and the empty list made without saved data is filled the
    // same way.
    if (tune->ratios.size() != g->ratios.size()) {
        tune->ratios.clear();
        for (const auto& r : g->ratios) tune->ratios.push_back(r.ratio);
    }
    // Covers a zero multiplier from the catalogue, which would make the final ratio zero.
    if (tune->final_mlp == 0.0f) tune->final_mlp = 1.0f;
    auto* vc = vehicleController.Get();
    if (!vc) return;
    eng::GearingProfile profile;
    profile.forwardRatios = tune->ratios;
    // Reverse must be negative whichever sign the catalogue uses: 3.2 and -3.2 both give -3.2.
    profile.reverseRatios = {-std::fabs(g->reverseGearRatio)};
    vc->transmission.SetGearing(profile);
    vc->transmission.settings.type = static_cast<eng::TransmissionType>(std::clamp(g->shiftType, 0, 4));
    // Sets the ratio without the transfer case, replacing any range UseLowGear had multiplied in.
    vc->transmission.settings.finalRatio = tune->final_mlp * finalGearRatio;
}

// Only stores the ratios, falling back to stock when the counts differ; they reach the
// transmission when UseLowGear is called.
void VehicleMain::InstallTransfercase(const std::shared_ptr<VehicleUpgrades::Transfercase>& t,
                                      const std::shared_ptr<UpgradeData::TransfercaseData>& transfercaseData) {
    if (!t || t->ratios.empty()) return;
    transfercase.item = t;
    auto tune = transfercaseData ? std::make_shared<UpgradeData::TransfercaseData>(transfercaseData->name_id, transfercaseData->ratios)
                                 : std::make_shared<UpgradeData::TransfercaseData>(t->name_id, std::vector<float>{});
    if (tune->ratios.size() != t->ratios.size()) {
        tune->ratios.clear();
        for (const auto& r : t->ratios) tune->ratios.push_back(r.ratio);
    }
    transfercase.data = tune;
}

// -1 takes the transfer case out of the product; 0 to 2 pick one of its ratios, and an index
// without a ratio changes nothing. With a multiplier of 1, ratios 1 and 2.5 and a final gear of 4,
// index 1 gives 10 and index 2 is ignored.
void VehicleMain::UseLowGear(int low_gear) {
    auto* vc = vehicleController.Get();
    if (!vc) return;
    const float m = gearbox.data ? gearbox.data->final_mlp : 1.0f;
    if (low_gear == -1) {
        vc->transmission.settings.finalRatio = m * finalGearRatio;
        return;
    }
    if (low_gear < 0 || low_gear > 2 || !transfercase.data || static_cast<int>(transfercase.data->ratios.size()) <= low_gear)
        return;
    vc->transmission.settings.finalRatio = m * (transfercase.data->ratios[static_cast<size_t>(low_gear)] * finalGearRatio);
}

void VehicleMain::SelectTraction(bool rear, bool front) {
    auto* vc = vehicleController.Get();
    if (!vc || (!rear && !front)) return;
    auto* center = vc->FindDifferential("center");
    if (!center) return;
    // The split is the rear's share: 1 is rear only, 0 front only. Asking for neither axle has
    // already returned, leaving the last choice in force.
    center->torqueSplit = rear && front ? 0.5f : rear ? 1.0f : 0.0f;
}

namespace {
// Unlocking does not bring back an earlier type: the centre becomes open and the others
// limited-slip.
void SetLock(eng::DifferentialSettings& d, bool lock) {
    if (lock) {
        d.type = eng::DifferentialType::Locked;
        d.stiffness = 1.0f;
    } else {
        d.type = d.name == "center" ? eng::DifferentialType::Open : eng::DifferentialType::LimitedSlip;
        d.stiffness = 0.4f;
    }
}
}  // namespace

void VehicleMain::LockAllDifferentials(bool lock) {
    if (auto* vc = vehicleController.Get())
        for (auto& d : vc->differentials) SetLock(d, lock);
}

void VehicleMain::LockDifferential(const std::string& differential_id, bool lock) {
    if (auto* vc = vehicleController.Get())
        if (auto* d = vc->FindDifferential(differential_id)) SetLock(*d, lock);
}

void VehicleMain::TractionControlTCS(bool state) {
    if (auto* vc = vehicleController.Get()) vc->tractionControl.enabled = state;
}

void VehicleMain::AdjustFlippedOver() {
    eng::Vector3 forward = transform()->forward();
    // Dropping the height leaves only the heading: a forward of (0.6, 0.8, 0) becomes (0.6, 0, 0),
    // then (1, 0, 0) once normalised. Position is untouched.
    forward.y = 0.0f;
    // Straight up or down there is no heading left: upright, facing world forward.
    const eng::Quaternion upright =
        glm::length(forward) < 1e-6f ? eng::Quat::Identity() : eng::Quat::RotationLookingAlong(glm::normalize(forward), eng::Vector3(0, 1, 0));
    if (auto* body = rb.Get()) body->SetRotation(upright);
    else transform()->SetRotation(upright);
}

}  // namespace offroad
