// The workshop's paint and decal rows on "Home": the paint lists and the decal editor change the
// working copy, closing them lists a priced row, a revert puts the saved look back on the body and
// paying saves it; an apply makes the vehicle's thumbnail again.
#include <gtest/gtest.h>

#include "frame/save/GameDataController.h"
#include "garage/decals/DecalsInterface.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/input/Input.h"
#include "platform/paint/MeshRay.h"
#include "platform/render/Graphics.h"
#include "platform/paint/PaintableTexture.h"
#include "tests/garage/workshop/WorkshopHome.h"

namespace {

using offroad::DecalsInterface;
using offroad::VehicleMain;
using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

// Returns the alpha of the decal texture, row by row, as a value two moments can be compared by.
// Colour is left out: two results are equal when the same texels are covered to the same degree.
std::vector<uint8_t> DecalTexels(VehicleMain& v) {
    // Stamps still waiting are worked off first, otherwise the image could be read without the
    // layers just laid or taken away.
    eng::paint::MeshPainter::FlushAll(eng::paint::StampPath::Processor);
    const eng::Image& img = v.DecalTexture()->stamped();
    std::vector<uint8_t> alpha;
    alpha.reserve(static_cast<size_t>(img.width() * img.height()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) alpha.push_back(static_cast<uint8_t>(img.GetPixel(x, y).a * 255.0f));
    return alpha;
}

// Counts the texels with any cover. The conversion to bytes cuts off fractions, so an alpha below
// 1/255 has become 0 and is not counted.
int Painted(const std::vector<uint8_t>& alpha) {
    int n = 0;
    for (uint8_t a : alpha) n += a > 0;
    return n;
}

// A layer through the decal editor as the player lays one, then BACK.
void LayADecal(WorkshopHome& home, WorkshopManager& w) {
    w.OnCustomButtonClick("decals");
    DecalsInterface* editor = DecalsInterface::instance.Get();
    // A failed ASSERT leaves only this helper and not the calling test, which is why the callers
    // check for the decals row themselves.
    ASSERT_TRUE(editor && editor->IsOpen());
    std::shared_ptr<DecalsInterface::DecalItemElement> item;
    for (const auto& e : editor->decalsItems)
        if (e->decalItem->name_id == "num_3") item = e;
    ASSERT_TRUE(item);
    editor->OnDecalElement(item);
    // A few frames pass between choosing the decal and confirming it, as they would under a
    // player's hand.
    home.runtime.RunFor(0.2);
    // Confirming comes before going back: the layer has to be accepted while the editor is still
    // open, and the row is looked for only once it has closed.
    editor->OnButtonConfirm();
    editor->OnBackMenu();
    home.runtime.RunFor(0.3);
    EXPECT_FALSE(editor->IsOpen());
}

TEST(WorkshopAppearance, ADecalLaidInTheWorkshopIsAPricedRowThatARevertTakesOffTheBody) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    VehicleMain* v = w->workshopVehicle.Get();
    const std::vector<uint8_t> before = DecalTexels(*v);
    // The stand's vehicle may already carry layers, so the counts below are relative to this one
    // and not to zero.
    const size_t savedLayers = w->savedVehicleData->decalsData.layer_datas.size();

    LayADecal(home, *w);
    EXPECT_EQ(offroad::UIViewsManager::instance->currentView->menu_id, "workshop");
    WorkshopManager::ModElement* row = w->FindMod("decals");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label->text, "DECALS\nDecals");
    EXPECT_EQ(row->price->text, "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 1000");
    EXPECT_EQ(w->mods_price_cash, 1000);
    // The new layer is in the working copy only; the saved data keeps its count until the row is
    // paid.
    EXPECT_EQ(w->workingVehicleData->decalsData.layer_datas.size(), savedLayers + 1);
    EXPECT_EQ(w->savedVehicleData->decalsData.layer_datas.size(), savedLayers);
    // The margin of 100 texels asks for a decal that is really visible on the body, not a few
    // stray texels.
    EXPECT_GT(Painted(DecalTexels(*v)), Painted(before) + 100);

    // The revert goes through the row's own button, so its wiring is tested along with the
    // removal.
    row->buttonRemove->Press();
    home.runtime.RunFor(0.3);
    EXPECT_EQ(w->FindMod("decals"), nullptr);
    EXPECT_EQ(w->mods_price_cash, 0);
    // IsEquals compares contents. The working copy must match the saved layers while remaining a
    // separate object that can be edited again.
    EXPECT_TRUE(w->workingVehicleData->decalsData.IsEquals(&w->savedVehicleData->decalsData));
    EXPECT_EQ(DecalTexels(*v), before) << "the body shows the saved layers again";

    // Opening the editor and leaving without a change lists nothing.
    w->OnCustomButtonClick("decals");
    // No decal is chosen this time, so the working copy still equals the saved one when the editor
    // closes.
    DecalsInterface::instance->OnBackMenu();
    home.runtime.RunFor(0.3);
    EXPECT_EQ(w->FindMod("decals"), nullptr);
}

TEST(WorkshopAppearance, PayingForADecalSavesItsLayers) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    LayADecal(home, *w);
    ASSERT_NE(w->FindMod("decals"), nullptr);
    // Read after the decal is laid and before paying, so the difference below is the price of this
    // one row.
    const int cash = WorkshopHome::Data().cash;
    ASSERT_TRUE(w->Apply(false));
    EXPECT_EQ(WorkshopHome::Data().cash, cash - 1000);
    // The record is fetched by id after the payment, so the check is on what the player's data
    // holds and not on the workshop's copies.
    auto record = offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->decalsData.IsEquals(&w->workingVehicleData->decalsData));
    ASSERT_FALSE(record->decalsData.layer_datas.empty());
    // A new layer is appended, so the one just paid for is the last, whatever the vehicle carried
    // before.
    EXPECT_EQ(record->decalsData.layer_datas.back()->name_id, "num_3");
}

// One paint list and what a choice from it must lead to. The list's name is both the key for
// picking and the name of its scene object; the row's id also serves as the name of the test case.
struct PaintCase {
    const char* list;
    const char* choice;
    const char* row;
    const char* label;
    int cash;
};

class WorkshopPaintRows : public ::testing::TestWithParam<PaintCase> {};

TEST_P(WorkshopPaintRows, AChoiceIsARowAtClosingARevertRestoresItAndPayingSavesIt) {
    const PaintCase& c = GetParam();
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    // A copy by value: paying changes the saved data, and the last check still needs the paint
    // from before.
    const offroad::PaintData savedPaint = w->savedVehicleData->paintData;
    const std::string savedRims = w->SavedAxle(0)->rimsPaint;

    w->OnCustomButtonClick("paint");
    EXPECT_TRUE(w->ui_paint->LocallyActive());
    int listObjects = 0;
    // Each matching object adds 1, and cleared handles are passed over.
    for (const auto& h : w->cleanObjects) listObjects += h && h->name == c.list;
    EXPECT_EQ(listObjects, 1) << "one list object holds every entry";
    home.Pick(c.list, c.choice);
    // The row comes when the panel closes, as the player leaves it.
    EXPECT_EQ(w->FindMod(c.row), nullptr);
    w->OnHideInterface("paint");
    EXPECT_FALSE(w->ui_paint->LocallyActive());
    WorkshopManager::ModElement* row = w->FindMod(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label->text, c.label);
    EXPECT_EQ(w->mods_price_cash, c.cash);

    row->buttonRemove->Press();
    home.runtime.RunFor(0.1);
    EXPECT_EQ(w->FindMod(c.row), nullptr);
    // Body paint lives in the paint data and rims paint on the axle. Both are checked for either
    // case, so a revert that disturbs the other one fails too.
    EXPECT_TRUE(w->workingVehicleData->paintData.IsEquals(&savedPaint));
    EXPECT_EQ(w->WorkingAxle(0)->rimsPaint, savedRims);

    // Chosen again and paid: the save holds it.
    w->OnCustomButtonClick("paint");
    home.Pick(c.list, c.choice);
    w->OnHideInterface("paint");
    const int cash = WorkshopHome::Data().cash;
    ASSERT_TRUE(w->Apply(false));
    EXPECT_EQ(WorkshopHome::Data().cash, cash - c.cash);
    auto record = offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->paintData.IsEquals(&w->workingVehicleData->paintData));
    EXPECT_EQ(record->axleDatas[0]->rimsPaint, w->WorkingAxle(0)->rimsPaint);
    // At least one of the two must differ from the start. That holds for a body choice and for a
    // rims choice alike, and shows the save really changed.
    EXPECT_FALSE(record->paintData.IsEquals(&savedPaint) && record->axleDatas[0]->rimsPaint == savedRims);
}

// The row's id names each case, for example body_paint. Test names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Paint, WorkshopPaintRows,
                         ::testing::Values(PaintCase{"paint_body", "2", "body_paint", "BODY PAINT\nBody", 1200},
                                           PaintCase{"paint_rims", "chrome", "rims_paint", "RIMS PAINT\nRims", 600}),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.row); });

TEST(WorkshopAppearance, PickingTheSavedColourAgainLeavesNoRow) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    w->OnCustomButtonClick("paint");
    std::string saved;
    // The saved colour is found by its selected mark, so the test does not depend on which one the
    // vehicle starts with.
    for (const auto& e : w->lists_table["paint_body"])
        if (e->selected) saved = e->item->name_id;
    ASSERT_FALSE(saved.empty()) << "the saved colour is one of the palette's";
    // The first pick has to be a different colour, or nothing would change and the way back would
    // go untested: with "2" saved it takes "3", otherwise "2".
    home.Pick("paint_body", saved == "2" ? "3" : "2");
    home.Pick("paint_body", saved);
    w->OnHideInterface("paint");
    EXPECT_EQ(w->FindMod("body_paint"), nullptr);
}

TEST(WorkshopAppearance, AnApplyMakesTheThumbnailAgain) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    auto* previews = offroad::VehiclePreviewManager::instance.Get();
    ASSERT_NE(previews, nullptr);
    // Thumbnails still being made from the start are waited out first. Otherwise they could
    // account for the busy state or the new texture that the apply is meant to cause.
    ASSERT_TRUE(home.runtime.RunUntil([&] { return !previews->Busy(); }, 20.0));
    const int id = w->workingVehicleData->id;
    const std::shared_ptr<eng::Texture> before = previews->GetVehicleThumb(id);
    w->OnCustomButtonClick("paint");
    home.Pick("paint_body", "6");
    w->OnHideInterface("paint");
    ASSERT_TRUE(w->Apply(false));
    // Checked before another frame runs: the apply itself must have asked for the thumbnail.
    EXPECT_TRUE(previews->Busy());
    ASSERT_TRUE(home.runtime.RunUntil([&] { return !previews->Busy(); }, 20.0));
    const std::shared_ptr<eng::Texture> after = previews->GetVehicleThumb(id);
    ASSERT_TRUE(after);
    // Different texture objects, not different pixels, are asked for. Holding on to the old one
    // keeps its address from being used again for the new one.
    EXPECT_NE(after, before);
}

}  // namespace

namespace {

class DecalMarkerOnScreen : public ::testing::TestWithParam<eng::Vector2> {};

// The marker over the edited decal sits where the camera shows the decal, whatever the canvas scale.
TEST_P(DecalMarkerOnScreen, TheMarkerSitsOverTheEditedDecal) {
    const eng::Vector2 size = GetParam();
    // The screen size outlives a single test, so it is noted here and put back at the end for the
    // tests that follow.
    const eng::Vector2 screenBefore = eng::Input::screenSize();
    // The render device and the input each hold a size. Both are set before the scene is built, so
    // the camera and the canvas work with the same screen.
    eng::Graphics::device().ResizeScreen(static_cast<int>(size.x), static_cast<int>(size.y));
    eng::Input::SetScreenSize(size);
    {
        // The inner block ends the home before the old size returns, so the scene never sees the
        // second change.
        WorkshopHome home(TestName());
        WorkshopManager* w = home.Enter();
        ASSERT_NE(w, nullptr);
        w->OnCustomButtonClick("decals");
        DecalsInterface* editor = DecalsInterface::instance.Get();
        ASSERT_TRUE(editor && editor->IsOpen());
        for (const auto& e : editor->decalsItems)
            if (e->decalItem->name_id == "num_3") editor->OnDecalElement(e);
        // The marker is given some frames to take its place over the new layer before the two
        // positions are compared.
        home.runtime.RunFor(0.3);
        ASSERT_TRUE(editor->currentDecalLayer);
        const eng::Camera* camera = editor->cameraControl->gameObject->FindComponentBelow<eng::Camera>();
        ASSERT_NE(camera, nullptr);
        // The depth in z is dropped and only the screen position counts. The two may lie up to 2
        // pixels apart.
        const eng::Vector3 seen = camera->WorldToScreenPoint(editor->currentDecalLayer->paintController->transform()->position());
        const eng::Vector2 marker = editor->decalCenter->WorldRect().center();
        EXPECT_LT(glm::length(marker - eng::Vector2(seen.x, seen.y)), 2.0f)
            << "marker at " << marker.x << "," << marker.y << ", decal at " << seen.x << "," << seen.y;
        editor->OnBackMenu();
        home.runtime.RunFor(0.2);
    }
    eng::Graphics::device().ResizeScreen(static_cast<int>(screenBefore.x), static_cast<int>(screenBefore.y));
    eng::Input::SetScreenSize(screenBefore);
}

// Two sizes share the 16:9 shape at different scales and the third is 4:3, so both the scale and
// the shape of the canvas vary.
INSTANTIATE_TEST_SUITE_P(Sizes, DecalMarkerOnScreen,
                         ::testing::Values(eng::Vector2(1280, 720), eng::Vector2(1920, 1080), eng::Vector2(800, 600)),
                         [](const ::testing::TestParamInfo<eng::Vector2>& info) {
                             // The casts give names such as 1280x720; a float written out directly
                             // would bring in a decimal point, which a test name may not hold.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" + std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
