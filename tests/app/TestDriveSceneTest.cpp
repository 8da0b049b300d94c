// The developers' drive scene: the vehicle it spawns drives on the keys, through the mud, with its
// sound fed and its gauges turning; and the executable starts in it by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/app/GameTestScenes.h"
#include "app/TestDriveSetup.h"
#include "platform/audio/Audio.h"
#include "platform/audio/EngineSound.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "vehicle/driving/Dashboard.h"
#include "vehicle/effects/Skidmarks.h"

namespace offroad {
namespace {

TEST(TestDriveSceneTest, TheKeysDriveTheVehicleThroughTheMud) {
    const std::string data = std::filesystem::temp_directory_path().string() + "/offroad-drive-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    eng::HeadlessRuntime rt;
    eng::Audio::UseNullOutput();
    eng::Paths::SetDataFolder(data);
    eng::Input::Install();
    // Key state is shared by the whole process, so keys held by an earlier test are dropped before
    // the scene starts.
    eng::Input::Clear();
    test::RegisterGameTypesAndScenes();
    ASSERT_TRUE(eng::SceneManager::LoadScene("TestDrive"));
    rt.Step();
    auto* setup = eng::FindFirstOfType<TestDriveSetup>();
    ASSERT_TRUE(setup);
    // The vehicle is not expected right after the load: frames are run until the setup holds one,
    // for at most 10 seconds of game time.
    ASSERT_TRUE(rt.RunUntil([&] { return setup->vehicle.Get() != nullptr; }, 10.0));
    VehicleMain* v = setup->vehicle.Get();
    // The vehicle gets half a second to settle after spawning, so that movement does not count
    // towards the distance driven.
    rt.RunFor(0.5);
    const eng::Vector3 start = v->transform()->position();
    // The key counts as held until a release is queued, so one press drives for the whole 8
    // seconds.
    eng::Input::QueueKey("w", true);
    rt.RunFor(8.0);
    const eng::Vector3 end = v->transform()->position();
    EXPECT_GT(end.z - start.z, 25.0f);  // into the mud, 30 m ahead
    auto* dash = v->gameObject->FindComponent<Dashboard>();
    ASSERT_TRUE(dash);
    EXPECT_GT(dash->SpeedValue(), 5.0f);
    EXPECT_NE(dash->speed_angle, dash->speed_startAngle);
    auto* sound = v->gameObject->FindComponentBelow<eng::EngineSound>();
    ASSERT_TRUE(sound);
    EXPECT_GT(sound->rpm, 0.0f);
    // The factor 3.6 turns metres per second into kilometres per hour: 5 m/s is 18 km/h, and half
    // of that leaves a wide margin, so the sound must be fed more than 9.
    EXPECT_GT(sound->speed, 5.0f * 3.6f * 0.5f);
    // Full throttle then the brake in the mud: spray and marks.
    eng::Input::QueueKey("w", false);
    // The release of w and the press of s are queued together before any frame runs, so the
    // throttle is not left on while braking.
    eng::Input::QueueKey("s", true);
    rt.RunFor(2.0);
    eng::Input::QueueKey("s", false);
    rt.Step();
    EXPECT_GT(eng::FindFirstOfType<Skidmarks>()->markIndex, 0);
    // Clearing the keys and running one more frame leaves no input held for tests that follow in
    // this process.
    eng::Input::Clear();
    rt.Step();
    std::filesystem::remove_all(data);
}

TEST(TestDriveSceneTest, TheExecutableStartsInANamedSceneAndEndsOnAnUnknownOne) {
    const std::string data = std::filesystem::temp_directory_path().string() + "/offroad-drive-exe-" + std::to_string(::getpid());
    auto ok = testing::RunGame("--scene TestDrive --run-for 3 --data-dir " + data);
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_NE(ok.output.find("TestDrive: scout_4x4 ready"), std::string::npos) << ok.output;
    auto bad = testing::RunGame("--scene NoSuchScene --run-for 1 --data-dir " + data);
    // A scene that does not exist ends the game with 1, after the command line itself was
    // accepted. A --scene without a name, below, is a command line error and gives 2.
    EXPECT_EQ(bad.code, 1) << bad.output;
    EXPECT_EQ(testing::RunGame("--run-for 1 --scene").code, 2);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace offroad
