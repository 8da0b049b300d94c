#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "frame/save/GameDataController.h"
#include "frame/save/SaveLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "platform/core/Settings.h"

using namespace offroad;

namespace {
class GameDataControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = offroad::test::FreshTestFolder("offroad-gamedata");
        eng::Paths::SetDataFolder(dir.string());
        Make();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Make() {
        auto* go = eng::GameObject::Create("GameManager");
        data = go->AttachComponent<GameData>();
        controller = go->AttachComponent<GameDataController>();
    }
    // A second run: a new game manager over the same data folder.
    void Restart() {
        eng::Destroy(data->gameObject);
        runtime.Step();
        Make();
    }
    void WriteCipheredJson(const std::string& json) {
        auto sealed = eng::SaveCipher::Encrypt(json, eng::CipherKey::Defaults());
        ASSERT_TRUE(sealed);
        std::ofstream(controller->saveFile, std::ios::binary) << sealed.bytes;
    }
    static std::shared_ptr<VehicleData> Vehicle(int id, const std::string& nameId) {
        auto v = std::make_shared<VehicleData>();
        v->id = id;
        v->name_id = nameId;
        return v;
    }

    eng::HeadlessRuntime runtime;
    std::filesystem::path dir;
    GameData* data = nullptr;
    GameDataController* controller = nullptr;
};
}  // namespace

TEST_F(GameDataControllerTest, NoFileIsANewGame) {
    controller->LoadData();
    runtime.Step();
    EXPECT_EQ(data->cash, 30000);
    EXPECT_EQ(data->gold, 300);
    EXPECT_EQ(data->satcom_cards, 5);
    EXPECT_EQ(data->garageData.garage_slots_amount, 5);
    EXPECT_TRUE(data->trailsData.empty());
    EXPECT_EQ(data->user_nickname, "");
    EXPECT_EQ(controller->saveFile, dir.string() + "/gamedata.json");
}

// Every key of a text, in the order written, whatever the nesting; keys and values here hold no
// quotes of their own.
std::vector<std::string> KeysInOrder(const std::string& json) {
    std::vector<std::string> keys;
    for (size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at + 1)) {
        const size_t close = json.find('"', at + 1);
        if (close == std::string::npos) break;
        if (close + 1 < json.size() && json[close + 1] == ':') keys.push_back(json.substr(at + 1, close - at - 1));
        at = close;
    }
    return keys;
}

// One record of every kind the save file holds, each list with one entry, so that every key appears.
TEST_F(GameDataControllerTest, FullRoundTripKeepsEveryFieldAndKeyOrder) {
    data->cash = 12;
    data->user_nickname = "Jürgen 🚚";
    auto v = Vehicle(3, "truck");
    v->paintData = PaintData("metallic", 0.1f, 0.2f, 0.3f, 1.0f);
    v->decalsData.layer_datas.push_back(std::make_shared<DecalsData::LayerData>(
        "star", "shapes", true, eng::Vector3(0.1f, 0.2f, 0.3f), eng::Quaternion(0.9f, 0.1f, 0.2f, 0.3f),
        eng::Color(1, 0, 0, 1), 45.0f, 0.5f, "matte"));
    v->upgradeData.engine_stages_owned = {"stage1"};
    v->upgradeData.gearboxDatas.push_back(std::make_shared<UpgradeData::GearboxData>("gb1", std::vector<float>{3.1f, 1.7f}, 0.9f));
    v->upgradeData.transfercaseDatas.push_back(
        std::make_shared<UpgradeData::TransfercaseData>("tc1", std::vector<float>{2.7f, 1.0f}));
    v->axleDatas.push_back(std::make_shared<AxleData>("front", "s1", "r1", std::vector<std::string>{"r1"}, "t1",
                                                      std::vector<std::string>{"t1"}, 0.3f, 0.5f, 0.4f, 0, 0,
                                                      eng::Color(0.2f, 0.2f, 0.2f, 1), "chrome", "wheels", false, false));
    v->suspensionsData.push_back(std::make_shared<SuspensionsData>("s1", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f));
    v->partDatas.push_back(std::make_shared<PartData>("bumper", "b1", 1, PaintData("matte", 1, 1, 0, 1)));
    data->vehicleDatas.push_back(v);
    data->blueprintDatas.push_back(std::make_shared<BlueprintData>("truck", 2));
    data->trailsData.push_back(std::make_shared<TrailData>("t-1", 61.25f));
    auto mail = std::make_shared<MailDeliveryData>();
    mail->id = "m-1";
    mail->randomPointValue = 0.5f;
    data->mailDeliveryDatas.push_back(mail);
    auto taxi = std::make_shared<TaxiData>();
    taxi->id = "x-1";
    taxi->passengers_id = "p1";
    data->taxiDatas.push_back(taxi);
    data->rescueDatas.push_back(std::make_shared<RescueData>("r-1", 1, "Map1", 0.25f, "pickup"));
    auto transport = std::make_shared<TransportData>();
    transport->id = "c-1";
    transport->cargo_id = "logs";
    data->transportDatas.push_back(transport);
    controller->SaveData();
    const std::string written = eng::Json::Write(GameData::Fields(), data);

    Restart();
    controller->LoadData();
    EXPECT_EQ(eng::Json::Write(GameData::Fields(), data), written);
    EXPECT_EQ(data->user_nickname, "Jürgen 🚚");
    ASSERT_EQ(data->transportDatas.size(), 1u);
    EXPECT_EQ(data->transportDatas[0]->cargo_id, "logs");

    const std::vector<std::string> colour = {"r", "g", "b", "a"};
    const std::vector<std::string> task = {"id", "state", "sceneName"};
    std::vector<std::string> expected;
    auto add = [&expected](std::initializer_list<std::vector<std::string>> parts) {
        for (const auto& part : parts) expected.insert(expected.end(), part.begin(), part.end());
    };
    add({{"cash", "gold", "garageData", "vehicle_selected_id", "garage_slots_amount", "vehicleDatas"},
         {"id", "name_id", "cb_name_id", "paintData", "paint", "color"}, colour,
         {"decalsData", "layer_datas", "name_id", "cat_id", "mirror", "position", "x", "y", "z", "rotation", "x", "y",
          "z", "w", "color"}, colour,
         {"angle", "size", "shading"},
         {"upgradeData", "engine_stage_selected", "engine_stages_owned", "cpu_selected", "cpus_owned",
          "weight_selected", "weights_owned", "custom_weight", "traction_selected", "tractions_owned",
          "differential_selected", "differentials_owned", "traction_control_selected", "traction_controls_owned",
          "gearbox_selected", "gearboxDatas", "name_id", "ratios", "final_mlp", "transfercase_selected",
          "transfercaseDatas", "name_id", "ratios"},
         {"axleDatas", "axle_group_id", "suspensionsInstalled", "rimsInstalled", "rimsOwned", "tiresInstalled",
          "tiresOwned", "wheel_width", "wheel_radius", "rims_radius", "tracks_size", "tracks_width", "rimsColor"}, colour,
         {"rimsPaint", "wheelsType", "wheelsDually", "wheelsTracks"},
         {"suspensionsData", "name_id", "width", "travel", "stiffness", "damping", "rebound", "steering"},
         {"partDatas", "category_id", "part_id", "state", "paintData", "paint", "color"}, colour,
         {"blueprintDatas", "vehicle_name_id", "blueprints_amount", "satcom_cards", "trailsData", "trail_id",
          "player_record", "mailDeliveryDatas"}, task,
         {"randomPointValue", "taxiDatas"}, task,
         {"startPointValue", "pickupPointValue", "destinationPointValue", "passengers_id", "rescueDatas"}, task,
         {"randomPointValue", "vehicleToRescue", "transportDatas"}, task,
         {"startPointValue", "cargoPointValue", "destinationPointValue", "cargo_id", "tasksRewards_cash",
          "tasksRewards_gold", "tasksRewards_blueprints", "tasksRewards_blueprintVehicle", "user_nickname"}});
    EXPECT_EQ(KeysInOrder(written), expected);
}

TEST_F(GameDataControllerTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    WriteCipheredJson("{\"cash\":5,\"nonsense\":[1,2],\"garageData\":{\"garage_slots_amount\":0}}");
    controller->LoadData();
    runtime.Step();  // fix-ups run on the controller's first update
    EXPECT_EQ(data->cash, 5);
    EXPECT_EQ(data->satcom_cards, 5);
    EXPECT_EQ(data->garageData.garage_slots_amount, 5);
}

TEST_F(GameDataControllerTest, SlotsRaisedToOwnedVehicles) {
    WriteCipheredJson("{\"garageData\":{\"garage_slots_amount\":3},\"vehicleDatas\":[{\"id\":1},{\"id\":2},{\"id\":3},{\"id\":4}]}");
    controller->checkDataErrors = true;
    eng::LogCapture log;
    controller->LoadData();
    runtime.Step();
    EXPECT_EQ(data->garageData.garage_slots_amount, 4);
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "====== Checking GameData vehicleDatas ======"));
    EXPECT_EQ(log.Count(eng::LogLevel::Info), 5u);
}

TEST_F(GameDataControllerTest, DamagedFileIsKeptAsideAndGameStartsNew) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string("\x13\x99\xfe\x01garbage-not-a-block", 23)},
        {"cut short", eng::SaveCipher::Encrypt("{\"cash\":1}", eng::CipherKey::Defaults()).bytes.substr(0, 8)},
        {"not json", eng::SaveCipher::Encrypt("{\"cash\":", eng::CipherKey::Defaults()).bytes},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(controller->saveFile, std::ios::binary) << c.bytes;
        data->cash = 30000;
        eng::LogCapture log;
        controller->LoadData();
        EXPECT_EQ(data->cash, 30000) << c.what;
        EXPECT_FALSE(std::filesystem::exists(controller->saveFile)) << c.what;
        size_t aside = 0;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("gamedata.json.bad-", 0) == 0) ++aside;
        EXPECT_EQ(aside, 1u) << c.what;
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "save file unreadable")) << c.what;
    }
}

TEST_F(GameDataControllerTest, KeyAndIvAreSeparateSettingsWithTheFileFormatsDefaults) {
    auto text = [](const std::array<unsigned char, eng::CipherKey::Size>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(controller->savedKey), "k4tw2rn8bxe7ld3s");
    EXPECT_EQ(text(controller->savedIV), "qwfalcon8260731x");

    struct ForgetIv {
        ~ForgetIv() { eng::Settings::DeleteKey(eng::SaveCipherIvSetting); }
    } forget;
    eng::Settings::SetString(eng::SaveCipherIvSetting, "0123456789abcdef");
    Restart();
    EXPECT_EQ(text(controller->savedKey), "k4tw2rn8bxe7ld3s") << "the key keeps its default";
    EXPECT_EQ(text(controller->savedIV), "0123456789abcdef");
    data->cash = 77;
    controller->SaveData();
    std::string bytes;
    ASSERT_TRUE(eng::Paths::ReadFile(controller->saveFile, bytes));
    eng::CipherKey withNewIv = eng::CipherKey::Defaults();
    std::copy_n("0123456789abcdef", eng::CipherKey::Size, withNewIv.iv.begin());
    const eng::CipherResult plain = eng::SaveCipher::DecryptText(bytes, withNewIv);
    ASSERT_TRUE(plain) << plain.error;
    EXPECT_EQ(plain.bytes.rfind("{\"cash\":77,", 0), 0u);
    const eng::CipherResult withDefaults = eng::SaveCipher::DecryptText(bytes, eng::CipherKey::Defaults());
    EXPECT_FALSE(withDefaults.ok && withDefaults.bytes == plain.bytes);
}

TEST_F(GameDataControllerTest, FileFromOpensslLoadsAndOurFileDecipheresWithOpenssl) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    const std::string key = "6b34747732726e38627865376c643373";  // the default key and IV as hex
    const std::string iv = "717766616c636f6e3832363037333178";
    const auto plain = dir / "plain.json";
    std::ofstream(plain) << "{\"cash\":777,\"user_nickname\":\"Player123456\"}";
    const std::string enc = "openssl enc -aes-128-cbc -K " + key + " -iv " + iv + " -in " + plain.string() +
                            " -out " + controller->saveFile;
    ASSERT_EQ(std::system(enc.c_str()), 0);
    controller->LoadData();
    EXPECT_EQ(data->cash, 777);
    EXPECT_EQ(data->user_nickname, "Player123456");

    controller->SaveData();
    const auto back = dir / "back.json";
    const std::string dec = "openssl enc -d -aes-128-cbc -K " + key + " -iv " + iv + " -in " + controller->saveFile +
                            " -out " + back.string();
    ASSERT_EQ(std::system(dec.c_str()), 0);
    std::string text;
    ASSERT_TRUE(eng::Paths::ReadFile(back.string(), text));
    EXPECT_EQ(text, eng::Json::Write(GameData::Fields(), data));
}

TEST_F(GameDataControllerTest, WalletEdges) {
    data->cash = 100;
    data->gold = 10;
    EXPECT_TRUE(GameDataController::DecreaseCash(100));
    EXPECT_EQ(data->cash, 0);
    EXPECT_FALSE(GameDataController::DecreaseCash(1));
    EXPECT_EQ(data->cash, 0);
    data->cash = 500;
    EXPECT_FALSE(GameDataController::DecreaseCashAndGold(100, 11));
    EXPECT_EQ(data->cash, 500);
    EXPECT_EQ(data->gold, 10);
    EXPECT_TRUE(GameDataController::DecreaseCashAndGold(100, 10));
    EXPECT_EQ(data->gold, 0);
    GameDataController::DecreaseSatComCards(7);
    EXPECT_EQ(data->satcom_cards, -2);
}

TEST_F(GameDataControllerTest, NoGameDataMeansNothingHappens) {
    eng::Destroy(data);
    runtime.Step();
    ASSERT_EQ(GameData::instance, nullptr);
    EXPECT_FALSE(GameDataController::DecreaseCash(0));
    GameDataController::AddCash(5);
    EXPECT_EQ(GameDataController::GetTrailData("t"), nullptr);
    controller->SaveData();
    EXPECT_FALSE(std::filesystem::exists(controller->saveFile));
}

TEST_F(GameDataControllerTest, NextVehicleIdReusesFreedHighest) {
    EXPECT_EQ(GameDataController::NextVehicleId(), 1);
    data->vehicleDatas = {Vehicle(1, "a"), Vehicle(4, "b")};
    EXPECT_EQ(GameDataController::NextVehicleId(), 5);
    auto five = Vehicle(5, "c");
    data->vehicleDatas.push_back(five);
    GameDataController::RemoveVehicle(five);
    EXPECT_EQ(GameDataController::NextVehicleId(), 5);
    // Removal is by identity: an equal record that is not the owned one removes nothing.
    GameDataController::RemoveVehicle(Vehicle(4, "b"));
    EXPECT_EQ(data->vehicleDatas.size(), 2u);
}

TEST_F(GameDataControllerTest, DeepCopyIsIndependentButSharesTuneRecords) {
    auto source = Vehicle(2, "truck");
    source->axleDatas.push_back(std::make_shared<AxleData>());
    source->axleDatas[0]->rimsOwned = {"r1"};
    auto tune = std::make_shared<UpgradeData::GearboxData>("gb", std::vector<float>{3.0f}, 1.0f);
    source->upgradeData.gearboxDatas.push_back(tune);
    source->partDatas.push_back(std::make_shared<PartData>("bumper", "b1", 1, PaintData()));

    auto copy = GameDataController::CreateVehicleDataInstance(*source);
    copy->axleDatas[0]->rimsOwned.push_back("r2");
    copy->partDatas[0]->paintData.paint = "gloss";
    EXPECT_EQ(source->axleDatas[0]->rimsOwned.size(), 1u);
    EXPECT_EQ(source->partDatas[0]->paintData.paint, "normal");
    EXPECT_EQ(copy->upgradeData.gearboxDatas[0], tune);  // the same tune record
    copy->upgradeData.gearboxDatas[0] = std::make_shared<UpgradeData::GearboxData>(*tune);
    copy->upgradeData.gearboxDatas[0]->ratios[0] = 4.0f;
    EXPECT_FLOAT_EQ(tune->ratios[0], 3.0f);
    EXPECT_EQ(copy->id, 2);
}

TEST_F(GameDataControllerTest, TaskDatasInBoardOrderAreTheSameRecords) {
    auto m1 = std::make_shared<MailDeliveryData>("m1", 0, "A", 0.1f);
    auto m2 = std::make_shared<MailDeliveryData>("m2", 0, "A", 0.2f);
    GameDataController::PutMailDeliveryDatas({m1, m2});
    GameDataController::PutTaxiDatas({std::make_shared<TaxiData>("x1", 0, "A", 0, 0, 0, "p")});
    GameDataController::PutTransportDatas({std::make_shared<TransportData>("t1", 0, "A", 0, 0, 0, "c"),
                                          std::make_shared<TransportData>("t2", 0, "A", 0, 0, 0, "c"),
                                          std::make_shared<TransportData>("t3", 0, "A", 0, 0, 0, "c")});
    auto all = GameDataController::GetTaskDatas();
    ASSERT_EQ(all.size(), 6u);
    std::string order;
    for (auto& t : all) order += t->id + " ";
    EXPECT_EQ(order, "m1 m2 x1 t1 t2 t3 ");
    EXPECT_EQ(all[0].get(), m1.get());
}

TEST_F(GameDataControllerTest, TrailRecordsAndBlueprintFreeOperations) {
    GameDataController::PutTrailData("t1", 61.5f);
    GameDataController::PutTrailData("t1", 58.0f);
    ASSERT_NE(GameDataController::GetTrailData("t1"), nullptr);
    EXPECT_FLOAT_EQ(GameDataController::GetTrailData("t1")->player_record, 58.0f);
    EXPECT_EQ(data->trailsData.size(), 1u);
    GameDataController::PutTasksRewardsDatas(1, 2, 3, "truck");
    EXPECT_EQ(data->tasksRewards_blueprints, 3);
    EXPECT_EQ(data->tasksRewards_blueprintVehicle, "truck");
}

TEST(RecordEqualityTest, DecalLayerTolerances) {
    using Layer = DecalsData::LayerData;
    const Layer base("star", "a", false, {0, 0, 0}, {1, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s");
    struct Case {
        const char* what;
        Layer other;
        bool equal;
    };
    const Case cases[] = {
        {"category differs", Layer("star", "b", false, {0, 0, 0}, {1, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s"), true},
        {"w differs", Layer("star", "a", false, {0, 0, 0}, {0.5f, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s"), true},
        {"0.005 apart", Layer("star", "a", false, {0.005f, 0, 0}, {1, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s"), true},
        {"0.02 apart", Layer("star", "a", false, {0.02f, 0, 0}, {1, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s"), false},
        {"x 0.002 off", Layer("star", "a", false, {0, 0, 0}, {1, 0.002f, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1, "s"), false},
        {"size differs", Layer("star", "a", false, {0, 0, 0}, {1, 0, 0, 0}, eng::Color(1, 1, 1, 1), 10, 1.001f, "s"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(base.IsEquals(&c.other), c.equal) << c.what;
    EXPECT_FALSE(base.IsEquals(nullptr));
    DecalsData a({std::make_shared<Layer>(base)});
    DecalsData b;
    EXPECT_FALSE(a.IsEquals(&b));
    b = DecalsData::CopyOf(&a);
    EXPECT_TRUE(a.IsEquals(&b));
    EXPECT_NE(a.layer_datas[0], b.layer_datas[0]);
    EXPECT_TRUE(DecalsData::CopyOf(nullptr).layer_datas.empty());
    EXPECT_EQ(PaintData::CopyOf(nullptr).paint, "normal");
    EXPECT_TRUE(UpgradeData::CopyOf(nullptr).gearboxDatas.empty());
}

namespace {
std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> kept;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("gamedata.json.bad-", 0) == 0) kept.push_back(e.path());
    std::sort(kept.begin(), kept.end());
    return kept;
}
std::string Bytes(const std::filesystem::path& p) {
    std::string bytes;
    eng::Paths::ReadFile(p.string(), bytes);
    return bytes;
}
}  // namespace

TEST_F(GameDataControllerTest, MistypedFieldsKeepTheOriginalAsideBeforeTheFirstSave) {
    WriteCipheredJson("{\"cash\":\"99999\",\"gold\":7}");
    const std::string original = Bytes(controller->saveFile);
    eng::LogCapture log;
    controller->LoadData();
    EXPECT_EQ(data->cash, 30000);
    EXPECT_EQ(data->gold, 7);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, controller->saveFile + ": 'cash' should be int"));
    EXPECT_TRUE(KeptAside(dir).empty()) << "nothing is written until a save would overwrite the file";

    controller->SaveData();
    controller->SaveData();
    const auto kept = KeptAside(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0]), original);
    size_t told = 0;
    for (const auto& line : log.Lines()) told += line.text.find("original is kept as " + kept[0].string()) != std::string::npos;
    EXPECT_EQ(told, 1u);
    EXPECT_NE(Bytes(controller->saveFile), original);
}

TEST_F(GameDataControllerTest, KeptAsideFilesNeverReplaceEachOther) {
    // Two damaged files in the same second each keep their bytes under a name of their own.
    const std::string damaged[] = {"first damaged file", "second damaged file"};
    std::vector<std::string> told;
    for (const std::string& bytes : damaged) {
        std::ofstream(controller->saveFile, std::ios::binary) << bytes;
        eng::LogCapture log;
        controller->LoadData();
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1u);
        told.push_back(log.Lines()[0].text);
    }
    const auto kept = KeptAside(dir);
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents{Bytes(kept[0]), Bytes(kept[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{damaged[0], damaged[1]}));
    for (const auto& line : told) {
        bool namesAKeptFile = false;
        for (const auto& k : kept) namesAKeptFile = namesAKeptFile || line.find("kept as " + k.string()) != std::string::npos;
        EXPECT_TRUE(namesAKeptFile) << line;
    }
}

TEST_F(GameDataControllerTest, AFileThatCannotBeKeptAsideIsNeverSavedOver) {
    // The kept-aside name would be longer than a folder entry may be, so the move fails.
    controller->saveFile = (dir / std::string(245, 's')).string();
    std::ofstream(controller->saveFile, std::ios::binary) << "damaged";
    eng::LogCapture log;
    controller->LoadData();
    EXPECT_FALSE(log.HasContaining(eng::LogLevel::Error, "kept as /")) << "the file was not kept anywhere";
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "not kept aside"));
    controller->SaveData();
    EXPECT_EQ(Bytes(controller->saveFile), "damaged");
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "save skipped"));
}

TEST_F(GameDataControllerTest, AFolderInPlaceOfTheSaveIsToldAsSuch) {
    std::filesystem::create_directory(controller->saveFile);
    eng::LogCapture log;
    controller->LoadData();
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, controller->saveFile + " is a folder"));
    EXPECT_FALSE(log.HasContaining(eng::LogLevel::Error, "empty"));
    EXPECT_TRUE(std::filesystem::is_directory(controller->saveFile));
    EXPECT_EQ(data->cash, 30000);
}

TEST_F(GameDataControllerTest, LeftoversOfSavesCutShortAreRemovedAtLoad) {
    data->cash = 4321;
    controller->SaveData();
    const std::string leftover = controller->saveFile + ".tmp" + std::to_string(::getpid());
    std::ofstream(leftover, std::ios::binary) << "torn";
    Restart();
    controller->LoadData();
    EXPECT_EQ(data->cash, 4321);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(GameDataControllerTest, FilesPastTheSizeLimitsAreRefusedAndKeptAside) {
    auto vehicles = [](size_t n, const std::string& each) {
        std::string json = "{\"cash\":1,\"vehicleDatas\":[";
        for (size_t i = 0; i < n; ++i) json += (i ? "," : "") + each;
        return json + "]}";
    };
    std::string manyParts = "{\"partDatas\":[";
    for (int i = 0; i < 9000; ++i) manyParts += i ? ",{}" : "{}";
    manyParts += "]}";
    std::string manyValues = "{\"cash\":1,\"nonsense\":[[";
    for (size_t i = 0; i < SaveLimits::maxValues; ++i) manyValues += i ? ",0" : "0";
    manyValues += "]]}";
    const struct {
        const char* what;
        std::string json;
        const char* why;
    } cases[] = {
        {"one list too long", vehicles(SaveLimits::maxListEntries + 1, "{}"), "a list holds 10001 entries"},
        {"all lists together too long", vehicles(30, manyParts), "together"},
        {"too many values", manyValues, "values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& k : KeptAside(dir)) std::filesystem::remove(k);
        WriteCipheredJson(c.json);
        const std::string original = Bytes(controller->saveFile);
        eng::LogCapture log;
        controller->LoadData();
        EXPECT_EQ(data->cash, 30000);
        EXPECT_TRUE(data->vehicleDatas.empty());
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, c.why));
        const auto kept = KeptAside(dir);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Bytes(kept[0]), original);
    }

    // The file's own size is checked before a byte of it is read.
    for (const auto& k : KeptAside(dir)) std::filesystem::remove(k);
    { std::ofstream(controller->saveFile, std::ios::binary) << "x"; }
    std::filesystem::resize_file(controller->saveFile, SaveLimits::maxFileBytes + 1);
    eng::LogCapture log;
    controller->LoadData();
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "over the limit of " + std::to_string(SaveLimits::maxFileBytes)));
    EXPECT_EQ(KeptAside(dir).size(), 1u);

    // Right at the list limit a file still loads.
    WriteCipheredJson(vehicles(SaveLimits::maxListEntries, "{}"));
    controller->LoadData();
    EXPECT_EQ(data->cash, 1);
    EXPECT_EQ(data->vehicleDatas.size(), SaveLimits::maxListEntries);
}

TEST_F(GameDataControllerTest, BalancesStopAtTheEndsOfIntInsteadOfWrapping) {
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    const struct {
        const char* what;
        int start;
        std::function<void()> change;
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"cash up", 30000, [] { GameDataController::AddCash(top); }, [this] { return data->cash; }, top},
        {"cash down", -5, [] { GameDataController::AddCash(bottom); }, [this] { return data->cash; }, bottom},
        {"gold up", top - 1, [] { GameDataController::AddGold(2); }, [this] { return data->gold; }, top},
        {"negative spend", 10, [] { GameDataController::DecreaseCash(bottom); }, [this] { return data->cash; }, top},
        {"scanner cards", -2, [] { GameDataController::DecreaseSatComCards(top); }, [this] { return data->satcom_cards; },
         bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data->cash = data->gold = data->satcom_cards = c.start;
        c.change();
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(GameDataControllerTest, AVehicleIdAtTheTopOfIntGivesNoIdBelowOne) {
    data->vehicleDatas.push_back(Vehicle(std::numeric_limits<int>::max(), "edited"));
    EXPECT_GE(GameDataController::NextVehicleId(), 1);
}

namespace {
// A save text of that many vehicles, each with that many part entries as given.
std::string VehiclesWithParts(int vehicles, int parts, const std::string& part) {
    std::string json = "{\"cash\":4242,\"user_nickname\":\"Trucker77\",\"vehicleDatas\":[";
    for (int v = 0; v < vehicles; ++v) {
        json += (v ? ",{\"id\":" : "{\"id\":") + std::to_string(v + 1) + ",\"partDatas\":[";
        for (int p = 0; p < parts; ++p) json += (p ? "," : "") + part;
        json += "]}";
    }
    return json + "]}";
}
}  // namespace

// Lists whose records write out far larger than they read in: the file loads small, but its
// records written back would be past the limits the next start reads by.
TEST_F(GameDataControllerTest, RecordsThatWouldSaveBeyondTheLimitsAreCutSoTheNextStartLoadsThem) {
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        {"empty part entries", VehiclesWithParts(24, 9999, "{}")},
        {"named part entries", VehiclesWithParts(24, 9999, "{\"part_id\":\"p\"}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_LT(c.json.size(), SaveLimits::maxFileBytes / 2);
        WriteCipheredJson(c.json);
        const std::string original = Bytes(controller->saveFile);
        eng::LogCapture log;
        controller->LoadData();
        EXPECT_EQ(data->cash, 4242);
        EXPECT_EQ(data->user_nickname, "Trucker77");
        ASSERT_EQ(data->vehicleDatas.size(), 24u);
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "cut to its first"));
        const size_t kept = data->vehicleDatas[0]->partDatas.size();
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, 9999u);
        for (const auto& v : data->vehicleDatas) EXPECT_EQ(v->partDatas.size(), kept);

        EXPECT_TRUE(controller->Save().saved());
        EXPECT_LE(std::filesystem::file_size(controller->saveFile), SaveLimits::maxFileBytes);
        const auto aside = KeptAside(dir);
        ASSERT_EQ(aside.size(), 1u) << "the file as it was outlives the first save";
        EXPECT_EQ(Bytes(aside[0]), original);

        Restart();
        eng::LogCapture next;
        controller->LoadData();
        EXPECT_FALSE(next.HasContaining(eng::LogLevel::Error, "unreadable")) << "the next start loads what was saved";
        EXPECT_EQ(next.Count(eng::LogLevel::Warning), 0u);
        EXPECT_EQ(data->cash, 4242);
        EXPECT_EQ(data->user_nickname, "Trucker77");
        ASSERT_EQ(data->vehicleDatas.size(), 24u);
        EXPECT_EQ(data->vehicleDatas[23]->partDatas.size(), kept);
    }
}

TEST_F(GameDataControllerTest, ASaveThatWouldBreakTheLimitsIsNotWrittenAndTheFileStays) {
    data->cash = 10;
    ASSERT_TRUE(controller->Save().saved());
    const std::string before = Bytes(controller->saveFile);
    const struct {
        const char* what;
        std::function<void()> grow;
        const char* why;
    } cases[] = {
        {"one list too long", [this] {
             for (size_t i = 0; i <= SaveLimits::maxListEntries; ++i) data->trailsData.push_back(std::make_shared<TrailData>("t", 1.0f));
         }, "a list holds"},
        {"too many bytes", [this] { data->user_nickname.assign(SaveLimits::maxTextBytes, 'n'); }, "bytes, over the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data->trailsData.clear();
        data->user_nickname.clear();
        c.grow();
        data->cash = 20;
        eng::LogCapture log;
        const SaveOutcome outcome = controller->Save();
        EXPECT_EQ(outcome.kind, SaveOutcome::Kind::Failed);
        EXPECT_NE(outcome.why.find(c.why), std::string::npos) << outcome.why;
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "save failed"));
        EXPECT_EQ(Bytes(controller->saveFile), before);
    }
}

TEST_F(GameDataControllerTest, EverySaveSaysWhetherItWasWrittenAndWhyNot) {
    const std::string blocker = (dir / "not-a-folder").string();
    const struct {
        const char* what;
        std::function<void()> arrange;
        SaveOutcome::Kind kind;
        const char* why;
    } cases[] = {
        {"written", [] {}, SaveOutcome::Kind::Saved, ""},
        {"the writer fails", [&] {
             std::ofstream(blocker) << "a file where the save's folder should be";
             controller->saveFile = blocker + "/gamedata.json";
         }, SaveOutcome::Kind::Failed, "cannot create"},
        {"an unreadable file that could not be kept aside", [this] {
             controller->saveFile = (dir / std::string(245, 's')).string();
             std::ofstream(controller->saveFile, std::ios::binary) << "damaged";
             controller->LoadData();
         }, SaveOutcome::Kind::Skipped, "could not be kept aside"},
        {"no game data", [this] {
             eng::Destroy(data);
             runtime.Step();
         }, SaveOutcome::Kind::Skipped, "no game data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const SaveOutcome outcome = controller->Save();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_NE(outcome.why.find(c.why), std::string::npos) << outcome.why;
        EXPECT_NE(outcome.Describe().find(c.why), std::string::npos) << outcome.Describe();
        if (GameData::instance.Get()) Restart();
    }
}

TEST_F(GameDataControllerTest, ValuesNoSaveShouldHoldAreMendedWithAWarning) {
    const std::string emoji = "\xF0\x9F\x9A\x9A";  // two UTF-16 units
    const struct {
        const char* what;
        std::string json;
        int cash;
        std::string nickname;
        const char* warning;  // null: none
    } cases[] = {
        {"negative cash", R"({"cash":-5,"user_nickname":"Trucker"})", 0, "Trucker", "'cash'"},
        {"the lowest cash", R"({"cash":-2147483648})", 0, "", "'cash'"},
        {"no cash", R"({"cash":0,"user_nickname":"Trucker"})", 0, "Trucker", nullptr},
        {"a nickname of a megabyte", "{\"cash\":7,\"user_nickname\":\"" + std::string(1 << 20, 'x') + "\"}", 7,
         std::string(GameData::nicknameLimit, 'x'), "'user_nickname'"},
        {"a nickname at the limit", "{\"cash\":7,\"user_nickname\":\"" + std::string(GameData::nicknameLimit, 'y') + "\"}",
         7, std::string(GameData::nicknameLimit, 'y'), nullptr},
        {"a character across the limit",
         "{\"user_nickname\":\"" + std::string(GameData::nicknameLimit - 1, 'z') + emoji + "\"}", 30000,
         std::string(GameData::nicknameLimit - 1, 'z'), "'user_nickname'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameData read;
        eng::LogCapture log;
        const eng::JsonReadResult result = GameDataController::ReadSaveText(c.json, read, "save");
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(read.cash, c.cash);
        EXPECT_EQ(read.user_nickname, c.nickname);
        if (c.warning) {
            ASSERT_EQ(result.warnings.size(), 1u);
            EXPECT_NE(result.warnings[0].find(c.warning), std::string::npos) << result.warnings[0];
            EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
        } else {
            EXPECT_TRUE(result.warnings.empty());
        }
    }

    // Mended at load, the file as it was is kept aside before the first save writes over it.
    WriteCipheredJson(R"({"cash":-5,"user_nickname":"Trucker"})");
    const std::string original = Bytes(controller->saveFile);
    controller->LoadData();
    EXPECT_EQ(data->cash, 0);
    ASSERT_TRUE(controller->Save().saved());
    const auto aside = KeptAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), original);
}

TEST_F(GameDataControllerTest, ATextWhoseRecordsCannotBeCutToTheLimitsIsRefusedAndChangesNothing) {
    // A text near the limit on its own: written back with every other field it is past it, and
    // no list is there to cut.
    const std::string json = "{\"cash\":9,\"tasksRewards_blueprintVehicle\":\"" +
                             std::string(SaveLimits::maxTextBytes - 60, 'v') + "\"}";
    GameData read;
    read.cash = 123;
    const eng::JsonReadResult result = GameDataController::ReadSaveText(json, read, "save");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("would not load again"), std::string::npos) << result.error;
    EXPECT_EQ(read.cash, 123);
    EXPECT_TRUE(read.tasksRewards_blueprintVehicle.empty());
}
