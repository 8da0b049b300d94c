// The garage stand of "Home": the starter vehicle on its stand with the currency bar and its
// power and weight, the buy panel without vehicles, and Play into the game-mode view; in process
// on the null renderer, and as a picture from the game executable.
#include <gtest/gtest.h>

#include "tests/app/GameFolderTest.h"
#include "tests/app/GameProcess.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameTestScenes.h"
#include "tests/support/GlbFields.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/Log.h"
#include "platform/render/ModelLoader.h"
#include "platform/ui/Graphic.h"
#include "frame/records/GameData.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/stand/GarageManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Image.h"
#include "platform/ui/Button.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::RunGame;

// Checks the garage stand in two ways. The in-process tests build a HomeRun on the fixture's data
// folder, step game time until a condition holds, then read the live singletons and press buttons
// directly. The picture tests start the game executable, wait for it to exit and judge its output
// and screenshot. ContentWithABadBody serves both ways with a content folder whose starter body is
// damaged. The content folder and the model cache are shared by the whole process, so a test that
// changes them in process has to put them back.
class GarageStandTest : public offroad::testing::GameFolderTest {
protected:
    GarageStandTest() : GameFolderTest("offroad-stand") {}
};

// "Home" in process, on the virtual clock, until its garage has shown the stand.
struct HomeRun {
    // As a member it is constructed before the constructor's body runs, so the runtime exists by
    // the time the scene is loaded, and it lives as long as the HomeRun.
    eng::HeadlessRuntime rt;
    explicit HomeRun(const std::string& dataDir) {
        // Set ahead of LoadScene so that what the scene reads from the data folder comes from this
        // test's own one.
        eng::Paths::SetDataFolder(dataDir);
        offroad::test::RegisterGameTypesAndScenes();
        EXPECT_TRUE(eng::SceneManager::LoadScene("Home"));
    }
};

TEST_F(GarageStandTest, HomeShowsTheSelectedVehicleWithCurrencyPowerAndWeightAndPlayOpensGameMode) {
    HomeRun home(DataDir());
    // Looks the singleton up on every call, since the manager may not exist yet when the wait
    // begins; the null check in the predicate covers those first steps.
    auto garage = [] { return offroad::GarageManager::instance.Get(); };
    ASSERT_TRUE(home.rt.RunUntil([&] { return garage() && garage()->ReadyToPlay(); }, 20.0));
    offroad::VehicleMain* vehicle = garage()->spawnedVehicle.Get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->vehicleData->name_id, "scout_4x4");
    EXPECT_EQ(vehicle->transform()->parent(), garage()->spawnPoint.Get());
    EXPECT_TRUE(vehicle->rb->freezePositionX && vehicle->rb->freezePositionZ);
    home.rt.RunFor(0.5);

    auto* menu = offroad::UIMenu::instance.Get();
    ASSERT_NE(menu, nullptr);
    const std::string currency = menu->labelCurrency->text;
    // One label holds both currencies, so each is searched for as a fragment: sprite 0 goes with
    // the cash, sprite 1 with the gold.
    EXPECT_NE(currency.find("<sprite index=0 color=#EAEAEA> 30,000"), std::string::npos) << currency;
    EXPECT_NE(currency.find("<sprite index=1 color=#FFFF58> 300"), std::string::npos) << currency;
    EXPECT_TRUE(menu->topBar->ActiveInScene());

    auto* info = offroad::VehicleInfoPanel::instance.Get();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->infoName->text, "Scout 4x4");
    // 110 kW is 147 hp; the stock weight is the catalogue's 1650 kg.
    EXPECT_EQ(info->infoPower->text, "<size=21><b>147");
    EXPECT_EQ(info->infoWeight->text, "<size=21><b>1650");
    EXPECT_FALSE(garage()->buyVehiclePanel->LocallyActive());

    eng::GameObject* play = eng::GameObject::Find("Canvas/Garage/Content/Play");
    ASSERT_NE(play, nullptr);
    // Press acts on the button component itself, without a pointer position, so this covers what
    // the button does and not whether a tap would reach it.
    play->FindComponent<eng::ui::Button>()->Press();
    home.rt.RunFor(0.5);
    auto* views = offroad::UIViewsManager::instance.Get();
    ASSERT_TRUE(views && views->currentView);
    EXPECT_EQ(views->currentView->menu_id, "game-mode");
}

TEST_F(GarageStandTest, APlayerWithoutVehiclesSeesTheBuyPanelAndPlayDoesNothing) {
    HomeRun home(DataDir());
    // Emptied once the save is loaded and before the stand looks at it.
    ASSERT_TRUE(home.rt.RunUntil([] { return offroad::GameData::instance.Get() && offroad::GarageManager::instance.Get(); }, 5.0));
    // Empties the list in memory and leaves the file alone, which is why it has to happen between
    // the two moments the wait above separates.
    offroad::GameData::instance->vehicleDatas.clear();
    auto* garage = offroad::GarageManager::instance.Get();
    ASSERT_TRUE(home.rt.RunUntil([&] { return garage->buyVehiclePanel->LocallyActive(); }, 10.0));
    // Two more seconds give a late spawn the chance to show up before the stand is declared empty.
    home.rt.RunFor(2.0);
    EXPECT_EQ(garage->spawnedVehicle.Get(), nullptr);
    EXPECT_FALSE(garage->isLoadingVehicle);
    eng::GameObject::Find("Canvas/Garage/Content/Play")->FindComponent<eng::ui::Button>()->Press();
    home.rt.RunFor(0.5);
    auto* views = offroad::UIViewsManager::instance.Get();
    ASSERT_NE(views, nullptr);
    // No view at all is as good as another view here; what is ruled out is that Play opened the
    // game-mode one.
    EXPECT_TRUE(!views->currentView || views->currentView->menu_id != "game-mode");
}

// A record the vehicle cannot be built from (a hand-edited save) leaves the stand empty and no
// longer loading, so that Play is not offered with a vehicle that is not there; the next vehicle
// chosen stands again.
TEST_F(GarageStandTest, ARefusedRecordLeavesTheStandEmptyRatherThanLoadingForEver) {
    HomeRun home(DataDir());
    auto garage = [] { return offroad::GarageManager::instance.Get(); };
    ASSERT_TRUE(home.rt.RunUntil([&] { return garage() && garage()->ReadyToPlay(); }, 20.0));
    // Shares ownership of the record, so it outlives the vehicle that is about to be removed and
    // can be edited and handed to SpawnVehicle again.
    std::shared_ptr<offroad::VehicleData> record = garage()->spawnedVehicle->vehicleData;
    ASSERT_TRUE(record);
    // A handle and not a raw pointer: once the old vehicle is destroyed, Get() gives null, which
    // is how its removal is checked below.
    eng::Handle<offroad::VehicleMain> shownBefore = garage()->spawnedVehicle;

    record->upgradeData.weight_selected = "custom";
    record->upgradeData.custom_weight = -1e6f;
    // Capturing has to start before SpawnVehicle, or an error logged during the call would be
    // missed.
    eng::LogCapture log;
    garage()->SpawnVehicle(record);
    // The loading flag drops after a success as well as after a refusal, so this wait proves just
    // that loading ended. The checks that follow tell the two apart.
    ASSERT_TRUE(home.rt.RunUntil([&] { return !garage()->isLoadingVehicle; }, 5.0)) << "the stand still loads";
    EXPECT_EQ(garage()->spawnedVehicle.Get(), nullptr);
    EXPECT_FALSE(shownBefore.Get()) << "the vehicle shown before is not left hidden on the stand";
    EXPECT_FALSE(garage()->ReadyToPlay());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "could not be put on the stand"));

    record->upgradeData.weight_selected.clear();
    record->upgradeData.custom_weight = 0.0f;
    garage()->SpawnVehicle(record);
    ASSERT_TRUE(home.rt.RunUntil([&] { return garage()->ReadyToPlay(); }, 5.0));
    // Compares the shared pointers, so the new vehicle must hold this very record and not an equal
    // copy.
    EXPECT_EQ(garage()->spawnedVehicle->vehicleData, record);
}

// Mean brightness difference over a box of two pictures of one size.
double Difference(const eng::Image& a, const eng::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const eng::ColorBytes p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    // Divides by the pixel count but not by the three channels: if each channel differs by 10
    // everywhere, the result is 30. The box excludes x1 and y1 and must not be empty.
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST_F(GarageStandTest, TheGamesPictureShowsTheVehicleWhereTheEmptyStandWouldBe) {
    const std::string withVehicle = (dir / "vehicle.png").string();
    GameRun run = RunGame("--data-dir " + DataDir() + " --run-for 4.5 --size 640x360 --screenshot " + withVehicle);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Garage: Scout 4x4 on the stand"), std::string::npos) << run.output;

    // A save that owns nothing.
    const auto sealed = eng::SaveCipher::Encrypt(R"({"vehicleDatas":[]})", eng::CipherKey::Defaults());
    ASSERT_TRUE(sealed);
    // A second data folder keeps the first run's save out of this one. It needs its own settings
    // file too, or the privacy screen would not count as accepted.
    std::filesystem::create_directories(dir / "empty");
    std::ofstream(dir / "empty" / "settings.json") << R"({"privacy_policy":1})";
    // Binary mode, because the sealed bytes must reach the file without newline translation.
    std::ofstream(dir / "empty" / "gamedata.json", std::ios::binary) << sealed.bytes;
    const std::string empty = (dir / "empty.png").string();
    run = RunGame("--data-dir " + (dir / "empty").string() + " --run-for 4.5 --size 640x360 --screenshot " + empty);
    ASSERT_EQ(run.code, 0) << run.output;
    // Searches for less text than the first run did, so a line about any other vehicle on the
    // stand would fail it as well.
    EXPECT_EQ(run.output.find("on the stand"), std::string::npos) << run.output;

    eng::Image a, b;
    ASSERT_TRUE(eng::Png::ReadFile(withVehicle, a));
    ASSERT_TRUE(eng::Png::ReadFile(empty, b));
    ASSERT_EQ(a.width(), 640);
    ASSERT_EQ(b.width(), 640);
    // Below the buy panel, where the vehicle's body stands on the stand (top row first).
    EXPECT_GT(Difference(a, b, 260, 250, 420, 300), 30.0);
    // The top bar is the same in both.
    EXPECT_LT(Difference(a, b, 0, 2, 60, 20), 8.0);
}

// A content folder like the game's own, with the starter vehicle's body model damaged: its
// positions claim 2^62 vertices.
std::filesystem::path ContentWithABadBody(const std::filesystem::path& at) {
    namespace fs = std::filesystem;
    const fs::path source = eng::Paths::ContentFolder();
    // Real directories along the path to the damaged file; everything beside that path is linked
    // to the source, so no large content is copied.
    fs::create_directories(at / "Models" / "Vehicles");
    // Models is left out at this level, Vehicles at the next and the body file at the last.
    // Linking any of them would make the write at the end follow the link and overwrite the real
    // model.
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().filename() != "Models") fs::create_symlink(e.path(), at / e.path().filename());
    for (const auto& e : fs::directory_iterator(source / "Models"))
        if (e.path().filename() != "Vehicles") fs::create_symlink(e.path(), at / "Models" / e.path().filename());
    for (const auto& e : fs::directory_iterator(source / "Models" / "Vehicles"))
        if (e.path().filename() != "scout_4x4.glb") fs::create_symlink(e.path(), at / "Models" / "Vehicles" / e.path().filename());
    std::ifstream in(source / "Models" / "Vehicles" / "scout_4x4.glb", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // At 12 bytes for a position of three floats, 2^62 vertices come to 3 * 2^64 bytes, which
    // wraps to 0 in 64-bit arithmetic. A size check that multiplies first would therefore see
    // nothing wrong.
    const auto bad = offroad::testing::WithGlbField(good, "accessors", 0, "count", "4611686018427387904");
    EXPECT_FALSE(bad.empty());
    std::ofstream(at / "Models" / "Vehicles" / "scout_4x4.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    return at;
}

const char* const kNotShown = "Canvas/Garage/Content/VehicleNotShown";

TEST_F(GarageStandTest, AVehicleThatCannotBeMadeSaysSoWhereItWouldStandAndPlayDoesNothing) {
    // Declared before the HomeRun so that it also catches what is logged while the scene loads.
    eng::LogCapture log;
    HomeRun home(DataDir());
    ASSERT_TRUE(home.rt.RunUntil([] { return offroad::VehicleList::instance && offroad::GarageManager::instance.Get(); }, 5.0));
    // Its template is gone before the stand asks for it.
    auto item = offroad::VehicleList::instance->GetVehicleByNameID("scout_4x4");
    ASSERT_NE(item, nullptr);
    // The catalogue entry is edited in place, so its key is kept here and put back once the
    // failure has shown; restoring it earlier could let the stand load the vehicle after all.
    const std::string key = item->loadablePrefabKey;
    item->loadablePrefabKey = "Templates/Vehicles/Gone.json";
    auto* garage = offroad::GarageManager::instance.Get();
    // Reached through the manager's handle, because Find gives null for the notice as long as it
    // is hidden.
    eng::GameObject* notice = garage->vehicleNotShown.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(eng::GameObject::Find(kNotShown), nullptr);  // hidden until needed
    ASSERT_TRUE(home.rt.RunUntil([&] { return notice->LocallyActive(); }, 20.0));
    item->loadablePrefabKey = key;
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "GarageManager: scout_4x4 could not be put on the stand"));
    EXPECT_EQ(garage->vehicleNotShownText->text, "This vehicle could not be shown.");
    // The notice has to stay up, not just flash, so it is checked again after two seconds.
    home.rt.RunFor(2.0);
    EXPECT_TRUE(notice->ActiveInScene());
    EXPECT_FALSE(garage->ReadyToPlay());
    eng::GameObject::Find("Canvas/Garage/Content/Play")->FindComponent<eng::ui::Button>()->Press();
    home.rt.RunFor(0.5);
    auto* views = offroad::UIViewsManager::instance.Get();
    ASSERT_NE(views, nullptr);
    EXPECT_TRUE(!views->currentView || views->currentView->menu_id != "game-mode");
}

TEST_F(GarageStandTest, AVehicleWhoseBodyModelIsBadStandsWithoutItAndSaysSo) {
    const std::string content = eng::Paths::ContentFolder();
    eng::Paths::SetContentFolder(ContentWithABadBody(dir / "content").string());
    // Models loaded by an earlier test could otherwise be served from the cache, and the damaged
    // file would not be read.
    eng::ModelLoader::ClearCache();
    {
        eng::LogCapture log;
        HomeRun home(DataDir());
        auto garage = [] { return offroad::GarageManager::instance.Get(); };
        // Unlike a missing template, a bad body still lets the stand become ready: the vehicle is
        // there, and the notice and the log report what it lacks.
        ASSERT_TRUE(home.rt.RunUntil([&] { return garage() && garage()->ReadyToPlay(); }, 20.0));
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error,
                                      "Model Models/Vehicles/scout_4x4.glb: mesh Body_LOD0: positions: accessor 0"));
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "GarageManager: scout_4x4 stands without its body"));
        eng::GameObject* notice = eng::GameObject::Find(kNotShown);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->ActiveInScene());
        EXPECT_EQ(garage()->vehicleNotShownText->text, "This vehicle's body could not be shown.");
    }
    eng::Paths::SetContentFolder(content);
    // Drops what was loaded from the temporary folder, so that later tests in this process read
    // the real body again.
    eng::ModelLoader::ClearCache();
}

TEST_F(GarageStandTest, TheGamesPictureSaysWhenTheVehicleCannotBeShown) {
    const std::string shot = (dir / "bad.png").string();
    const auto content = ContentWithABadBody(dir / "content");
    // The folder goes in as an argument to the child process, so this process's own content folder
    // needs no restoring.
    GameRun run = RunGame("--data-dir " + DataDir() + " --content-dir " + content.string() +
                          " --run-for 4.5 --size 640x360 --screenshot " + shot);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Model Models/Vehicles/scout_4x4.glb: mesh Body_LOD0: positions: accessor 0"),
              std::string::npos)
        << run.output;
    eng::Image a;
    ASSERT_TRUE(eng::Png::ReadFile(shot, a));
    // The notice's panel over the stand's middle (top row first): dark blue, with light orange text.
    int panel = 0, lettering = 0, total = 0;
    for (int y = 186; y < 214; ++y)
        for (int x = 215; x < 425; ++x) {
            const eng::ColorBytes p = a.GetPixel(x, y);
            ++total;
            // Blue must lead red by more than 5, which keeps neutral greys out: (20, 25, 40)
            // counts, (30, 30, 30) does not.
            if (p.r < 60 && p.g < 60 && p.b < 70 && p.b > p.r + 5) ++panel;
            // The upper limit on blue separates orange lettering from white.
            if (p.r > 200 && p.g > 140 && p.b < 140) ++lettering;
        }
    // The box is 210 by 28, or 5880 pixels, so more than 3528 must be panel. The remainder leaves
    // room for the lettering and its blended edges.
    EXPECT_GT(panel, total * 6 / 10);
    EXPECT_GT(lettering, 40);
}

}  // namespace
