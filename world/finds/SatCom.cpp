/*
 * Runs the satellite station: it cuts the map into nine sectors, sells scans of them for cards and
 * keeps cards lying about to be collected. Start builds the sectors with their tiles and spawns
 * the cards. A tile click goes to OnSelectSector, which unlocks the scan button; Scan pays a card
 * and starts ScanRoutine, which marks the crates and copies the map's indicators onto the panel.
 * The isScanning flag holds the selection and the panel's state still while the routine runs. Each
 * marker is paired with a listener on its crate, and the two have to be dropped together.
 */
#include "world/finds/SatCom.h"

#include <algorithm>
#include <cmath>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/Components.h"
#include "world/finds/CratesManager.h"
#include "world/finds/FindsSound.h"
#include "world/finds/SpawnableSurface.h"
#include "world/hud/UIMap.h"

namespace offroad {

namespace {
// The chosen tile is shaded less than the idle ones, so the map shows through it more clearly.
const eng::Color kTileIdle{0.0f, 0.0f, 0.0f, 0.4f};
const eng::Color kTileSelected{0.0f, 0.0f, 0.0f, 0.2f};
const eng::Color kDropColor{1.0f, 0.0f, 0.0f, 1.0f};
const eng::Color kCrateColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr float kDishDegreesPerSecond = 40.0f;

// Without game data the count is zero, which keeps the scan button locked and makes Scan return.
int Cards() {
    const GameData* data = GameData::instance.Get();
    return data ? data->satcom_cards : 0;
}
void Save() {
    if (GameDataController* controller = GameDataController::instance.Get()) controller->SaveData();
}
// Falls back to the world origin when there is no primary camera, so the scan sounds still get a
// position.
eng::Vector3 CameraPosition() {
    const eng::Camera* camera = eng::Camera::Primary();
    return camera ? camera->transform()->position() : eng::Vector3(0.0f);
}
eng::Vector2 InsideUnitCircle() {
    const float angle = eng::Random::Range(0.0f, 6.2831853f);
    // The square root spreads points evenly over the disc. A random value of 0.25 gives radius
    // 0.5, so a quarter of the points fall in the inner half radius, which holds a quarter of the
    // area. Without it they would crowd at the centre.
    const float r = std::sqrt(eng::Random::Value());
    return {r * std::cos(angle), r * std::sin(angle)};
}
}  // namespace

std::vector<SatCom::Rect> SatCom::SectorRects(int mapSize, float ox, float oz) {
    // Whole metres only: a map of 1000 gives sectors 333 wide, and the third column runs from ox +
    // 666 to ox + 999. The y and height of a Rect stand for world z here.
    const int w = mapSize / 3;
    std::vector<Rect> out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.push_back({ox + static_cast<float>(c * w), oz + static_cast<float>(r * w), static_cast<float>(w),
                           static_cast<float>(w)});
    return out;
}

void SatCom::Awake() {
    const GameManager* gm = GameManager::instance.Get();
    if (gm && gm->gameMode != GameManager::GameMode::free_roam) {
        // Outside free roam the whole object is switched off, not just this component.
        gameObject->SetActivation(false);
        return;
    }
    sectors.clear();
    selectedSector = -1;
}

void SatCom::Start() {
    const GameManager* gm = GameManager::instance.Get();
    // With no map the size is zero, so the nine rectangles are empty, contain no position, and a
    // scan finds nothing.
    const int mapSize = gm && gm->gameMap ? gm->gameMap->size : 0;
    const UIMap* map = UIMap::instance.Get();
    const eng::Vector3 pivot = map ? map->mapPivotOffset : eng::Vector3(0.0f);
    eng::ui::RectTransform* grid = uiSectorsGrid.Get();
    // The first tile is the template for the missing ones. The copies are made before the loop
    // below adds click listeners, so each tile gets just the listener for its own index. A grid
    // without children gets no tiles.
    if (grid && grid->childCount() > 0) {
        const eng::GameObject* first = grid->GetChild(0)->gameObject;
        while (grid->childCount() < 9) eng::Instantiate(first, grid);
    }
    const std::vector<Rect> rects = SectorRects(mapSize, pivot.x, pivot.z);
    eng::Log::Info("SatCom: sectors of " + std::to_string(mapSize / 3) + " m from " + std::to_string(pivot.x) + " " +
                   std::to_string(pivot.z));
    // A sector is added even when it has no tile, so its index in the vector equals its id; its
    // handles then stay empty and the drawing steps pass over it.
    for (int i = 0; i < 9; ++i) {
        Sector s;
        s.id = i;
        s.rect = rects[static_cast<size_t>(i)];
        if (grid && static_cast<size_t>(i) < grid->childCount()) {
            eng::Transform* tile = grid->GetChild(static_cast<size_t>(i));
            tile->gameObject->name = "Sector" + std::to_string(i);
            // Row 0 is the map's least z, which the map picture shows at its bottom.
            if (auto* cell = dynamic_cast<eng::ui::RectTransform*>(tile)) {
                const float c = static_cast<float>(i % 3), r = static_cast<float>(i / 3);
                // The anchors put the tile on its ninth of the grid at any grid size. Tile 5 has c
                // = 2 and r = 1, so it spans 2/3 to 1 across and 1/3 to 2/3 up.
                cell->anchorMin = eng::Vector2(c / 3.0f, r / 3.0f);
                cell->anchorMax = eng::Vector2((c + 1.0f) / 3.0f, (r + 1.0f) / 3.0f);
                cell->anchorOffset = eng::Vector2(0.0f);
                cell->sizeOverAnchors = eng::Vector2(0.0f);
            }
            // The child names must match the tile template; one that is not found leaves its
            // handle empty and that part of the display is skipped.
            if (eng::Transform* t = tile->Find("Image")) s.element = t->gameObject->FindComponent<eng::ui::Image>();
            if (eng::Transform* t = tile->Find("select")) s.select = t->gameObject;
            if (eng::Transform* t = tile->Find("scan-line")) s.scanLine = t->gameObject->FindComponent<eng::ui::Image>();
            if (auto* button = tile->gameObject->FindComponent<eng::ui::Button>()) {
                eng::Handle<SatCom> self(this);
                button->onClick.Subscribe([self, i] {
                    if (SatCom* sat = self.Get()) sat->OnSelectSector(i);
                });
            }
        }
        sectors.push_back(std::move(s));
    }
    if (eng::GameObject* panel = uiSatComPanel.Get()) {
        // Without this holder GetIndicatorsSnapshot returns at once and the panel shows no
        // markers.
        if (eng::Transform* t = panel->transform()->Find("Map/indicators-snapshot")) snapshotHolder = t;
        if (eng::Transform* t = panel->transform()->Find("Map/map-image"))
            if (auto* image = t->gameObject->FindComponent<eng::ui::Image>(); image && gm && gm->gameMap)
                image->sprite = GameMap::SpriteOf(gm->gameMap->map_image);
    }
    // SetTile ignores indices beyond the sectors built, so this has to follow the loop that fills
    // them.
    for (int i = 0; i < 9; ++i) SetTile(i, false);
    built = true;
    SpawnCards();
    RefreshCardLabels();
}

void SatCom::Update() {
    if (!isPositioning) return;
    // The turn is added on the right, so the dish spins about its own y axis. At 40 degrees a
    // second, the 7 s of a scan turn it by about 280 degrees.
    if (eng::Transform* dish = animator.Get())
        dish->SetLocalRotation(dish->localRotation() *
                               eng::Quat::AngleAxis(kDishDegreesPerSecond * eng::Time::frameTime, eng::Vector3(0, 1, 0)));
}

// Crates may outlive the station, so its listeners are taken off them here along with the running
// tweens.
void SatCom::OnDestroy() {
    eng::Tweens::Kill(this);
    for (Sector& s : sectors) {
        for (CrateIndicator& ci : s.crateIndicators)
            if (Crate* c = ci.crate.Get()) c->OnCrateDestroy.Unsubscribe(ci.listener);
        s.crateIndicators.clear();
    }
}

void SatCom::RefreshCardLabels() {
    for (const auto& label : uiCardsCountLabels)
        if (eng::ui::Text* t = label.Get()) t->text = std::to_string(Cards());
}

void SatCom::SetTile(int index, bool selected) {
    // An index of -1 is let through as a no-op, so callers can clear the old selection without
    // checking that there was one.
    if (index < 0 || static_cast<size_t>(index) >= sectors.size()) return;
    Sector& s = sectors[static_cast<size_t>(index)];
    if (eng::ui::Image* image = s.element.Get()) image->color = selected ? kTileSelected : kTileIdle;
    if (eng::GameObject* frame = s.select.Get()) frame->SetActivation(selected);
}

void SatCom::SetScanButton(bool on) {
    if (eng::ui::Button* b = scanButton.Get()) b->interactable = on;
}

void SatCom::SetConsole(const std::string& text) {
    if (eng::ui::Text* t = consoleLabel.Get()) t->text = text;
}

// Puts one card over a free surface point and returns it, or null when the template, a free point
// or the PickUpItem component is lacking. Fewer than maxCardsSpawned cards may therefore be out.
PickUpItem* SatCom::SpawnCard() {
    eng::GameObject* original = pickUpPrefab.Get();
    if (!original) return nullptr;
    const SpawnableSurface::Choice at = SpawnableSurface::TakeRandomPoint();
    if (!at) return nullptr;
    const GroundHit ground = SpawnableSurface::GetPointToGround(at.position, 0.0f);
    const eng::Vector3 where = (ground.found ? ground.point : at.position) + eng::Vector3(0.0f, cardHeight, 0.0f);
    eng::GameObject* object = eng::Instantiate(original, where, eng::Quaternion(1, 0, 0, 0), transform());
    PickUpItem* card = object ? object->FindComponent<PickUpItem>() : nullptr;
    if (!card) {
        if (object) eng::Destroy(object);
        // TakeRandomPoint has already marked the point as used, so a failed card must give it back
        // or the point would be lost to later spawns.
        at.spawnPoint->isUsed = false;
        return nullptr;
    }
    object->name = "SatComCard";
    object->SetActivation(true);
    spawnedPickUps.push_back(card);
    std::shared_ptr<SpawnableSurface::SpawnPoint> point = at.spawnPoint;
    eng::Handle<SatCom> self(this);
    eng::Handle<PickUpItem> handle(card);
    // Collecting frees the point first, so the replacement card may land on the same spot. The
    // collected card leaves the list before the count: with five out, four remain, which is below
    // the limit, and one new card is spawned. If the station is gone, the point is freed but no
    // card is credited.
    card->OnPickUp.Subscribe([self, point, handle] {
        point->isUsed = false;
        SatCom* sat = self.Get();
        if (!sat) return;
        std::erase_if(sat->spawnedPickUps, [&](const eng::Handle<PickUpItem>& p) { return !p.Get() || p.Get() == handle.Get(); });
        GameDataController::AddSatComCards(1);
        Save();
        if (static_cast<int>(sat->spawnedPickUps.size()) < sat->maxCardsSpawned) sat->SpawnCard();
        sat->RefreshCardLabels();
    });
    return card;
}

void SatCom::SpawnCards() {
    for (int i = 0; i < maxCardsSpawned; ++i) SpawnCard();
}

// The menu panel is closed whichever value is passed. A scan under way is not stopped by this, as
// the flags it works with stay untouched.
void SatCom::OnShowSatComUse(bool allow) {
    if (eng::GameObject* use = uiSatComUsePanel.Get()) use->SetActivation(allow);
    if (eng::GameObject* panel = uiSatComPanel.Get()) panel->SetActivation(false);
}

void SatCom::OnShowSatComMenu() {
    // Opening the menu during a scan keeps the selection, the console text and the locked button.
    // Otherwise the panel starts afresh, and the old tile has to be cleared before its index is
    // overwritten.
    if (!isScanning) {
        SetTile(selectedSector, false);
        selectedSector = -1;
        GetIndicatorsSnapshot();
        SetScanButton(false);
        SetConsole(waitingText);
    }
    if (eng::GameObject* use = uiSatComUsePanel.Get()) use->SetActivation(false);
    if (eng::GameObject* panel = uiSatComPanel.Get()) panel->SetActivation(true);
    RefreshCardLabels();
}

void SatCom::OnCloseSatComMenu() {
    if (eng::GameObject* panel = uiSatComPanel.Get()) panel->SetActivation(false);
    if (eng::GameObject* use = uiSatComUsePanel.Get()) use->SetActivation(true);
}

void SatCom::OnSelectSector(int id) {
    // The selection is frozen during a scan, so the highlighted tile stays the one being scanned.
    if (isScanning || id < 0 || static_cast<size_t>(id) >= sectors.size()) return;
    // Clearing before setting means that a click on the tile already chosen leaves it chosen.
    SetTile(selectedSector, false);
    selectedSector = id;
    SetTile(id, true);
    SetScanButton(Cards() > 0);
}

void SatCom::Scan() {
    // A second press before the first scan has locked the button spends nothing more.
    if (isScanning || Cards() <= 0 || selectedSector < 0) return;
    // The card is paid and saved before the sequence begins, so a scan that finds nothing, or is
    // cut short, still costs one.
    GameDataController::DecreaseSatComCards(1);
    Save();
    RefreshCardLabels();
    StartRoutine(ScanRoutine(selectedSector));
}

// Plays the scan as timed steps: connected after 1 s, starting at 2 s, data and markers at 4 s,
// the result at 5.5 s and release at 7 s. The sector is passed by value and looked up by index
// after each wait.
eng::Routine SatCom::ScanRoutine(int sectorId) {
    isScanning = true;
    SetScanButton(false);
    SetConsole("Establishing a connection..");
    isPositioning = true;
    PlaySoundAt(soundStarting, CameraPosition());
    co_await eng::WaitSeconds{1.0f};
    SetConsole("Connected.");
    co_await eng::WaitSeconds{1.0f};
    SetConsole("Starting the scan..");
    co_await eng::WaitSeconds{2.0f};
    SetConsole("Incoming data...");
    PlaySoundAt(soundIncomingData, CameraPosition());
    MarkCrates(sectors[static_cast<size_t>(sectorId)]);
    ScanLineAnimation(sectors[static_cast<size_t>(sectorId)]);
    co_await eng::WaitSeconds{1.5f};
    // The panel shows a copy of the map's indicators, so it must be taken again after MarkCrates
    // for the new markers to appear.
    GetIndicatorsSnapshot();
    // The count is read at this moment; a crate destroyed since the marking has already left the
    // list.
    SetConsole("Scan completed.. Crates found " + std::to_string(MarkersIn(sectorId)));
    eng::Log::Info("SatCom: sector " + std::to_string(sectorId) + " scanned, " + std::to_string(MarkersIn(sectorId)) +
                   " crates marked");
    co_await eng::WaitSeconds{1.5f};
    isPositioning = false;
    isScanning = false;
    // The sector stays selected, so it can be scanned again at once if a card is left.
    SetScanButton(Cards() > 0);
    SetConsole(waitingText);
    co_await eng::NextFrame{};
}

int SatCom::MarkersIn(int sectorId) const {
    if (sectorId < 0 || static_cast<size_t>(sectorId) >= sectors.size()) return 0;
    return static_cast<int>(sectors[static_cast<size_t>(sectorId)].crateIndicators.size());
}

// Takes a sector's markers off the map together with their crate listeners. Without the
// unsubscribing, each rescan would leave another listener on the same crate. With no map the
// markers are skipped, but the listeners and the list are still cleared.
void SatCom::ClearMarkers(Sector& sector) {
    MapMarkers* map = MapMarkers::Current();
    for (CrateIndicator& ci : sector.crateIndicators) {
        if (map && ci.indicator) map->RemoveIndicator(ci.indicator);
        if (Crate* c = ci.crate.Get()) c->OnCrateDestroy.Unsubscribe(ci.listener);
    }
    sector.crateIndicators.clear();
}

void SatCom::MarkCrates(Sector& sector) {
    // Old markers go first, so a rescan replaces them instead of doubling them, even when the
    // return below ends the work early.
    ClearMarkers(sector);
    const CratesManager* crates = CratesManager::instance.Get();
    MapMarkers* map = MapMarkers::Current();
    if (!crates || !map) return;
    std::vector<Crate*> found;
    for (const auto* list : {&crates->supplyCratesSpawned, &crates->supplyDropsSpawned})
        for (const eng::Handle<Crate>& h : *list)
            if (Crate* c = h.Get()) {
                const eng::Vector3 p = c->transform()->position();
                // The crate's true position decides the sector, so near an edge the shifted marker
                // may lie in the neighbouring one. The search of found keeps a crate that is in
                // both lists from being marked twice.
                if (sector.rect.Contains(p.x, p.z) &&
                    std::find(found.begin(), found.end(), c) == found.end())
                    found.push_back(c);
            }
    const int sectorIndex = sector.id;
    for (Crate* c : found) {
        const eng::Vector2 u = InsideUnitCircle();
        const eng::Vector3 p = c->transform()->position();
        const bool drop = c->IsDrop();
        // The marker is moved off the crate by up to markerReach. A crate at x 100, z 20 with u =
        // (0.6, -0.8) is marked at x 130, z -20.
        auto marker = map->AddIndicator(drop ? "sat_com_drop" : "sat_com_crate",
                                        eng::Vector3(p.x + markerReach * u.x, p.y, p.z + markerReach * u.y),
                                        circleSprite, drop ? kDropColor : kCrateColor, markerSize);
        CrateIndicator ci;
        ci.indicator = marker;
        ci.crate = c;
        eng::Handle<SatCom> self(this);
        eng::Handle<Crate> crateHandle(c);
        // A weak pointer keeps the crate's listener from holding a marker alive after the map and
        // the sector have dropped it.
        std::weak_ptr<MapIndicator> weak = marker;
        // When the crate is destroyed, its marker leaves the map and its entry leaves the sector,
        // which lowers MarkersIn. The sector is found again by index, so no reference into the
        // vector is kept.
        ci.listener = c->OnCrateDestroy.Subscribe([self, sectorIndex, weak, crateHandle] {
            // The map may be gone already when the scene ends.
            if (auto m = weak.lock())
                if (MapMarkers* current = MapMarkers::Current()) current->RemoveIndicator(m);
            SatCom* sat = self.Get();
            if (!sat || static_cast<size_t>(sectorIndex) >= sat->sectors.size()) return;
            auto& list = sat->sectors[static_cast<size_t>(sectorIndex)].crateIndicators;
            std::erase_if(list, [&](const CrateIndicator& x) { return x.crate.Get() == crateHandle.Get(); });
        });
        sector.crateIndicators.push_back(std::move(ci));
    }
}

void SatCom::ScanLineAnimation(Sector& sector) {
    eng::ui::Image* line = sector.scanLine.Get();
    if (!line) return;
    eng::Handle<eng::ui::Image> handle(line);
    // The line fades in and back out, 1.1 s each way, while the tween below moves it for 2.5 s. It
    // is thus invisible again shortly before it stops.
    eng::Tweens::FromTo([handle](float a) { if (auto* l = handle.Get()) l->color.a = a; }, 0.0f, 1.0f, 1.1f)
        .WithLoops(2, eng::LoopType::Yoyo)
        .SetTarget(this);
    if (auto* rect = dynamic_cast<eng::ui::RectTransform*>(line->gameObject->transform())) {
        eng::Handle<eng::ui::RectTransform> r(rect);
        eng::Tweens::FromTo([r](eng::Vector2 v) { if (auto* x = r.Get()) x->anchorOffset = v; }, eng::Vector2(0.0f, 18.0f),
                            eng::Vector2(0.0f, 165.0f), 2.5f)
            .SetTarget(this);
    }
}

// Replaces the panel's copy of the map indicators with a fresh one. The old copy is destroyed
// before the new one is asked for, so if the map returns none, the panel is left without markers.
void SatCom::GetIndicatorsSnapshot() {
    eng::Transform* holder = snapshotHolder.Get();
    const UIMap* map = UIMap::instance.Get();
    if (!holder || !map) return;
    if (holder->childCount() > 0) eng::Destroy(holder->GetChild(0)->gameObject);
    eng::GameObject* copy = map->GetIndicatorsSnapshot();
    if (!copy) return;
    copy->transform()->SetParent(holder, false);
    auto* rect = dynamic_cast<eng::ui::RectTransform*>(copy->transform());
    if (!rect) return;
    // The markers stand at the map rectangle's own units from its corner (1000 wide in the
    // minimap, 600 in the full map): the copy keeps that size, scaled down onto the panel's map,
    // or stretched, every marker would stand off its place.
    const auto* holderRect = dynamic_cast<const eng::ui::RectTransform*>(holder);
    const eng::ui::RectTransform* mapRect = map->mapRect.Get();
    const float side = mapRect ? mapRect->rect().width : 0.0f;
    const float target = holderRect ? holderRect->rect().width : 0.0f;
    rect->anchorOffset = eng::Vector2(0.0f);
    if (side > 0.0f && target > 0.0f) {
        // Anchors and pivot sit in the lower left corner, so the scaling starts from the corner
        // the markers are measured from. With side 1000 and target 500 the scale is 0.5, and a
        // marker at 800 shows at 400.
        rect->anchorMin = rect->anchorMax = rect->pivot = eng::Vector2(0.0f);
        rect->sizeOverAnchors = eng::Vector2(side);
        rect->SetLocalScale(eng::Vector3(target / side, target / side, 1.0f));
    } else {
        // One of the widths is unknown or zero here, so no scale can be worked out; the copy is
        // stretched over the holder instead.
        rect->anchorMin = eng::Vector2(0.0f);
        rect->anchorMax = eng::Vector2(1.0f);
        rect->sizeOverAnchors = eng::Vector2(0.0f);
        rect->SetLocalScale(eng::Vector3(1.0f));
    }
}

}  // namespace offroad
