// The satellite station: its reach, its sectors, a scan and its markers, and its cards.
#include <gtest/gtest.h>

#include "tests/world/finds/FindsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "world/finds/Interactable.h"

namespace offroad::test {
namespace {

// Drives a satellite station by calling its methods directly and reads the outcome from its panel,
// the map's indicators and the saved card count. The station tests share one order: the world,
// then the ground and any crates, then Station(), which activates the component and runs a frame,
// so whatever the start depends on must be in place before it. Scans run on the runtime's clock,
// so time is advanced explicitly between a press and its result. The sector arithmetic is checked
// without a world, and the reach of an Interactable with the plain FindsWorld and a player
// vehicle.
struct SatComWorld : FindsWorld {
    explicit SatComWorld(int mapSize = 120) : FindsWorld(mapSize) {}

    // The station with the game's panel and card, started at once.
    SatCom* Station() {
        auto doc = eng::Documents::LoadTemplateFile("Templates/UI/SatComPanel.json");
        EXPECT_TRUE(doc);
        // The panel comes first because At() searches it, and the station's fields below are
        // filled through At().
        panel = eng::Instantiate(doc.roots.front().get());
        // The object stays inactive while its fields are wired, so that the component starts with
        // all of them set when it is activated below.
        eng::GameObject* o = Inactive("SatCom");
        auto* s = o->AttachComponent<SatCom>();
        s->pickUpPrefab = Template("Templates/Finds/SatComCard.json", o->transform());
        s->uiSatComUsePanel = At("Use");
        s->uiSatComPanel = At("Station");
        s->uiCardsCountLabels = {At("Use/Cards")->FindComponent<eng::ui::Text>(), At("Station/Cards")->FindComponent<eng::ui::Text>()};
        s->uiSectorsGrid = dynamic_cast<eng::ui::RectTransform*>(At("Station/Map/Sectors")->transform());
        s->scanButton = At("Station/Scan")->FindComponent<eng::ui::Button>();
        s->consoleLabel = At("Station/Console")->FindComponent<eng::ui::Text>();
        o->SetActivation(true);
        rt.Step();
        return s;
    }
    // Gives null for a path the panel lacks. Most callers use the result at once, so the paths
    // must match the names in the panel template, and Station() must have run.
    eng::GameObject* At(const std::string& path) const {
        eng::Transform* t = panel->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    std::string Console() const { return At("Station/Console")->FindComponent<eng::ui::Text>()->text; }
    bool ScanEnabled() const { return At("Station/Scan")->FindComponent<eng::ui::Button>()->interactable; }
    // Counts over the whole map, whatever the sector, so a marker wrongly made for another
    // sector's crate shows up here.
    int Markers(const std::string& id) const {
        int n = 0;
        for (const auto& i : map->indicators) n += i->id == id;
        return n;
    }
    eng::GameObject* panel = nullptr;
};

TEST(SatComSectors, ThreeByThreeOfTheMapsSizeDividedWholeMinimumEdgesInside) {
    // 1000 / 3 is cut to 333, so the edges lie at 0, 333, 666 and 999. The last metre belongs to
    // no sector, which is why 999.5 gives -1.
    const auto rects = SatCom::SectorRects(1000, 0.0f, 0.0f);
    ASSERT_EQ(rects.size(), 9u);
    struct Case {
        float x, z;
        int sector;  // -1: none
    };
    // A minimum edge belongs to its sector and a maximum edge to the next: 332.9 is in 0, 333 in
    // 1. Indices run along x first, then z, so x 10, z 333 is sector 3.
    const Case cases[] = {{0.0f, 0.0f, 0}, {332.9f, 0.0f, 0}, {333.0f, 0.0f, 1}, {665.9f, 10.0f, 1}, {666.0f, 10.0f, 2},
                          {998.9f, 10.0f, 2}, {999.5f, 10.0f, -1}, {10.0f, 333.0f, 3}, {500.0f, 500.0f, 4},
                          {10.0f, 998.0f, 6}, {10.0f, 999.0f, -1}};
    for (const Case& c : cases) {
        int found = -1;
        // The loop goes on after a hit, so that a point claimed by two sectors is noticed.
        for (int i = 0; i < 9; ++i)
            if (rects[static_cast<size_t>(i)].Contains(c.x, c.z)) {
                EXPECT_EQ(found, -1) << "in two sectors";
                found = i;
            }
        EXPECT_EQ(found, c.sector) << c.x << ", " << c.z;
    }
    const auto shifted = SatCom::SectorRects(300, -150.0f, 50.0f);
    // Sector 5 is column 2, row 1, with sides of 100: x = -150 + 2 * 100 = 50. The rectangle's y
    // holds the world's z: 50 + 1 * 100 = 150.
    EXPECT_EQ(shifted[5].x, -150.0f + 200.0f);
    EXPECT_EQ(shifted[5].y, 50.0f + 100.0f);
}

TEST(SatCom, TheStationBuildsNineTilesPlacesFiveCardsAndShowsTheCount) {
    SatComWorld w;
    w.Surface(FindsWorld::Grid(20));
    SatCom* s = w.Station();
    EXPECT_EQ(w.At("Station/Map/Sectors")->transform()->childCount(), 9u);
    EXPECT_EQ(s->sectors.size(), 9u);
    EXPECT_EQ(s->spawnedPickUps.size(), 5u);
    for (const auto& card : s->spawnedPickUps) {
        EXPECT_EQ(card->transform()->parent(), s->transform());
        // Made 3 m over the ground, it settles at 2 m as every token does.
        EXPECT_NEAR(card->transform()->position().y, 2.0f, 0.01f);
    }
    // This is the number of cards the player holds, not the number lying on the map. Both happen
    // to be five here; collecting one card makes them 6 and 5.
    EXPECT_EQ(w.At("Use/Cards")->FindComponent<eng::ui::Text>()->text, "5");
    EXPECT_EQ(w.At("Station/Cards")->FindComponent<eng::ui::Text>()->text, "5");
}

TEST(SatCom, OutsideFreeRoamTheStationIsSwitchedOff) {
    SatComWorld w;
    // Set before Station(), since the mode is judged as the station starts.
    w.manager->gameMode = GameManager::GameMode::rescue;
    w.Surface(FindsWorld::Grid(20));
    SatCom* s = w.Station();
    EXPECT_FALSE(s->gameObject->ActiveInScene());
    EXPECT_TRUE(s->spawnedPickUps.empty());
}

TEST(SatCom, ACollectedCardAddsOneSavesAndAnotherTakesItsPlace) {
    SatComWorld w;
    w.Surface(FindsWorld::Grid(20));
    SatCom* s = w.Station();
    PickUpItem* card = s->spawnedPickUps.front().Get();
    eng::GameObject* visitor = eng::GameObject::Create("Visitor");
    // The trigger is called by hand and no frame runs after it, so the count, the save, the new
    // card and the label must all be done within this call.
    card->OnTriggerBegin(visitor->AttachComponent<eng::SphereCollider>());
    EXPECT_EQ(w.data->satcom_cards, 6);
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(s->spawnedPickUps.size(), 5u);
    EXPECT_EQ(w.At("Use/Cards")->FindComponent<eng::ui::Text>()->text, "6");
}

TEST(SatCom, WithoutACardOrASectorAScanDoesNothing) {
    // First pass: cards in hand but no sector chosen. Second pass: sector 4 chosen but no cards.
    for (const bool select : {false, true}) {
        SatComWorld w;
        w.Surface(FindsWorld::Grid(20));
        SatCom* s = w.Station();
        if (select) {
            w.data->satcom_cards = 0;
            s->OnSelectSector(4);
            EXPECT_FALSE(w.ScanEnabled());
        }
        const int cards = w.data->satcom_cards;
        // Forgets earlier saves, so that Saved() below tells of Scan() alone.
        w.ForgetSave();
        s->Scan();
        EXPECT_FALSE(s->isScanning);
        EXPECT_EQ(w.data->satcom_cards, cards);
        EXPECT_FALSE(w.Saved());
    }
}

TEST(SatCom, AScanSpendsOneCardRunsItsSequenceAndMarksTheSectorsCrates) {
    SatComWorld w;
    // Four crates: three in sector 0 (x, z in [-60, -20)), one in sector 4.
    w.Surface({{-55, 20, -55}, {-45, 20, -30}, {-25, 20, -50}, {0, 20, 0}});
    // As many crates as there are positions, so each position gets one and sector 0 is sure to
    // hold three.
    CratesManager* crates = w.Crates({FindsWorld::Item(CrateItem::ItemType::cash, 500)}, {}, 4);
    ASSERT_EQ(crates->supplyCratesSpawned.size(), 4u);
    SatCom* s = w.Station();
    s->OnShowSatComMenu();
    EXPECT_TRUE(w.At("Station")->ActiveInScene());
    EXPECT_FALSE(w.At("Use")->ActiveInScene());
    EXPECT_EQ(w.Console(), "Waiting for the signal...");
    EXPECT_FALSE(w.ScanEnabled());
    s->OnSelectSector(0);
    EXPECT_TRUE(w.ScanEnabled());
    EXPECT_TRUE(s->sectors[0].select->ActiveInScene());
    EXPECT_FLOAT_EQ(s->sectors[0].element->color.a, 0.2f);
    // Lowered after the button was enabled, so the scan uses up the last card and the button has
    // to be judged again at the end.
    w.data->satcom_cards = 1;
    // Two presses in one frame spend one card.
    s->Scan();
    s->Scan();
    EXPECT_EQ(w.data->satcom_cards, 0);
    EXPECT_TRUE(w.Saved());
    EXPECT_TRUE(s->isScanning);
    EXPECT_FALSE(w.ScanEnabled());
    EXPECT_EQ(w.Console(), "Establishing a connection..");
    EXPECT_TRUE(s->isPositioning);
    // Selection is locked while it runs.
    s->OnSelectSector(4);
    EXPECT_EQ(s->selectedSector, 0);
    struct Stage {
        // Seconds since the scan began, not since the stage before.
        double at;
        const char* console;
        int markers;
    };
    // The markers come with the incoming data, before the count is announced, and outlast the
    // sequence. The crate in sector 4 would make them 4.
    const Stage stages[] = {{1.1, "Connected.", 0}, {2.1, "Starting the scan..", 0}, {4.1, "Incoming data...", 3},
                            {5.6, "Scan completed.. Crates found 3", 3}, {7.2, "Waiting for the signal...", 3}};
    double now = 0.0;
    for (const Stage& stage : stages) {
        // Runs just the difference: 1.1 s, then 1.0, 2.0, 1.5 and 1.6.
        w.rt.RunFor(stage.at - now);
        now = stage.at;
        EXPECT_EQ(w.Console(), stage.console) << stage.at;
        EXPECT_EQ(w.Markers("sat_com_crate"), stage.markers) << stage.at;
    }
    EXPECT_FALSE(s->isScanning);
    EXPECT_FALSE(s->isPositioning);
    // With no card left the button stays off.
    EXPECT_FALSE(w.ScanEnabled());
    EXPECT_EQ(s->MarkersIn(0), 3);
    for (const auto& marker : w.map->indicators) {
        if (marker->id != "sat_com_crate") continue;
        // A marker need not stand on its crate: up to 50 m from one is accepted, with a millimetre
        // for rounding.
        bool near = false;
        for (const auto& c : crates->supplyCratesSpawned)
            near = near || glm::length(marker->worldPosition - c->transform()->position()) <= 50.0f + 1e-3f;
        EXPECT_TRUE(near);
    }
}

TEST(SatCom, ScanningAgainReplacesTheMarkersAndAnOpenedCrateTakesItsMarkerAway) {
    SatComWorld w;
    w.Surface({{-55, 20, -55}, {-45, 20, -30}, {30, 20, 30}});
    CratesManager* crates = w.Crates({FindsWorld::Item(CrateItem::ItemType::cash, 500)}, {}, 2);
    SatCom* s = w.Station();
    s->OnSelectSector(0);
    s->Scan();
    // Long enough for the whole sequence, which is back to waiting by 7.2 s.
    w.rt.RunFor(7.5);
    ASSERT_EQ(w.Markers("sat_com_crate"), 2);
    // A copy of the list, as the second scan changes the map's own.
    const auto first = w.map->indicators;
    s->OnSelectSector(0);
    s->Scan();
    w.rt.RunFor(7.5);
    // Markers left over from the first scan would make this 4.
    EXPECT_EQ(w.Markers("sat_com_crate"), 2);
    for (const auto& old : first)
        if (old->id == "sat_com_crate")
            EXPECT_EQ(std::find(w.map->indicators.begin(), w.map->indicators.end(), old), w.map->indicators.end());
    // The opened crate goes: its marker goes with it, and the one put back (in another sector) gets none.
    Crate* opened = nullptr;
    // Either crate of sector 0 will do. With a side of 120 and the minimum corner at -60, -60,
    // that sector spans -60 to -20 both ways.
    for (const auto& c : crates->supplyCratesSpawned)
        if (SatCom::SectorRects(120, -60, -60)[0].Contains(c->transform()->position().x, c->transform()->position().z)) opened = c.Get();
    ASSERT_NE(opened, nullptr);
    CrateOpener::Current()->OpenCrate(opened);
    w.rt.RunFor(0.5);
    // Takes no crate as argument, so the opening above has to come first.
    crates->DestroyCrate();
    w.rt.Step();
    EXPECT_EQ(w.Markers("sat_com_crate"), 1);
    EXPECT_EQ(s->MarkersIn(0), 1);
}

TEST(SatCom, TheMapGoingFirstWithItsSceneLeavesTheMarkersOfDestroyedCratesAlone) {
    SatComWorld w;
    w.Surface({{-55, 20, -55}});
    CratesManager* crates = w.Crates({FindsWorld::Item(CrateItem::ItemType::cash, 500)}, {}, 1);
    SatCom* s = w.Station();
    s->OnSelectSector(0);
    s->Scan();
    w.rt.RunFor(7.5);
    ASSERT_EQ(s->MarkersIn(0), 1);
    // The order is the point: the map goes before the crates, so the station must drop its markers
    // with no map to remove them from.
    eng::Destroy(w.hudRoot);
    w.rt.Step();
    ASSERT_EQ(MapMarkers::Current(), nullptr);
    eng::Destroy(crates->gameObject);
    w.rt.Step();
    EXPECT_EQ(s->MarkersIn(0), 0);
}

TEST(Interactable, TellsOnceOnComingWithinReachAndOnceOnLeaving) {
    FindsWorld w;
    VehicleMain* vm = w.PlayerVehicle();
    ASSERT_NE(vm, nullptr);
    eng::GameObject* o = FindsWorld::Inactive("Station");
    auto* reach = o->AttachComponent<Interactable>();
    o->transform()->SetPosition(eng::Vector3(0.0f, 0.5f, 20.0f));
    std::vector<bool> told;
    // Subscribed before activation, so that a call made at the start would be caught too.
    reach->OnAllowInteract.Subscribe([&](bool allow) { told.push_back(allow); });
    reach->showMapIndicator = true;
    o->SetActivation(true);
    w.rt.RunFor(2.0);
    // Starting out of reach does not count as leaving, so nothing is told.
    EXPECT_TRUE(told.empty());
    ASSERT_NE(reach->indicator, nullptr);
    EXPECT_EQ(reach->indicator->id, "Station");
    o->transform()->SetPosition(vm->transform()->position() + eng::Vector3(0.0f, 0.0f, 4.0f));
    w.rt.RunFor(0.2);
    // Staying within reach for two more seconds must not tell it again.
    w.rt.RunFor(2.0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]);
    // 4 m was within reach and 7 m is beyond it.
    o->transform()->SetPosition(vm->transform()->position() + eng::Vector3(0.0f, 0.0f, 7.0f));
    w.rt.RunFor(2.0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1]);
    // Kept apart, because the component that holds it is about to be destroyed.
    const auto marker = reach->indicator;
    eng::Destroy(o);
    w.rt.Step();
    EXPECT_EQ(std::find(w.map->indicators.begin(), w.map->indicators.end(), marker), w.map->indicators.end());
}

}  // namespace
}  // namespace offroad::test
