// The map HUD: where markers land, the minimap kept on the player, the full map opened and closed
// with the minimap toggle on and off, markers removed twice, a map without a size, the vehicle's
// own marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/world/DrawnAngle.h"
#include "tests/world/hud/HudWorld.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad::test {
namespace {

// Marks the markers that stand for a player. The tests below never read the colour back.
const eng::Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Builds a new HUD for each case and adds one marker. A marker's place is its distance from the
// pivot times the map's shown width over the map's size in metres: 512 m north on a map of 1024
// shown 1000 wide gives 512 * 1000 / 1024 = 500. World z becomes the map's y, and world height
// drops out, which is why some cases carry a height of 30 or 12.
TEST(UIMapTest, MarkersLandAtTheMapsOriginAndScaleByTheShownWidth) {
    struct Case {
        const char* what;
        int mapSize;
        eng::Vector3 fromPivot;
        eng::Vector2 expected;
    };
    for (const Case& c : {Case{"at the pivot", 2048, eng::Vector3(0, 30, 0), eng::Vector2(0, 0)},
                          Case{"1024 m east on a map of 1024", 1024, eng::Vector3(1024, 12, 0), eng::Vector2(1000, 0)},
                          Case{"512 m north on a map of 1024", 1024, eng::Vector3(0, 0, 512), eng::Vector2(0, 500)},
                          Case{"2048 m north-east on a map of 2048", 2048, eng::Vector3(2048, 0, 2048),
                               eng::Vector2(1000, 1000)}}) {
        SCOPED_TRACE(c.what);
        HudWorld w(c.mapSize);
        EXPECT_EQ(w.map->mapSize, c.mapSize);
        ASSERT_EQ(w.map->mapState, UIMap::MapState::minimap);
        EXPECT_EQ(w.map->mapRect->rect().width, 1000.0f);
        // The pivot is moved off zero on both axes before the marker is added, so a placement that
        // forgot to subtract it would miss every expected position.
        w.map->mapPivotOffset = eng::Vector3(-300.0f, 0.0f, 75.0f);
        auto marker = w.map->AddIndicator("task", w.map->mapPivotOffset + c.fromPivot, "UI/Map/indicator",
                                          eng::Color::White(), 32);
        ASSERT_TRUE(marker);
        w.rt.Step();
        EXPECT_NEAR(marker->uiPosition.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(marker->uiPosition.y, c.expected.y, 1e-3f);
        // The rect has to be moved too, not only the stored position, because the rect is what
        // gets drawn.
        EXPECT_EQ(marker->rectTransform->anchorOffset, marker->uiPosition);
        EXPECT_EQ(marker->rectTransform->sizeOverAnchors, eng::Vector2(32, 32));
    }
}

// The map is 1000 m and shown 1000 wide, so one metre is one unit and the player at (250, 600) is
// at the same numbers on the map. To centre that point the map itself is shifted by half the
// window less the player's position, while the marker stays a child that moves with the map.
TEST(UIMapTest, TheMinimapKeepsThePlayerAtItsCentreAndTurnsTheMarkerWithTheHeading) {
    HudWorld w(1000);
    auto player = w.map->AddIndicator("player", eng::Vector3(250, 0, 600), "UI/Map/indicator", kGreen, 32);
    ASSERT_TRUE(player);
    w.map->SetPlayerIndicator(player);
    player->Update(eng::Vector3(250, 4, 600), -90.0f);
    w.rt.Step();
    const eng::ui::Rect window = w.map->minimapContainerRect->rect();
    EXPECT_EQ(w.map->mapRect->anchorOffset, eng::Vector2(window.width / 2 - 250, window.height / 2 - 600));
    // The player's marker sits at the window's centre on screen.
    const eng::Vector3 centre =
        eng::ui::UiLocalToWorldPoint(w.map->minimapContainerRect.Get(), eng::Vector3(window.center(), 0.0f));
    // Both points are taken to world space before they are compared, since the marker's rect and
    // the window's rect have different local spaces.
    const eng::Vector3 marker = eng::ui::UiLocalToWorldPoint(player->rectTransform.Get(), eng::Vector3(0.0f));
    EXPECT_NEAR(marker.x, centre.x, 0.5f);
    EXPECT_NEAR(marker.y, centre.y, 0.5f);
    // The heading of -90 reads back as 270: the angle is reported within a full positive turn.
    EXPECT_NEAR(player->rectTransform->localAnglesDeg().z, 270.0f, 0.01f);
    EXPECT_TRUE(player->image->IsEnabled());
    // Hiding switches off the image alone. Updates must still move the marker, or it would
    // reappear at an old place when shown again.
    player->Hide();
    player->Update(eng::Vector3(300, 0, 600), 0.0f);
    w.rt.Step();
    EXPECT_FALSE(player->image->IsEnabled());
    EXPECT_NEAR(player->uiPosition.x, 300.0f, 1e-3f) << "a hidden marker keeps moving";
    player->Show();
    EXPECT_TRUE(player->image->IsEnabled());
}

// Compares the angle as drawn on screen rather than the local one, so a rotation picked up from a
// parent would count as well. The two displays hang the map under different containers, hence the
// same headings on both.
TEST(UIMapTest, MarkersAreDrawnTurnedToTheirHeadingOnTheMinimapAndTheFullMap) {
    HudWorld w(1000);
    auto player = w.map->AddIndicator("player", eng::Vector3(250, 0, 600), "UI/Map/indicator", kGreen, 32);
    ASSERT_TRUE(player);
    w.map->SetPlayerIndicator(player);
    // The minimap has to come first: a new HUD starts in that state, and the same world is then
    // switched to the full map for the second round.
    for (bool full : {false, true}) {
        if (full) w.map->ShowMap();
        for (float heading : {0.0f, 30.0f, -90.0f, 135.0f, 180.0f}) {
            SCOPED_TRACE(std::string(full ? "full map, " : "minimap, ") + std::to_string(heading));
            player->Update(eng::Vector3(250, 0, 600), heading);
            w.rt.Step();
            // The difference is wrapped before the comparison, because two equal directions can
            // differ by a whole turn, as 270 and -90 do.
            EXPECT_NEAR(Wrapped(DrawnAngle(player->element.Get()) - heading), 0.0f, 0.05f);
        }
    }
}

// Near the map's edges the minimap window shows only the map: the map's edge stops at the window's,
// and the player's marker moves off the centre to where the player is on it.
TEST(UIMapTest, TheMinimapShowsOnlyTheMapNearItsEdges) {
    struct Case {
        const char* what;
        eng::Vector3 player;
    };
    // One unit is one metre here as well. At x = 30 a centred window would ask for an offset of
    // half its width less 30, which is above zero for a window wider than 60, so the offset stops
    // at 0. At x = 995 the other limit holds, the window's width less 1000.
    for (const Case& c : {Case{"by the west edge", eng::Vector3(30, 0, 600)}, Case{"by the south edge", eng::Vector3(500, 0, 12)},
                          Case{"in the north-east corner", eng::Vector3(995, 0, 990)},
                          Case{"on the edge itself", eng::Vector3(0, 0, 0)}, Case{"in the middle", eng::Vector3(500, 0, 500)}}) {
        SCOPED_TRACE(c.what);
        HudWorld w(1000);
        auto player = w.map->AddIndicator("player", c.player, "UI/Map/indicator", kGreen, 32);
        ASSERT_TRUE(player);
        w.map->SetPlayerIndicator(player);
        w.rt.Step();
        const eng::ui::Rect window = w.map->minimapContainerRect->rect();
        const eng::Vector2 offset = w.map->mapRect->anchorOffset;
        const float side = w.map->mapRect->rect().width;
        // The clamps further down need this: std::clamp is undefined when its lower bound, window
        // less side, is above its upper bound of 0.
        ASSERT_GT(side, window.width);
        // The map covers the whole window.
        EXPECT_LE(offset.x, 0.0f);
        EXPECT_LE(offset.y, 0.0f);
        // The offset is the map's lower left corner seen from the window's, so offset plus side is
        // its far edge, which must not fall short of the window's far edge.
        EXPECT_GE(offset.x + side, window.width);
        EXPECT_GE(offset.y + side, window.height);
        // The marker stands where the player is on the map, in the window.
        const eng::Vector2 onWindow = offset + player->uiPosition;
        EXPECT_GE(onWindow.x, 0.0f);
        EXPECT_LE(onWindow.x, window.width);
        EXPECT_GE(onWindow.y, 0.0f);
        EXPECT_LE(onWindow.y, window.height);
        // At the centre wherever the window can be, off it only as far as the edge demands.
        const float wantX = std::clamp(window.width / 2 - player->uiPosition.x, window.width - side, 0.0f);
        // Each axis is clamped by itself. By the south edge, at (500, 12), y is held at 0 while x
        // still follows the player.
        const float wantY = std::clamp(window.height / 2 - player->uiPosition.y, window.height - side, 0.0f);
        EXPECT_NEAR(offset.x, wantX, 1e-3f);
        EXPECT_NEAR(offset.y, wantY, 1e-3f);
    }
}

// Runs the same opening and closing twice. The toggle decides what closing leads back to: the
// minimap when it is on, no map at all when it is off.
TEST(UIMapTest, TheFullMapOpensAndClosesBackToTheMinimapOnlyWhenItsToggleIsOn) {
    for (bool toggleOn : {true, false}) {
        SCOPED_TRACE(toggleOn ? "minimap toggle on" : "minimap toggle off");
        HudWorld w;
        EXPECT_TRUE(w.Shown("Minimap"));
        // The minimap is drawn partly see-through; the full map resets the image to opaque white.
        EXPECT_NEAR(w.map->imageMap->color.a, 0.75f, 1e-6f);
        if (!toggleOn) {
            w.map->toggleMinimap->SetIsOn(false);
            // The state is read without a step in between, so the toggle has to act within SetIsOn
            // itself.
            EXPECT_EQ(w.map->mapState, UIMap::MapState::closed) << "the toggle is bound to the minimap";
            EXPECT_FALSE(w.Shown("Minimap"));
        }
        w.map->ShowMap();
        EXPECT_EQ(w.map->mapState, UIMap::MapState::opened);
        EXPECT_EQ(w.CurrentView(), "panel-map");
        EXPECT_FALSE(w.Shown("Minimap"));
        // There is one map rect for both displays. Opening moves it into the full map's container,
        // where it is 600 wide instead of 1000, so marker positions scale differently there.
        EXPECT_EQ(w.map->mapRect->parent(), w.map->uiMapContainer.Get());
        EXPECT_EQ(w.map->mapRect->rect().width, 600.0f);
        EXPECT_EQ(w.map->imageMap->color, eng::Color::White());
        w.rt.Step();
        // The full map is not shifted to follow the player; any offset left from the minimap has
        // to be cleared.
        EXPECT_EQ(w.map->mapRect->anchorOffset, eng::Vector2(0.0f));

        w.map->HideMap();
        EXPECT_EQ(w.CurrentView(), "");
        EXPECT_EQ(w.Shown("Minimap"), toggleOn);
        EXPECT_EQ(w.map->mapState, toggleOn ? UIMap::MapState::minimap : UIMap::MapState::closed);
        // With the toggle off nothing moves the map back, so it keeps the full map's container and
        // its width of 600 while closed.
        EXPECT_EQ(w.map->mapRect->parent(), toggleOn ? static_cast<eng::Transform*>(w.map->minimapContainerRect.Get())
                                                     : static_cast<eng::Transform*>(w.map->uiMapContainer.Get()));
        EXPECT_EQ(w.map->mapRect->rect().width, toggleOn ? 1000.0f : 600.0f);
    }
}

// Removal must accept a marker that is already gone, one the map never held and a null pointer,
// and leave the other markers as they were.
TEST(UIMapTest, AMarkerRemovedTwiceOrNeverAddedIsPassedOver) {
    HudWorld w;
    auto kept = w.map->AddIndicator("kept", eng::Vector3(10, 0, 10), "", eng::Color::White(), 32);
    auto gone = w.map->AddIndicator("gone", eng::Vector3(20, 0, 20), "", eng::Color::White(), 32);
    ASSERT_TRUE(kept && gone);
    // Made the player's marker before it is removed, so the removal also has to clear the map's
    // reference to it.
    w.map->SetPlayerIndicator(gone);
    w.map->RemoveIndicator(gone);
    // The element's destruction is finished by a step; only then does the handle in the marker
    // read as empty.
    w.rt.Step();
    EXPECT_FALSE(gone->element) << "the element went with it";
    EXPECT_EQ(w.map->playerIndicator, nullptr);
    w.map->RemoveIndicator(gone);
    w.map->RemoveIndicator(std::make_shared<UIMap::Indicator>());
    w.map->RemoveIndicator(nullptr);
    w.rt.Step();
    ASSERT_EQ(w.map->indicators.size(), 1u);
    EXPECT_EQ(w.map->indicators.front(), kept);
    EXPECT_TRUE(kept->element);
}

// A size of 0 would make the scale a division by zero. The marker is also the player's, so the
// minimap's centring runs on the same numbers, and an infinite or undefined offset would show up
// there.
TEST(UIMapTest, AMapWithoutASizePutsMarkersAtItsOrigin) {
    HudWorld w(0);
    auto marker = w.map->AddIndicator("crate", eng::Vector3(500, 0, 500), "", eng::Color::White(), 60);
    w.map->SetPlayerIndicator(marker);
    w.rt.Step();
    EXPECT_EQ(marker->uiPosition, eng::Vector2(0.0f));
    EXPECT_TRUE(std::isfinite(w.map->mapRect->anchorOffset.x) && std::isfinite(w.map->mapRect->anchorOffset.y));
}

TEST(UIMapTest, TheSnapshotIsAnUnparentedCopyOfTheMarkers) {
    HudWorld w;
    // The three markers give the copy its expected three children.
    for (int i = 0; i < 3; ++i) w.map->AddIndicator("m" + std::to_string(i), eng::Vector3(100.0f * i, 0, 0), "", kGreen, 24);
    eng::GameObject* copy = w.map->GetIndicatorsSnapshot();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->transform()->childCount(), 3u);
    // Has to be a new object: handing out the holder itself would let a caller move or destroy the
    // live markers.
    EXPECT_NE(copy, w.map->indicatorsHolder->gameObject);
}

// The vehicle itself drives its marker: the test sets only the transform and steps, and never
// calls the marker's update.
TEST(UIMapTest, AVehicleMovesItsMarkerEveryStepAndTakesItAlongWhenDestroyed) {
    HudWorld w;
    VehicleMain* vm = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
    vm->playerIndicator.value = w.map->AddIndicator("player", eng::Vector3(0.0f), "", kGreen, 32);
    vm->transform()->SetPositionAndRotation(eng::Vector3(400, 7, 900), eng::Quat::Euler(0, 30, 0));
    w.rt.Step();
    // A shared pointer of the test's own, so the marker can still be read after the vehicle and
    // the map have let go of it.
    auto marker = vm->playerIndicator.value;
    EXPECT_NEAR(marker->worldPosition.x, 400.0f, 1e-3f);
    EXPECT_NEAR(marker->worldPosition.z, 900.0f, 1e-3f);
    // The sign turns over: a yaw of 30 degrees gives a heading of -30, because the map's angle
    // runs against the world's yaw.
    EXPECT_NEAR(marker->heading, -30.0f, 1e-3f);
    eng::Destroy(vm->gameObject);
    w.rt.Step();
    // Destroying the vehicle must take the marker off the map's list as well as destroy its
    // element, or the map would keep updating a marker without an owner.
    EXPECT_TRUE(w.map->indicators.empty());
    EXPECT_FALSE(marker->element);
}

}  // namespace
}  // namespace offroad::test
