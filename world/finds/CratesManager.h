#pragma once
// Free roam's supply crates and air drops: ten crates stand on the map, drops fall now and then
// where the scene allows them, and a tapped one shows its reward panel, pays its rows and saves.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Graphic.h"
#include "world/finds/CrateItem.h"
#include "world/finds/SpawnableSurface.h"
#include "world/hud/Crate.h"

namespace offroad {

class VehicleItem;

class CratesManager : public eng::Component, public CrateOpener {
    ENG_COMPONENT(CratesManager)

public:
    static eng::Handle<CratesManager> instance;
    eng::Handle<eng::GameObject> dropCrate;
    eng::Handle<eng::GameObject> supplyCrate;
    float minTime_dropCrate = 60.0f;
    float maxTime_dropCrate = 500.0f;
    bool spawnSupplyDrop = false;
    int maxSupplyCrates = 10;
    std::vector<CrateItem> supplyCrateItems;
    std::vector<CrateItem> supplyDropItems;
    std::string supplyCrateSprite;
    std::string supplyDropSprite;
    eng::Handle<eng::GameObject> cratePanel;
    // The panel's holder of the extra rows, beside "Panel/ItemsHolder".
    std::string extraItemsHolder = "ExtraItemsHolder";
    // A crate's opening sound (a drop plays its own).
    std::string openSound;
    ENG_FIELDS(CratesManager, dropCrate, supplyCrate, minTime_dropCrate, maxTime_dropCrate, spawnSupplyDrop,
               maxSupplyCrates, supplyCrateItems, supplyDropItems, supplyCrateSprite, supplyDropSprite, cratePanel,
               extraItemsHolder, openSound)

    float dropCrateTimer = 0.0f;
    std::vector<eng::Handle<Crate>> supplyCratesSpawned;
    std::vector<eng::Handle<Crate>> supplyDropsSpawned;
    eng::Handle<Crate> currentCrate;
    std::vector<CrateItem> supplyCrateItemsPercentage;
    std::vector<CrateItem> supplyDropItemsPercentage;

    static constexpr float openDelaySeconds = 0.4f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void OpenCrate(Crate* crate) override;
    // The panel's close button: the opened crate goes, and a crate (not a drop) is put back.
    void DestroyCrate();
    Crate* SpawnSupplyCrate();
    Crate* SpawnDropCrate();

    // One reward row as the panel shows it and the wallet got it.
    struct Row {
        CrateItem::ItemType type = CrateItem::ItemType::cash;
        int value = 0;       // as shown: cash or gold before doubling, blueprints as credited
        int credited = 0;    // cash or gold added, or blueprints added
        std::string vehicle; // the blueprints' vehicle
        std::string label;
    };
    // The rows of the last opening, normal rows first.
    const std::vector<Row>& LastRows() const { return lastRows; }
    // Opening routines run so far (one per accepted OpenCrate).
    int Openings() const { return openings; }

    // Each entry appended chance_weight times.
    static std::vector<CrateItem> ExpandByWeight(const std::vector<CrateItem>& items);
    // "n0" with "," for the grouping, whatever the number format.
    static std::string AmountText(int amount);

private:
    eng::Routine OpeningRoutine(eng::Handle<Crate> crate);
    void PlaySound(Crate* crate);
    void FillRow(const std::vector<CrateItem>& table, eng::GameObject* row);
    Crate* Place(eng::GameObject* original, const SpawnableSurface::Choice& at, const GroundHit* ground,
                 const char* name, std::vector<eng::Handle<Crate>>& list);
    std::vector<Row> lastRows;
    int openings = 0;
    bool running = false;
};

}  // namespace offroad
