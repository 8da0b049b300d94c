// The decal editor over the vehicle on the garage stand: opened by the garage's button, layers
// placed on the body, dragged, deleted, reordered, and the record holding what the screen shows.
#include <gtest/gtest.h>

#include "frame/ui/UIViewsManager.h"
#include "garage/decals/DecalsInterface.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/paint/MeshRay.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/ui/Button.h"
#include "tests/garage/stand/HomeStand.h"

namespace offroad {
namespace {

using Layer = DecalsData::LayerData;

// Holds the whole scene for one test. The raw pointers refer to objects of that scene and own
// nothing. They stay null when the vehicle never arrives, because a constructor cannot use gtest's
// fatal assertions; each test therefore asserts the pointers it needs first.
struct Editor {
    test::HomeStand home{test::TestName()};
    GarageManager* garage = nullptr;
    DecalsInterface* editor = nullptr;
    VehicleMain* vehicle = nullptr;

    // "Home" with the stand's vehicle; the record gets the layers before the editor opens.
    explicit Editor(const std::vector<Layer>& layers = {}) {
        garage = home.WaitForVehicle();
        if (!garage) return;
        vehicle = garage->spawnedVehicle.Get();
        // The record is filled before the button is pressed, because the editor takes its layers
        // from it on opening. Each layer is copied into its own shared object, so the caller's
        // vector stays untouched by edits.
        vehicle->vehicleData->decalsData.layer_datas.clear();
        for (const Layer& l : layers) vehicle->vehicleData->decalsData.layer_datas.push_back(std::make_shared<Layer>(l));
        home.runtime.RunFor(0.5);
        eng::GameObject* button = eng::GameObject::Find("Canvas/Garage/Content/DecalsButton");
        EXPECT_NE(button, nullptr);
        // Pressing the real button also tests the garage's wiring to the editor, which a direct
        // call to open it would miss.
        if (button) button->FindComponent<eng::ui::Button>()->Press();
        editor = DecalsInterface::instance.Get();
        home.runtime.RunFor(0.1);
    }
    // A missing item is reported as a failure here, but the test runs on with a null result.
    std::shared_ptr<DecalsInterface::DecalItemElement> Item(const std::string& name) const {
        for (const auto& e : editor->decalsItems)
            if (e->decalItem->name_id == name) return e;
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    // A reference to the live record, so each call sees the editor's latest writes.
    const std::vector<std::shared_ptr<Layer>>& Record() const { return vehicle->vehicleData->decalsData.layer_datas; }
    std::string Count() const { return editor->labelLayersCount->text; }
};

// A layer on the middle of the body's right side, looking into it.
Layer OnTheRightSide(const VehicleMain& v, const std::string& name, float along = 0.0f) {
    // The identity matrix below keeps everything in the mesh's own space. The ray starts one unit
    // outside the bounds at mid height and runs towards negative x, so it meets the right side
    // first; "along" shifts it along z.
    const eng::Mesh& mesh = *v.bodyRenderer->mesh;
    const eng::Bounds b = mesh.bounds();
    eng::Vector3 hit;
    EXPECT_TRUE(eng::paint::RayHitsMesh(mesh, eng::Matrix4(1.0f),
                                        eng::Ray{eng::Vector3(b.max.x + 1, b.center().y, b.center().z + along), {-1, 0, 0}}, hit));
    // Set 0.05 outside the hit point, so the layer starts just off the surface and looks at it.
    return Layer(name, "numbers", false, hit + eng::Vector3(0.05f, 0, 0), eng::Quat::Euler(0, -90, 0), eng::Color(1, 0.8f, 0.1f, 1),
                 15.0f, 3.0f, "metal");
}

TEST(DecalsEditor, TheGaragesButtonOpensTheEditorOverTheStandsVehicleAndBackReturns) {
    Editor e;
    ASSERT_TRUE(e.editor && e.vehicle);
    EXPECT_TRUE(e.editor->IsOpen());
    EXPECT_EQ(UIViewsManager::instance->currentView->menu_id, "decals");
    EXPECT_EQ(e.Count(), "0/16");
    EXPECT_EQ(e.editor->decalsCategories.size(), 5u);
    EXPECT_EQ(e.editor->decalsItems.size(), 40u);
    // Closing is given half a second of frames before the view is checked.
    e.editor->OnBackMenu();
    e.home.runtime.RunFor(0.5);
    EXPECT_FALSE(e.editor->IsOpen());
    EXPECT_EQ(UIViewsManager::instance->currentView->menu_id, "garage");
}

TEST(DecalsEditor, PlacesMovesAndDeletesLayersAndTheRecordHoldsWhatItShows) {
    Editor e;
    ASSERT_TRUE(e.editor);
    e.editor->OnDecalElement(e.Item("num_3"));
    // The label's spacing depends on which step wrote it: placing, loading layers and removing all
    // give "1/ 16", while an empty start and a delete give "1/16". The tests compare the text
    // exactly.
    EXPECT_EQ(e.Count(), "1/ 16");
    ASSERT_TRUE(e.editor->currentDecalLayer);
    PaintController* first = e.editor->currentDecalLayer->paintController.Get();
    e.home.runtime.RunFor(0.2);
    // The new layer went onto the paint nearest the screen's centre: the body's paint is what
    // the camera sees where it lies.
    eng::Camera* camera = e.garage->garageCamera.Get();
    ASSERT_TRUE(camera);
    // A round trip: the layer's position is projected to the screen and that point is traced back
    // to the paint. Landing within 0.05 of the start shows that the layer lies on the surface the
    // camera sees, not behind it or in the air.
    const eng::Vector3 seen = camera->WorldToScreenPoint(first->transform()->position());
    eng::Vector3 onBody;
    ASSERT_TRUE(e.editor->GetPaintPos({seen.x, seen.y}, onBody));
    EXPECT_LT(glm::length(first->transform()->position() - onBody), 0.05f);
    EXPECT_LT(glm::length(eng::Vector2(seen.x, seen.y) - e.editor->screenCenter), 250.0f);

    // A drag moves it with the finger.
    const eng::Vector3 before = first->transform()->position();
    // Frames must run between the touch and its release, so that the editor can apply the drag
    // while it is still held.
    e.editor->OnTouchDown();
    e.editor->OnTouchPos({-70, -30});
    e.home.runtime.RunFor(0.2);
    e.editor->OnTouchUp();
    const eng::Vector3 moved = first->transform()->position();
    EXPECT_GT(glm::length(moved - before), 0.1f);
    // The record is read only after the confirmation, which is what writes the placed layer to it.
    e.editor->OnButtonConfirm();
    ASSERT_EQ(e.Record().size(), 1u);
    EXPECT_EQ(e.Record()[0]->name_id, "num_3");
    EXPECT_EQ(e.Record()[0]->cat_id, "numbers");
    // The record keeps the position relative to the parent, so it is compared with the local
    // position, not the world one.
    EXPECT_LT(glm::length(e.Record()[0]->position - first->transform()->localPosition()), 1e-5f);
    EXPECT_EQ(e.Record()[0]->size, 3.0f);

    // A second layer, then the first deleted: the record keeps the second.
    e.editor->OnDecalElement(e.Item("num_8"));
    e.home.runtime.RunFor(0.2);
    e.editor->OnButtonConfirm();
    ASSERT_EQ(e.Record().size(), 2u);
    // A confirmed layer has to be selected again before it can be deleted.
    e.editor->OnDecalLayer(e.editor->decalLayers.front());
    e.editor->OnButtonDeleteLayer();
    EXPECT_EQ(e.Count(), "1/16");
    // Deleting updates the record at once, with no confirmation in between.
    ASSERT_EQ(e.Record().size(), 1u);
    EXPECT_EQ(e.Record()[0]->name_id, "num_8");
    EXPECT_EQ(e.editor->decalLayers.size(), 1u);

    // Leaving keeps the stamps on the body, and the save holds the layer.
    e.editor->OnBackMenu();
    e.home.runtime.RunFor(0.3);
    // Carries out the stamps still waiting, so that the pixels read below include them.
    eng::paint::MeshPainter::FlushAll(eng::paint::StampPath::Processor);
    int painted = 0;
    const eng::Image& img = e.vehicle->DecalTexture()->stamped();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) painted += img.GetPixel(x, y).a > 0;
    // Counts pixels that are not fully transparent; the threshold only rules out an empty or
    // nearly empty texture.
    EXPECT_GT(painted, 100);
    // The editor's paint controllers are gone after leaving, so what remains of the decal is in
    // the texture.
    EXPECT_EQ(e.vehicle->gameObject->FindComponentsBelow<PaintController>(true).size(), 0u);
}

TEST(DecalsEditor, LoadingCountsTheLayersAndDeleteAndRemoveAllTellTheRest) {
    // Opened only to reach the vehicle's mesh: the layers must be worked out before the second
    // Editor is built, since its constructor puts them into the record. The probe is closed before
    // that one opens.
    Editor probe;
    ASSERT_TRUE(probe.vehicle);
    const std::vector<Layer> three{OnTheRightSide(*probe.vehicle, "num_1", -1), OnTheRightSide(*probe.vehicle, "num_2", 0),
                                   OnTheRightSide(*probe.vehicle, "num_4", 1)};
    probe.editor->OnBackMenu();
    Editor e(three);
    ASSERT_TRUE(e.editor);
    EXPECT_EQ(e.Count(), "3/ 16");
    EXPECT_EQ(e.editor->decalLayers.size(), 3u);
    // Layers loaded from the record lie fixed on the body, unlike one that is still being placed.
    for (const auto& l : e.editor->decalLayers) EXPECT_FALSE(l->isFloating);
    e.editor->OnDecalLayer(e.editor->decalLayers[1]);
    e.editor->OnButtonDeleteLayer();
    EXPECT_EQ(e.Count(), "2/16");
    e.editor->OnButtonRemoveDecals();
    EXPECT_EQ(e.Count(), "0/ 16");
    EXPECT_TRUE(e.Record().empty());
}

TEST(DecalsEditor, ASeventeenthItemDoesNothing) {
    Editor probe;
    ASSERT_TRUE(probe.vehicle);
    std::vector<Layer> sixteen;
    // Spreads the layers from -1.5 to -1.5 + 0.2 × 15 = 1.5 along the side, filling the editor to
    // its limit of 16.
    for (int i = 0; i < 16; ++i) sixteen.push_back(OnTheRightSide(*probe.vehicle, "num_5", -1.5f + 0.2f * i));
    probe.editor->OnBackMenu();
    Editor e(sixteen);
    ASSERT_TRUE(e.editor);
    ASSERT_EQ(e.editor->decalLayers.size(), 16u);
    e.editor->OnDecalElement(e.Item("flame_low"));
    EXPECT_EQ(e.editor->decalLayers.size(), 16u);
    // The refused item must not leave a half-made layer selected either.
    EXPECT_FALSE(e.editor->currentDecalLayer);
    EXPECT_EQ(e.Record().size(), 16u);
}

// Selecting a saved layer and confirming it untouched, while the camera swings round to it, must
// leave its record as it was: else the workshop would list (and charge for) a change never made.
TEST(DecalsEditor, AnUntouchedLayerSelectedAndConfirmedKeepsItsRecord) {
    Editor probe;
    ASSERT_TRUE(probe.vehicle);
    const Layer saved = OnTheRightSide(*probe.vehicle, "num_7", 0.3f);
    probe.editor->OnBackMenu();
    Editor e({saved});
    ASSERT_TRUE(e.editor);
    // The layers are held by shared pointers, so a plain copy would share them and compare equal
    // whatever the editor did. The snapshot needs layers of its own.
    const DecalsData before = DecalsData::CopyOf(&e.vehicle->vehicleData->decalsData);
    e.editor->OnDecalLayer(e.editor->decalLayers.front());
    // Gives the camera time to move while the layer is selected, which is when an unwanted change
    // could creep in.
    e.home.runtime.RunFor(1.0);
    e.editor->OnButtonConfirm();
    ASSERT_EQ(e.Record().size(), 1u);
    EXPECT_TRUE(e.vehicle->vehicleData->decalsData.IsEquals(&before));
}

TEST(DecalsEditor, LayerOrderMovesTheEditedLayerAndStopsAtTheEnds) {
    Editor probe;
    ASSERT_TRUE(probe.vehicle);
    const std::vector<Layer> two{OnTheRightSide(*probe.vehicle, "num_1", -0.5f), OnTheRightSide(*probe.vehicle, "num_2", 0.5f)};
    probe.editor->OnBackMenu();
    Editor e(two);
    ASSERT_TRUE(e.editor);
    // Holding the layers themselves lets the checks follow them by identity while their places in
    // the list change.
    auto a = e.editor->decalLayers[0], b = e.editor->decalLayers[1];
    e.editor->OnDecalLayer(b);
    e.editor->OnLayerUp();  // already last
    EXPECT_EQ(e.editor->decalLayers[1], b);
    e.editor->OnLayerDown();
    EXPECT_EQ(e.editor->decalLayers[0], b);
    // Priorities follow the list's order: after the move b is at index 0 and a at index 1.
    EXPECT_EQ(b->paintController->priority, 0);
    EXPECT_EQ(a->paintController->priority, 1);
    e.editor->OnLayerDown();  // already first
    EXPECT_EQ(e.editor->decalLayers[0], b);
    e.editor->OnButtonConfirm();
    ASSERT_EQ(e.Record().size(), 2u);
    // The new order reaches the record too: num_2 was loaded second and is now stored first.
    EXPECT_EQ(e.Record()[0]->name_id, "num_2");
}

TEST(DecalsEditor, ThePaletteHoldsWhiteThreeGreysAndThreeValuesOfEightHues) {
    const std::vector<eng::Color> p = DecalsInterface::DefaultPalette();
    // 1 white + 3 greys + 8 hues × 3 values = 28. Black counts as the first grey, followed by one
    // third and two thirds.
    ASSERT_EQ(p.size(), 28u);
    EXPECT_EQ(p[0], eng::Color(1, 1, 1, 1));
    EXPECT_EQ(p[1], eng::Color(0, 0, 0, 1));
    EXPECT_NEAR(p[2].r, 0.33333334f, 1e-6f);
    EXPECT_NEAR(p[3].g, 0.6666667f, 1e-6f);
    // Hue 0 at full value: red with 30 % white; the last swatch is hue 7/8 at 1 - 2 × 0.2333.
    EXPECT_NEAR(p[4].r, 1.0f, 1e-6f);
    EXPECT_NEAR(p[4].g, 0.3f, 1e-6f);
    // The largest channel gives the colour's value whichever channel it is: 1 - 2 × 0.2333 is
    // about 0.5333.
    EXPECT_NEAR(std::max({p[27].r, p[27].g, p[27].b}), 1.0f - 2 * 0.23333333f, 1e-5f);
}

}  // namespace
}  // namespace offroad
