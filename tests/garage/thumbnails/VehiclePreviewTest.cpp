// The thumbnail cache in "Home": a picture for every owned vehicle, a damaged file made again, a
// failed picture that keeps the one before, and a removal that no waiting job brings back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "garage/thumbnails/ThumbnailFiles.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "tests/garage/stand/HomeStand.h"

namespace {

namespace fs = std::filesystem;
using offroad::VehiclePreviewManager;

// Looked up anew on each call and null while no manager exists, which is why Settle tests it
// before asking whether it is busy.
VehiclePreviewManager* Previews() { return VehiclePreviewManager::instance.Get(); }

bool Decodes(const std::string& path) {
    // The order matters: the bytes must be read before they can be decoded, and the size is known
    // only after decoding. A missing file, a damaged one and a picture of another size all count
    // as false.
    std::string bytes;
    eng::Image img;
    return eng::Paths::ReadFile(path, bytes) && eng::Png::Decode(bytes, img) && img.width() == 256 && img.height() == 160;
}

// Runs until the cache has no job or file operation left.
bool Settle(offroad::test::HomeStand& home) {
    // The limit of 30 seconds runs on the runtime's virtual clock, and running out of it makes the
    // callers' assertion fail. A manager that does not exist yet counts as unsettled, so an early
    // call cannot pass by mistake.
    return home.runtime.RunUntil([] { return Previews() && !Previews()->Busy(); }, 30.0);
}

TEST(VehiclePreview, EveryOwnedVehicleGetsAPictureFileAtStartUp) {
    offroad::test::HomeStand home(offroad::test::TestName());
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    ASSERT_TRUE(Settle(home));
    const auto& owned = offroad::GameData::instance->vehicleDatas;
    // Without an owned vehicle the loop below would check nothing and the test would pass empty.
    ASSERT_FALSE(owned.empty());
    for (const auto& v : owned) {
        EXPECT_TRUE(Decodes(offroad::ThumbnailFiles::PathOf(v->id))) << v->id;
        ASSERT_NE(Previews()->GetVehicleThumb(v->id), nullptr);
        EXPECT_EQ(Previews()->GetVehicleThumb(v->id)->width(), 256);
    }
    EXPECT_FALSE(Previews()->currentPreviewVehicle) << "the picture place is left empty";
}

TEST(VehiclePreview, AFileThatDoesNotDecodeIsPassedOverAndMadeAgain) {
    // The starter vehicle of a new game is vehicle 1; its file was torn by an older game.
    eng::Image good(256, 160, {10, 200, 30, 255});
    std::string png;
    ASSERT_TRUE(eng::Png::Encode(good, png));
    offroad::test::HomeStand home(offroad::test::TestName(), [&](const fs::path& dir) {
        // Half of a valid PNG is on disk before the scene loads, so the file is found at start-up
        // but its picture data is cut short.
        std::ofstream(dir / "vp_1", std::ios::binary) << png.substr(0, png.size() / 2);
        // A file of a vehicle that is not owned is neither read nor removed.
        std::ofstream(dir / "vp_9", std::ios::binary) << png;
    });
    eng::LogCapture log;
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    // Ties the torn vp_1 to a vehicle that is really owned. With another id the file would be
    // ignored like vp_9, and the checks below would say nothing about repair.
    ASSERT_EQ(offroad::GameData::instance->vehicleDatas.front()->id, 1);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "is not a picture"));
    ASSERT_TRUE(Settle(home));
    EXPECT_TRUE(Decodes(offroad::ThumbnailFiles::PathOf(1)));
    ASSERT_NE(Previews()->GetVehicleThumb(1), nullptr);
    EXPECT_EQ(Previews()->GetVehicleThumb(9), nullptr);
    EXPECT_TRUE(fs::exists(offroad::ThumbnailFiles::PathOf(9)));
}

TEST(VehiclePreview, AGoodFileIsLoadedAndNoPictureIsTakenAgain) {
    // A plain single colour serves as a marker: a picture taken of the vehicle would not come out
    // like it, so finding it again in the cache and on disk shows that the file was used and left
    // as it was.
    eng::Image good(256, 160, {10, 200, 30, 255});
    std::string png;
    ASSERT_TRUE(eng::Png::Encode(good, png));
    offroad::test::HomeStand home(offroad::test::TestName(), [&](const fs::path& dir) {
        std::ofstream(dir / "vp_1", std::ios::binary) << png;
    });
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    ASSERT_TRUE(Settle(home));
    auto thumb = Previews()->GetVehicleThumb(1);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->image, good);
    std::string bytes;
    ASSERT_TRUE(eng::Paths::ReadFile(offroad::ThumbnailFiles::PathOf(1), bytes));
    EXPECT_EQ(bytes, png);
}

// Makes the picture job fail by pointing the catalogue item at a template that is not there, then
// checks that neither the cached thumbnail nor the file's bytes changed.
TEST(VehiclePreview, APictureThatCannotBeMadeKeepsTheOneBefore) {
    offroad::test::HomeStand home(offroad::test::TestName());
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    ASSERT_TRUE(Settle(home));
    auto record = offroad::GameData::instance->vehicleDatas.front();
    auto before = Previews()->GetVehicleThumb(record->id);
    ASSERT_NE(before, nullptr);
    std::string fileBefore;
    ASSERT_TRUE(eng::Paths::ReadFile(offroad::ThumbnailFiles::PathOf(record->id), fileBefore));
    // Its template is gone, so the vehicle is not made.
    auto item = offroad::VehicleList::instance->GetVehicleByNameID(record->name_id);
    // The key is held aside because the item belongs to the shared catalogue. It is put back once
    // the job has ended; any earlier and the job could find the template after all.
    const std::string key = item->loadablePrefabKey;
    item->loadablePrefabKey = "Templates/Vehicles/Gone.json";
    eng::LogCapture log;
    Previews()->GenerateVehicleThumb(record);
    // A failed job has to leave the queue too, or the manager would stay busy and this wait would
    // run out.
    ASSERT_TRUE(Settle(home));
    item->loadablePrefabKey = key;
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "its picture is kept as it was"));
    // Compares the pointers, so even an equal picture in a new object would fail.
    EXPECT_EQ(Previews()->GetVehicleThumb(record->id), before);
    std::string fileAfter;
    ASSERT_TRUE(eng::Paths::ReadFile(offroad::ThumbnailFiles::PathOf(record->id), fileAfter));
    EXPECT_EQ(fileAfter, fileBefore);
}

TEST(VehiclePreview, ARemovalWhileAJobWaitsOrRunsLeavesNoPictureBehind) {
    offroad::test::HomeStand home(offroad::test::TestName());
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    ASSERT_TRUE(Settle(home));
    auto* data = offroad::GameData::instance.Get();
    auto buggy = offroad::VehicleList::instance->GetVehicleByNameID("buggy_rwd");
    auto pickup = offroad::VehicleList::instance->GetVehicleByNameID("pickup_classic");
    auto a = offroad::GameDataController::AddVehicle(*buggy);
    auto b = offroad::GameDataController::AddVehicle(*pickup);
    // Both wait in the queue; one picture place serves them in turn.
    Previews()->GenerateVehicleThumbs({a, b});
    // Waiting for a vehicle at the picture place makes sure the first job is already running when
    // the removals come, so one removal meets a running job and the other a waiting one.
    ASSERT_TRUE(home.runtime.RunUntil([&] { return Previews()->currentPreviewVehicle.Get() != nullptr; }, 10.0));
    // a is being pictured and b waits: both go, as a sale would take them.
    Previews()->RemoveVehicleThumb(a->id);
    Previews()->RemoveVehicleThumb(b->id);
    // The local pointers a and b keep the records alive after the game data drops them, so their
    // ids can still be read in the checks below.
    offroad::GameDataController::RemoveVehicle(a);
    offroad::GameDataController::RemoveVehicle(b);
    ASSERT_TRUE(Settle(home));
    EXPECT_EQ(Previews()->GetVehicleThumb(a->id), nullptr);
    EXPECT_EQ(Previews()->GetVehicleThumb(b->id), nullptr);
    // Settling also waits for the file operations, so a late write from the interrupted job would
    // show up here.
    EXPECT_FALSE(fs::exists(offroad::ThumbnailFiles::PathOf(a->id)));
    EXPECT_FALSE(fs::exists(offroad::ThumbnailFiles::PathOf(b->id)));
    EXPECT_FALSE(Previews()->currentPreviewVehicle);
    // Only the starter vehicle is left.
    EXPECT_EQ(data->vehicleDatas.size(), 1u);
}

// Two records of the same catalogue item are asked for in separate calls, so the jobs must be told
// apart by vehicle id. The number of vehicles at the picture place is sampled while the queue
// runs, since the place is empty again once it has finished.
TEST(VehiclePreview, QueuedJobsPictureEachVehicleOnceWithOneVehicleAtThePlace) {
    offroad::test::HomeStand home(offroad::test::TestName());
    ASSERT_NE(home.WaitForVehicle(), nullptr);
    ASSERT_TRUE(Settle(home));
    auto buggy = offroad::VehicleList::instance->GetVehicleByNameID("buggy_rwd");
    auto a = offroad::GameDataController::AddVehicle(*buggy);
    auto b = offroad::GameDataController::AddVehicle(*buggy);
    Previews()->GenerateVehicleThumb(a);
    // A second job asked for while the first runs waits for it.
    Previews()->GenerateVehicleThumb(b);
    int most = 0;
    ASSERT_TRUE(home.runtime.RunUntil(
        [&] {
            // The condition doubles as a probe: each time it is evaluated it counts the vehicles
            // within one metre of the picture place and keeps the highest count, before it reports
            // whether the work is done.
            int here = 0;
            for (auto* v : eng::FindAllOfType<offroad::VehicleMain>())
                if (glm::length(v->transform()->position() - Previews()->spawnPoint->position()) < 1.0f) ++here;
            most = std::max(most, here);
            return !Previews()->Busy();
        },
        30.0));
    // Exactly one: 2 would mean the jobs overlapped, 0 that no vehicle was ever seen at the place.
    EXPECT_EQ(most, 1);
    EXPECT_TRUE(Decodes(offroad::ThumbnailFiles::PathOf(a->id)));
    EXPECT_TRUE(Decodes(offroad::ThumbnailFiles::PathOf(b->id)));
    int entries = 0;
    // Each match adds 1, so a missing entry gives 0 and a duplicate for the same vehicle gives 2.
    for (const auto& t : Previews()->vehicleThumbs) entries += t.vehicle_id == a->id;
    EXPECT_EQ(entries, 1);
}

}  // namespace
