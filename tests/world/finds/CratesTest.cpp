// Supply crates and drops: where they stand, what a tapped one pays and shows, and how it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/world/finds/FindsWorld.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/ui/Graphic.h"
#include "world/finds/FindsSound.h"
#include "world/finds/SupplyDrop.h"

namespace offroad::test {
namespace {

using Type = CrateItem::ItemType;

// Adds up the blueprints of all vehicles, so a test can compare the total before and after an
// opening without knowing which vehicle was credited.
int Blueprints(const GameData& data) {
    int n = 0;
    for (const auto& b : data.blueprintDatas) n += b->blueprints_amount;
    return n;
}

// A weight is the number of copies an entry gets in the expanded list. Weights 0, 100 and 50 give
// 150 elements, and an entry with no copies cannot be drawn from them.
TEST(CrateTables, EachEntryIsRepeatedByItsWeightSoZeroIsNeverDrawn) {
    const std::vector<CrateItem> expanded = CratesManager::ExpandByWeight(
        {FindsWorld::Item(Type::cash, 1, 0, "never"), FindsWorld::Item(Type::cash, 2, 100, "double"),
         FindsWorld::Item(Type::gold, 3, 50, "single")});
    auto count = [&](const char* id) {
        return std::count_if(expanded.begin(), expanded.end(), [&](const CrateItem& i) { return i.itemID == id; });
    };
    EXPECT_EQ(count("never"), 0);
    EXPECT_EQ(count("double"), 100);
    EXPECT_EQ(count("single"), 50);
    // The entry of weight 0 leaves no gap at the front: the list starts with the first entry that
    // has any copies, in the order of the table.
    EXPECT_EQ(expanded.front().itemID, "double");
}

// Twelve points for ten crates leave two free, so the test can tell used points from unused ones.
TEST(Crates, TenCratesStandOnTheGroundBelowFreePointsEachPointOnce) {
    FindsWorld w;
    SpawnableSurface* surface = w.Surface(FindsWorld::Grid(12));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    ASSERT_EQ(crates->supplyCratesSpawned.size(), 10u);
    // Positions are rounded to whole metres, so two crates on one point would count as one place.
    // The grid's points are 10 m apart, so rounding cannot merge two different points.
    std::set<std::pair<int, int>> places;
    for (const auto& c : crates->supplyCratesSpawned) {
        ASSERT_TRUE(c.Get());
        EXPECT_EQ(c->gameObject->name, "SupplyCrate");
        EXPECT_EQ(c->transform()->parent(), crates->transform());
        const eng::Vector3 p = c->transform()->position();
        // The points float 20 m up, so a height near zero shows that the crate was set on the
        // ground and not at its point.
        EXPECT_NEAR(p.y, 0.0f, 0.01f);
        places.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
    }
    EXPECT_EQ(places.size(), 10u);
    // Placing a crate must also mark its point as used, or a later crate could be put on the same
    // spot.
    EXPECT_EQ(std::count_if(surface->spawnPoints.begin(), surface->spawnPoints.end(), [](const auto& p) { return p->isUsed; }), 10);
}

// The manager is asked for its default of ten here. Running out of free points ends the placing
// early and leaves no empty entries in the list.
TEST(Crates, WithFewerFreePointsThanCratesOnlyThatManyArePlaced) {
    FindsWorld w;
    w.Surface(FindsWorld::Grid(4));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    EXPECT_EQ(crates->supplyCratesSpawned.size(), 4u);
}

TEST(Crates, OutsideFreeRoamNoCrateIsPlacedAndTapsOpenNothing) {
    FindsWorld w;
    // The mode has to be set before the manager is made, because Crates() activates it and steps
    // the world at once.
    w.manager->gameMode = GameManager::GameMode::trail;
    w.Surface(FindsWorld::Grid(12));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    EXPECT_TRUE(crates->supplyCratesSpawned.empty());
    EXPECT_EQ(CrateOpener::Current(), nullptr);
}

// The label shows the table's 500 while 1000 is credited, and the multiplier label beside the row
// tells the player why. Three rows therefore add 3000 to the cash.
TEST(Crates, ACashCrateShowsTheAmountWithItsMarkAndPaysItTwice) {
    FindsWorld w;
    w.Surface(FindsWorld::Grid(12));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    const int before = w.data->cash;
    Crate* crate = crates->supplyCratesSpawned.front().Get();
    CrateOpener::Current()->OpenCrate(crate);
    // The panel waits for the lid.
    w.rt.RunFor(0.3);
    // At 0.3 s neither the panel nor the money may have come. Both are expected by 0.5 s, so
    // payment belongs to the moment the panel opens and not to the tap.
    EXPECT_FALSE(w.Panel("Crate")->ActiveInScene());
    EXPECT_EQ(w.data->cash, before);
    w.rt.RunFor(0.2);
    ASSERT_TRUE(w.Panel("Crate")->ActiveInScene());
    EXPECT_EQ(w.Panel("Crate/Panel/Label")->FindComponent<eng::ui::Text>()->text, "Supply Crate");
    EXPECT_EQ(w.Panel("Crate/Panel/CrateImage")->FindComponent<eng::ui::Image>()->sprite, crates->supplyCrateSprite);
    const auto& rows = crates->LastRows();
    // The number of rows is drawn at random, so later checks work from the actual size and not
    // from a fixed count.
    ASSERT_TRUE(rows.size() == 2u || rows.size() == 3u) << rows.size();
    int shownNormal = 0;
    // One row goes to the extra holder and the rest to the normal one: with three rows, two show
    // here and one there. Each active row adds 1 to the sum.
    for (int i = 0; i < 3; ++i) shownNormal += w.Panel("Crate/Panel/ItemsHolder/Row" + std::to_string(i))->ActiveInScene();
    EXPECT_EQ(shownNormal, static_cast<int>(rows.size()) - 1);
    EXPECT_TRUE(w.Panel("Crate/Panel/ExtraItemsHolder/Row0")->ActiveInScene());
    EXPECT_FALSE(w.Panel("Crate/Panel/ExtraItemsHolder/Row1")->ActiveInScene());
    for (const auto& row : rows) {
        EXPECT_EQ(row.label, "<sprite index=0 color=#EAEAEA><color=#EAEAEA> 500");
        EXPECT_EQ(row.credited, 1000);
    }
    EXPECT_EQ(w.Panel("Crate/Panel/ExtraItemsHolder/Row0/label")->FindComponent<eng::ui::Text>()->text,
              "<sprite index=0 color=#EAEAEA><color=#EAEAEA> 500");
    EXPECT_TRUE(w.Panel("Crate/Panel/ExtraItemsHolder/Row0/mlp_label")->ActiveInScene());
    EXPECT_EQ(w.data->cash, before + 1000 * static_cast<int>(rows.size()));
    EXPECT_TRUE(w.Saved());
}

TEST(Crates, GoldRowsGroupThousandsWithCommasAndPayTwice) {
    FindsWorld w;
    w.Surface(FindsWorld::Grid(12));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::gold, 1500)});
    const int before = w.data->gold;
    CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned.front().Get());
    w.rt.RunFor(0.5);
    ASSERT_FALSE(crates->LastRows().empty());
    // Gold has its own sprite index and colour, and 1500 is written as 1,500. The row still pays
    // double, so each one adds 3000.
    EXPECT_EQ(crates->LastRows().front().label, "<sprite index=1 color=#FFFF58><color=#FFFF58> 1,500");
    EXPECT_EQ(w.data->gold, before + 3000 * static_cast<int>(crates->LastRows().size()));
}

TEST(Crates, ABlueprintRowShowsTwoFourOrSixAndCreditsThatMany) {
    FindsWorld w;
    w.Surface(FindsWorld::Grid(12));
    ASSERT_FALSE(VehicleList::instance->GetBlueprintVehicles().empty());
    // The value 0 in the table is not what a blueprint row pays: the amount is drawn when the
    // crate is opened.
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::blueprint, 0)});
    std::set<int> seen;
    // Repeated openings give enough draws to meet all three amounts. The world seeds the random
    // generator with a fixed number before each test.
    for (int opening = 0; opening < 12; ++opening) {
        const int before = Blueprints(*w.data);
        CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned.front().Get());
        w.rt.RunFor(0.5);
        int shown = 0;
        for (const auto& row : crates->LastRows()) {
            EXPECT_TRUE(row.value == 2 || row.value == 4 || row.value == 6) << row.value;
            EXPECT_EQ(row.label, "<color=#45A9FF>" + std::to_string(row.value) + " <size=16>BLUEPRINTS");
            seen.insert(row.value);
            shown += row.value;
        }
        // The total must grow by exactly what the rows show. Unlike cash and gold, blueprints are
        // not doubled: rows of 2 and 6 credit 8.
        EXPECT_EQ(Blueprints(*w.data), before + shown);
        // An open crate blocks the next one, so each round closes its own. The step that follows
        // lets the removal finish before the next round takes the front crate of the list.
        crates->DestroyCrate();
        w.rt.Step();
    }
    EXPECT_EQ(seen.size(), 3u);
}

// With a mixed table the rows must fall back to cash. With blueprints alone there is nothing to
// pay, so the panel's normal rows must stay hidden.
TEST(Crates, WithoutBlueprintVehiclesNoRowClaimsBlueprints) {
    struct Case {
        std::vector<CrateItem> table;
        size_t rowsAtLeast;
    };
    const Case cases[] = {
        {{FindsWorld::Item(Type::blueprint, 0, 50), FindsWorld::Item(Type::cash, 500, 50)}, 2u},
        {{FindsWorld::Item(Type::blueprint, 0, 50)}, 0u},
    };
    for (const Case& c : cases) {
        FindsWorld w;
        // The list is destroyed before the manager exists, and the step completes the destruction,
        // so the instance handle reads null from the start.
        eng::Destroy(VehicleList::instance.Get());
        w.rt.Step();
        ASSERT_EQ(VehicleList::instance.Get(), nullptr);
        w.Surface(FindsWorld::Grid(12));
        CratesManager* crates = w.Crates(c.table);
        const int cash = w.data->cash;
        CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned.front().Get());
        w.rt.RunFor(0.5);
        EXPECT_GE(crates->LastRows().size(), c.rowsAtLeast);
        int paid = 0;
        for (const auto& row : crates->LastRows()) {
            EXPECT_EQ(row.type, Type::cash);
            paid += row.credited;
        }
        // The cash may grow only by what the rows say they credited, so a dropped blueprint entry
        // cannot pay unseen.
        EXPECT_EQ(w.data->cash, cash + paid);
        EXPECT_TRUE(w.data->blueprintDatas.empty());
        if (c.rowsAtLeast == 0)
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(w.Panel("Crate/Panel/ItemsHolder/Row" + std::to_string(i))->ActiveInScene());
    }
}

TEST(Crates, ASecondCrateTappedWhileAPanelIsOpenOpensNothing) {
    FindsWorld w;
    w.Surface(FindsWorld::Grid(12));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned[0].Get());
    w.rt.RunFor(0.5);
    const int cash = w.data->cash;
    // The first opening has written the save file. Deleting it means that a file found later could
    // only come from the second tap.
    w.ForgetSave();
    CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned[1].Get());
    w.rt.RunFor(0.5);
    EXPECT_EQ(crates->Openings(), 1);
    EXPECT_EQ(w.data->cash, cash);
    EXPECT_FALSE(w.Saved());
}

TEST(Crates, ClosingRemovesTheCratePutsAnotherElsewhereAndFreesItsPoint) {
    FindsWorld w;
    // Eleven points for ten crates leave one spare, which is the only place the replacement can
    // take if the closed crate's point is not to be used again at once.
    SpawnableSurface* surface = w.Surface(FindsWorld::Grid(11));
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)});
    Crate* opened = crates->supplyCratesSpawned.front().Get();
    const eng::Vector3 at = opened->transform()->position();
    int destroyed = 0;
    opened->OnCrateDestroy.Subscribe([&] { ++destroyed; });
    CrateOpener::Current()->OpenCrate(opened);
    w.rt.RunFor(0.5);
    crates->DestroyCrate();
    // A second press of close finds nothing open and changes nothing.
    crates->DestroyCrate();
    w.rt.Step();
    // The destroy event is raised once although close was pressed twice.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(w.Panel("Crate")->ActiveInScene());
    EXPECT_EQ(crates->currentCrate.Get(), nullptr);
    ASSERT_EQ(crates->supplyCratesSpawned.size(), 10u);
    for (const auto& c : crates->supplyCratesSpawned) {
        ASSERT_TRUE(c.Get());
        // Neighbouring points are 10 m apart, so more than a metre of distance means a different
        // point.
        EXPECT_GT(glm::length(c->transform()->position() - at), 1.0f);
    }
    // Eleven points, ten crates: the freed one is the only one free.
    EXPECT_EQ(std::count_if(surface->spawnPoints.begin(), surface->spawnPoints.end(), [](const auto& p) { return !p->isUsed; }), 1);
    // And a new crate can open now.
    CrateOpener::Current()->OpenCrate(crates->supplyCratesSpawned.front().Get());
    // The opening is counted at the tap itself: no time has passed here, and the panel is still
    // waiting for the lid.
    EXPECT_EQ(crates->Openings(), 2);
}

// Points are stored in the surface's own space and moved with it on each choice: 5 + 10 gives x =
// 15. The stored point must stay at 5, or the place would drift each time it is reused.
TEST(Crates, TheSamePointFreedAndTakenAgainGivesTheSamePlace) {
    FindsWorld w;
    SpawnableSurface* surface = w.Surface({eng::Vector3(5.0f, 20.0f, -7.0f)});
    surface->transform()->SetPosition(eng::Vector3(10.0f, 0.0f, 0.0f));
    const SpawnableSurface::Choice first = surface->GetRandomPoint();
    ASSERT_TRUE(first);
    first.spawnPoint->isUsed = true;
    // With its only point in use the surface returns an empty choice, which converts to false.
    // Callers have to test it before using the position.
    EXPECT_FALSE(surface->GetRandomPoint());
    first.spawnPoint->isUsed = false;
    const SpawnableSurface::Choice again = surface->GetRandomPoint();
    ASSERT_TRUE(again);
    EXPECT_EQ(again.position, first.position);
    EXPECT_EQ(again.position, eng::Vector3(15.0f, 20.0f, -7.0f));
    EXPECT_EQ(again.spawnPoint->point, eng::Vector3(5.0f, 20.0f, -7.0f));
}

TEST(Crates, TheGroundBelowIsFoundByARayOrGivesZerosOverNothing) {
    FindsWorld w;
    const GroundHit hit = SpawnableSurface::GetPointToGround(eng::Vector3(3.0f, 40.0f, 4.0f), 0.0f);
    EXPECT_TRUE(hit.found);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Far off the flat ground, with no terrain, nothing lies below.
    const GroundHit none = SpawnableSurface::GetPointToGround(eng::Vector3(5000.0f, 40.0f, 0.0f), 0.0f);
    EXPECT_FALSE(none.found);
    // Zeros are also a real place on the flat ground, so only the found flag tells a miss from a
    // hit at the origin.
    EXPECT_EQ(none.point, eng::Vector3(0.0f));
}

TEST(SupplyDrops, ADropFallsFreelyOpensAt30SinksAt5MetresASecondAndLandsAt1) {
    FindsWorld w;
    w.Surface({eng::Vector3(0.0f, 60.0f, 0.0f)});
    CratesManager* crates = w.Crates({FindsWorld::Item(Type::cash, 500)}, {FindsWorld::Item(Type::cash, 900)}, 0);
    // The sound counter keeps running, so the test compares against its value before the drop.
    const int sounds = SoundsStarted();
    Crate* crate = crates->SpawnDropCrate();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->gameObject->name, "SupplyDrop");
    EXPECT_EQ(crates->supplyDropsSpawned.size(), 1u);
    auto* drop = crate->gameObject->FindComponent<SupplyDrop>();
    ASSERT_NE(drop, nullptr);
    float openedAt = -1.0f;
    bool sankSteadily = true, fellFreelyFirst = false, fellFreelyLast = false;
    // The loop ends at landing, and the limit of 1000 steps makes a drop that never lands fail the
    // test instead of hanging it.
    for (int step = 0; step < 50 * 20 && !drop->hasLanded; ++step) {
        w.rt.Step();
        const float h = drop->currentHeight;
        const float vy = drop->rb->velocity().y;
        // Falling from 60 m to 30 m reaches about 24 m/s under normal gravity, so passing 15 m/s
        // proves that nothing braked the drop before the parachute opened.
        if (!drop->isParachuteOpen && vy < -15.0f) fellFreelyFirst = true;
        // Close to the ground the speed limit is lifted again, although the parachute still counts
        // as open, so the drop goes faster than its steady 5 m/s.
        if (drop->isParachuteOpen && h < 4.5f && vy < -5.2f) fellFreelyLast = true;
        if (drop->isParachuteOpen && openedAt < 0.0f) openedAt = h;
        // The band from 6 to 29 m leaves out the braking just after opening and the free fall at
        // the end. One step outside the tolerance turns the flag false for good.
        if (drop->isParachuteOpen && h > 6.0f && h < 29.0f) sankSteadily = sankSteadily && std::fabs(vy + 5.0f) < 0.3f;
    }
    EXPECT_TRUE(fellFreelyFirst);
    EXPECT_TRUE(fellFreelyLast);
    EXPECT_TRUE(drop->hasLanded);
    EXPECT_NEAR(openedAt, 30.0f, 1.0f);
    EXPECT_TRUE(sankSteadily);
    EXPECT_LE(drop->currentHeight, 1.0f);
    EXPECT_EQ(SoundsStarted() - sounds, 1);
    const std::vector<std::string>& states = drop->PlayedStates();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], "Initial");
    EXPECT_EQ(states[1], "Deploy");
    EXPECT_EQ(std::count(states.begin(), states.end(), "Land"), 1);
    // The parachute folds away once it has settled.
    w.rt.RunFor(4.0);
    // Once kinematic, the body is no longer moved by gravity or contacts, so the landed box stays
    // where it is.
    EXPECT_TRUE(drop->rb->kinematicBody);
    EXPECT_EQ(drop->parachuteBone1->localScale(), eng::Vector3(0.0f));
}

TEST(SupplyDrops, ADropPaysFiveRowsAndItsBoxOpensOnlyOnceLandedWithTheCameraNear) {
    FindsWorld w;
    w.Surface({eng::Vector3(0.0f, 3.0f, 0.0f)});
    // The crate table is empty, so what is paid can only come from the drop table: five rows of
    // 900, doubled, make 9000.
    CratesManager* crates = w.Crates({}, {FindsWorld::Item(Type::cash, 900)}, 0);
    eng::GameObject* cameraObject = eng::GameObject::Create("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AttachComponent<eng::Camera>();
    cameraObject->transform()->SetPosition(eng::Vector3(0.0f, 3.0f, -8.0f));
    Crate* crate = crates->SpawnDropCrate();
    auto* drop = crate->gameObject->FindComponent<SupplyDrop>();
    // In the air a tap pays, but the box stays shut.
    const int cash = w.data->cash;
    CrateOpener::Current()->OpenCrate(crate);
    w.rt.RunFor(0.5);
    EXPECT_EQ(crates->LastRows().size(), 5u);
    EXPECT_EQ(w.data->cash, cash + 5 * 1800);
    EXPECT_EQ(w.Panel("Crate/Panel/Label")->FindComponent<eng::ui::Text>()->text, "Supply Drop");
    // A drop fills the second extra row too, which a supply crate leaves hidden.
    EXPECT_TRUE(w.Panel("Crate/Panel/ExtraItemsHolder/Row1")->ActiveInScene());
    EXPECT_FALSE(drop->isBoxOpen);
    // Landing is set by hand, so the distance to the camera is the only condition left to test. At
    // about 25 m the box stays shut, at about 8 m it opens.
    drop->hasLanded = true;
    cameraObject->transform()->SetPosition(eng::Vector3(0.0f, 3.0f, -25.0f));
    drop->OpenBox();
    EXPECT_FALSE(drop->isBoxOpen);
    cameraObject->transform()->SetPosition(eng::Vector3(0.0f, 3.0f, -8.0f));
    drop->OpenBox();
    EXPECT_TRUE(drop->isBoxOpen);
    EXPECT_TRUE(drop->openCrate->ActiveInScene());
    EXPECT_FALSE(drop->supplyDropCollider->IsEnabled());
    crates->DestroyCrate();
    w.rt.Step();
    // A closed drop leaves its list without a replacement, while a closed supply crate is replaced
    // at once.
    EXPECT_TRUE(crates->supplyDropsSpawned.empty());
    EXPECT_TRUE(crates->supplyCratesSpawned.empty());
}

TEST(SupplyDrops, DropsFallOnTheirTimerOnlyWhereTheSceneAllowsThem) {
    for (const bool allowed : {false, true}) {
        FindsWorld w;
        w.Surface(FindsWorld::Grid(30));
        // The manager is put together by hand because Crates() would start it before the times and
        // the permission for drops could be set.
        eng::GameObject* o = FindsWorld::Inactive("Crates");
        auto* m = o->AttachComponent<CratesManager>();
        m->supplyCrate = FindsWorld::Template("Templates/Finds/SupplyCrate.json", o->transform());
        m->dropCrate = FindsWorld::Template("Templates/Finds/SupplyDrop.json", o->transform());
        m->maxSupplyCrates = 0;
        m->minTime_dropCrate = 2.0f;
        m->maxTime_dropCrate = 3.0f;
        m->spawnSupplyDrop = allowed;
        o->SetActivation(true);
        // Gaps of 2 to 3 s fit into 10 s between three times (10 / 3) and five times (10 / 2),
        // which gives the bounds below.
        w.rt.RunFor(10.0);
        if (allowed) {
            EXPECT_GE(m->supplyDropsSpawned.size(), 3u);
            EXPECT_LE(m->supplyDropsSpawned.size(), 5u);
        } else {
            EXPECT_TRUE(m->supplyDropsSpawned.empty());
        }
    }
}

}  // namespace
}  // namespace offroad::test
