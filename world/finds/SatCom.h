#pragma once
// The satellite station of free roam: within reach a button offers it; its panel shows the map in
// 3 × 3 sectors, and a scan of the chosen one costs a scanner card and, after a 7 s sequence, marks
// every crate and drop in it on the map, each within 50 m of where it stands. The station keeps
// five cards floating on the map for the player to collect.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/body/MapIndicator.h"
#include "world/finds/PickUpItem.h"
#include "world/hud/Crate.h"

namespace offroad {

class SatCom : public eng::Component {
    ENG_COMPONENT(SatCom)

public:
    struct Rect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        // Minimum edges inside, maximum edges outside.
        bool Contains(float px, float pz) const { return x <= px && px < x + width && y <= pz && pz < y + height; }
    };
    struct CrateIndicator {
        std::shared_ptr<MapIndicator> indicator;
        eng::Handle<Crate> crate;
        eng::ListenerId listener = 0;
    };
    struct Sector {
        int id = 0;
        Rect rect;
        eng::Handle<eng::ui::Image> element;
        eng::Handle<eng::GameObject> select;
        eng::Handle<eng::ui::Image> scanLine;
        std::vector<CrateIndicator> crateIndicators;
    };

    eng::Handle<eng::GameObject> pickUpPrefab;
    eng::Handle<eng::GameObject> uiSatComUsePanel;
    eng::Handle<eng::GameObject> uiSatComPanel;
    std::vector<eng::Handle<eng::ui::Text>> uiCardsCountLabels;
    eng::Handle<eng::ui::RectTransform> uiSectorsGrid;
    eng::Handle<eng::ui::Button> scanButton;
    eng::Handle<eng::ui::Text> consoleLabel;
    // The dish that turns while the station positions itself.
    eng::Handle<eng::Transform> animator;
    std::string soundStarting;
    std::string soundIncomingData;
    int maxCardsSpawned = 5;
    std::string circleSprite;
    ENG_FIELDS(SatCom, pickUpPrefab, uiSatComUsePanel, uiSatComPanel, uiCardsCountLabels, uiSectorsGrid, scanButton,
               consoleLabel, animator, soundStarting, soundIncomingData, maxCardsSpawned, circleSprite)

    std::vector<eng::Handle<PickUpItem>> spawnedPickUps;
    std::vector<Sector> sectors;
    int selectedSector = -1;  // index into sectors, or none
    eng::Handle<eng::Transform> snapshotHolder;
    bool isScanning = false;
    // The animator's "isPositioning".
    bool isPositioning = false;

    static constexpr float markerReach = 50.0f;  // m
    static constexpr float markerSize = 60.0f;
    static constexpr float cardHeight = 3.0f;    // m over the ground
    static constexpr const char* waitingText = "Waiting for the signal...";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnShowSatComUse(bool allow);
    void OnShowSatComMenu();
    void OnCloseSatComMenu();
    void OnSelectSector(int id);
    void Scan();
    PickUpItem* SpawnCard();
    void SpawnCards();
    void GetIndicatorsSnapshot();

    // The sectors of a map of that size from the map's origin offset: row r, column c is 3r + c.
    static std::vector<Rect> SectorRects(int mapSize, float ox, float oz);
    int MarkersIn(int sectorId) const;

private:
    eng::Routine ScanRoutine(int sectorId);
    void MarkCrates(Sector& sector);
    void ClearMarkers(Sector& sector);
    void RefreshCardLabels();
    void SetTile(int index, bool selected);
    void SetScanButton(bool on);
    void SetConsole(const std::string& text);
    void ScanLineAnimation(Sector& sector);
    bool built = false;
};

}  // namespace offroad
