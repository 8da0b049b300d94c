// The map scene with its HUD as a player sees it, from the game executable at 1280 x 720: the
// minimap with the player's marker at its centre, the speed readout and the driving controls.
// The picture is left as MapHud.png in the test's picture folder (tests/PictureFolder.h) to look at.
#include <gtest/gtest.h>

#include "tests/PictureFolder.h"
#include "tests/app/GameProcess.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/render/Image.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::RunGame;

// Pixels of a rectangle (top-left origin) for which the test holds.
int Count(const eng::Image& img, int x0, int y0, int x1, int y1, const std::function<bool(eng::ColorBytes)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(img.GetPixel(x, y)) ? 1 : 0;
    return n;
}

TEST(HudPictureTest, TheMapSceneShowsTheMinimapTheSpeedAndTheControls) {
    const auto dir = std::filesystem::temp_directory_path() / ("offroad-hud-picture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    const std::string script = (dir / "play.txt").string();
    std::ofstream(script) << "6.5 tap Canvas/Garage/Content/Play\n"
                             "7 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                             "7.5 tap Canvas/MapList/Content/Panel/Maps/Valley\n";
    const std::string shot = offroad::test::PicturePath("MapHud.png").string();
    GameRun run = RunGame("--data-dir " + (dir / "data").string() + " --run-for 15 --size 1280x720 --script " +
                          script + " --screenshot " + shot);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.code, 0) << run.output;
    ASSERT_NE(run.output.find("GameSetup: vehicle ready"), std::string::npos) << run.output;
    eng::Image img;
    ASSERT_TRUE(eng::Png::ReadFile(shot, img));
    ASSERT_EQ(img.width(), 1280);
    ASSERT_EQ(img.height(), 720);

    // The minimap (220 px square, 20 px from the right, 84 from the top) shows the map's picture,
    // with the player's green marker where the player stands on it: 118 m from the map's south
    // edge, which the map stops at the window's bottom for, 57 px above it, and across at the
    // window's middle.
    auto greenMarker = [](eng::ColorBytes c) { return c.g > 180 && c.r < 90 && c.b < 90; };
    EXPECT_GT(Count(img, 1130, 227, 1170, 267, greenMarker), 40) << "the player's marker on the minimap";
    // Off the map the window's own dark panel would show: the map reaches its bottom edge.
    auto panel = [](eng::ColorBytes c) { return c.r < 40 && c.g < 45 && c.b < 50; };
    EXPECT_LT(Count(img, 1046, 262, 1254, 298, panel), 208 * 36 / 20) << "a dark band off the map's edge";
    auto sky = [](eng::ColorBytes c) { return c.b > c.g + 20 && c.b > c.r + 40; };
    EXPECT_LT(Count(img, 1046, 90, 1254, 298, sky), 208 * 208 / 10) << "the map, not the sky, fills the minimap";

    // The speed readout under the dials: light text on the scene.
    auto light = [](eng::ColorBytes c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(Count(img, 590, 682, 690, 710, light), 30) << "the speed readout";
    // The pedals: the gas green, the brake red.
    const eng::ColorBytes gas = img.GetPixel(1185, 640);
    EXPECT_GT(gas.g, gas.r + 20) << "the gas pedal";
    const eng::ColorBytes brake = img.GetPixel(1065, 650);
    EXPECT_GT(brake.r, brake.g + 20) << "the brake pedal";
}

}  // namespace
