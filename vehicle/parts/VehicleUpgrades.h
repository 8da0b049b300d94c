/*
 * Plain data entries that the catalogue holds by shared pointer. Those built on Item are looked up
 * by its name_id and pass its fields on with their own; an engine line has its own id and groups
 * stages instead. Where an entry has vehicles_mount, that list decides which vehicles it is
 * offered for.
 */
#pragma once
// The upgrade catalogue's entries: engine lines and their stages, CPUs, weights, gearboxes,
// transfer cases, traction kinds, differentials, traction controls and nitro.
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/Item.h"
#include "platform/core/Fields.h"

namespace offroad {

class VehicleUpgrades {
public:
    class Engine {
    public:
        class Stage : public Item {
        public:
            float power_add = 0.0f;
            ENG_FIELDS_WITH_BASE(Stage, Item, power_add)
        };

        std::string id;
        // Order matters: the first stage is what GetStage gives for an unknown id.
        std::vector<std::shared_ptr<Stage>> stages;

        // The first stage with that id, else the first stage; none only for a line without stages.
        std::shared_ptr<Stage> GetStage(const std::string& name_id) const;

        ENG_FIELDS(Engine, id, stages)
    };

    class CPU : public Item {
    public:
        float power_add = 0.0f;
        // Vehicle ids, matched exactly. An empty list means the entry is offered for no vehicle,
        // not for all of them; the same holds for the other entries with this field.
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(CPU, Item, power_add, vehicles_mount)
    };

    class Weight : public Item {
    public:
        float weight_reduction = 0.0f;
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(Weight, Item, weight_reduction, vehicles_mount)
    };

    // The class does not hold ratio between min and max: a default entry has ratio 1 with both at
    // 0.
    class GearRatio {
    public:
        float ratio = 1.0f;
        float min = 0.0f;
        float max = 0.0f;
        ENG_FIELDS(GearRatio, ratio, min, max)
    };

    class Gearbox : public Item {
    public:
        // UpgradesList::GetGearboxRatios copies these in this order, so moving one changes its
        // index for callers.
        std::vector<GearRatio> ratios;
        float finalRatioMlp = 1.0f;
        // Kept apart from ratios, so the list from GetGearboxRatios does not contain it.
        float reverseGearRatio = 4.0f;
        // The transmission type: manual 0, automatic 1, automatic sequential 2, continuously
        // variable 3, external 4.
        int shiftType = 1;
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(Gearbox, Item, ratios, finalRatioMlp, reverseGearRatio, shiftType, vehicles_mount)
    };

    class Transfercase : public Item {
    public:
        std::vector<GearRatio> ratios;
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(Transfercase, Item, ratios, vehicles_mount)
    };

    class Traction : public Item {
    public:
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(Traction, Item, vehicles_mount)
    };

    class Differential : public Item {
    public:
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(Differential, Item, vehicles_mount)
    };

    class TractionControl : public Item {
    public:
        std::vector<std::string> vehicles_mount;
        ENG_FIELDS_WITH_BASE(TractionControl, Item, vehicles_mount)
    };

    // Has no vehicles_mount, so it cannot be filtered by vehicle as the other upgrades are.
    class Nitro : public Item {
    public:
        float power_mlp = 1.0f;
        float duration = 0.0f;
        ENG_FIELDS_WITH_BASE(Nitro, Item, power_mlp, duration)
    };
};

}  // namespace offroad
