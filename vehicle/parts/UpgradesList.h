#pragma once
// The upgrade catalogue: look-ups by id (engine line, CPU, weight and traction fall back to their
// first entry; the others give none) and the entries that mount on a vehicle, in catalogue order.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "vehicle/parts/VehicleUpgrades.h"

namespace offroad {

class UpgradesList : public eng::Component {
    ENG_COMPONENT(UpgradesList)

    using Engine = VehicleUpgrades::Engine;
    using CPU = VehicleUpgrades::CPU;
    using Weight = VehicleUpgrades::Weight;
    using Gearbox = VehicleUpgrades::Gearbox;
    using Transfercase = VehicleUpgrades::Transfercase;
    using Traction = VehicleUpgrades::Traction;
    using Differential = VehicleUpgrades::Differential;
    using TractionControl = VehicleUpgrades::TractionControl;
    using Nitro = VehicleUpgrades::Nitro;

    static eng::Handle<UpgradesList> instance;

    std::vector<std::shared_ptr<Engine>> engine;
    std::vector<std::shared_ptr<CPU>> cpu;
    std::vector<std::shared_ptr<Weight>> weight;
    std::vector<std::shared_ptr<Gearbox>> gearbox;
    std::vector<std::shared_ptr<Transfercase>> transfercase;
    std::vector<std::shared_ptr<Traction>> traction;
    std::vector<std::shared_ptr<Differential>> differential;
    std::vector<std::shared_ptr<TractionControl>> traction_control;
    std::vector<std::shared_ptr<Nitro>> nitro;
    ENG_FIELDS(UpgradesList, engine, cpu, weight, gearbox, transfercase, traction, differential, traction_control, nitro)

    void Awake() override;
    void OnDestroy() override;

    // With a fall-back to the first entry; none only when the list is empty.
    std::shared_ptr<Engine> GetEngine(const std::string& id) const;
    std::shared_ptr<CPU> GetCPU(const std::string& name_id) const;
    std::shared_ptr<Weight> GetWeight(const std::string& name_id) const;
    std::shared_ptr<Traction> GetTraction(const std::string& name_id) const;
    // None on a miss.
    std::shared_ptr<Differential> GetDifferential(const std::string& name_id) const;
    std::shared_ptr<TractionControl> GetTractionControl(const std::string& name_id) const;
    std::shared_ptr<Gearbox> GetGearbox(const std::string& name_id) const;
    std::shared_ptr<Transfercase> GetTransfercase(const std::string& name_id) const;

    std::vector<std::shared_ptr<CPU>> GetCPUList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<Weight>> GetWeightList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<Traction>> GetTractionList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<Differential>> GetDifferentialList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<TractionControl>> GetTractionControlList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<Gearbox>> GetGearboxList(const std::string& vehicle_name_id) const;
    std::vector<std::shared_ptr<Transfercase>> GetTransfercaseList(const std::string& vehicle_name_id) const;

    static std::vector<float> GetGearboxRatios(const Gearbox& gearbox);
    static std::vector<float> GetTransfercaseRatios(const Transfercase& transfercase);

    // The lists whose look-ups fall back to their first entry, when empty; each named once.
    std::vector<std::string> CheckInvariant() const;
};

}  // namespace offroad
