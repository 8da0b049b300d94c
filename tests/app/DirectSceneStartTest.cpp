// A map scene started directly with --scene, on a fresh data folder: the player's selected vehicle
// stands at the map's start point, and the pause menu's way back leads to "Home".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Paths.h"
#include "tests/app/GameProcess.h"

namespace {

class DirectSceneStartTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart. Both maps share this path within
        // one process, so it is cleared before each use.
        dir = std::filesystem::temp_directory_path() / ("offroad-direct-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// The trace's line at that time.
nlohmann::json TraceLineAt(const std::filesystem::path& file, double time) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a broken line parses to a discarded value that is_object() rejects,
        // so it is skipped.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j["time"].is_number() && std::fabs(j["time"].get<double>() - time) < 1e-3) return j;
    }
    // A JSON null makes the callers' checks fail: it is no object, and its "scene" equals no name.
    return nullptr;
}

TEST_P(DirectSceneStartTest, PutsTheSelectedVehicleOnTheMapAndLeadsBackHome) {
    const std::string map = GetParam();
    const std::string data = (dir / "data").string(), trace = (dir / "trace.jsonl").string();
    const std::string script = (dir / "back.txt").string();
    std::ofstream(script) << "7.8 tap GameUI/PauseButton\n8 tap GameUI/PauseMenu/Content/Panel/Garage\n13 quit\n";

    auto run = offroad::testing::RunGame("--scene " + map + " --data-dir " + data + " --trace " + trace + " --script " + script);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("GameSetup: vehicle ready"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("returning to Home"), std::string::npos) << run.output;
    const nlohmann::json onMap = TraceLineAt(trace, 7.5);
    ASSERT_TRUE(onMap.is_object());
    EXPECT_EQ(onMap["scene"], map);
    ASSERT_TRUE(onMap["vehicle"].is_object()) << onMap.dump();
    EXPECT_EQ(onMap["vehicle"]["wheels_grounded"], 4) << onMap.dump();

    std::string text;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/Maps/" + map + "/layout.json", text));
    const nlohmann::json layout = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(layout.is_object());
    const nlohmann::json& start = layout["starts"][0];
    ASSERT_EQ(start["name"], "FreeRoam");
    const auto& at = onMap["vehicle"]["position"];
    // Distance over the ground only: x and z are compared, the height is not.
    EXPECT_LT(std::hypot(at[0].get<double>() - start["position"][0].get<double>(),
                         at[2].get<double>() - start["position"][2].get<double>()),
              1.5)
        << onMap.dump();

    // The pause menu's way back.
    EXPECT_NE(run.output.find("Home: garage view shown"), std::string::npos) << run.output;
    EXPECT_EQ(TraceLineAt(trace, 12.5)["scene"], "Home");
}

INSTANTIATE_TEST_SUITE_P(Maps, DirectSceneStartTest, ::testing::Values("Valley", "Quarry"));

}  // namespace
