// A map whose ground cannot be read, met end to end by the game executable: the map is not played,
// the log says why, and the player is back in "Home".
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/HeightImage.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::RunGame;

// Each test works on its own copy of the content, because the tests overwrite a height map in it
// and the source tree must stay as it was.
class BrokenMapRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-brokenmap-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; the copy below would
        // throw on files that already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        const char* source = std::getenv("OFFROAD_SOURCE_DIR");
        std::filesystem::copy(std::filesystem::path(source ? source : ".") / "content", dir / "content",
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// What the tests need from one trace line: the scene, and whether there was a vehicle.
struct Sample {
    std::string scene;
    bool vehicle = false;
};

// Reads one JSON object per line. at() throws on a missing key, so a changed trace format fails
// the test instead of passing as "no vehicle". A file that cannot be opened gives an empty list,
// which the caller's minimum length catches.
std::vector<Sample> ReadTrace(const std::filesystem::path& path) {
    std::vector<Sample> samples;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        samples.push_back({j.at("scene").get<std::string>(), !j.at("vehicle").is_null()});
    }
    return samples;
}

// Searches again one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Makes a picture that decodes well and is wrong only in size: a 2048 m map wants 2049 samples a
// side, one more than its metres because both edges have one.
std::string WrongSizeHeightMap() {
    eng::HeightImage image;
    image.width = image.height = 1025;
    image.samples.assign(1025u * 1025u, 20000);
    std::string bytes;
    // EXPECT and not ASSERT, since a failing ASSERT returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(image.EncodePng(bytes));
    return bytes;
}

}  // namespace

TEST_F(BrokenMapRoadTest, AMapWhoseHeightMapIsBrokenOrTheWrongSizeSendsThePlayerBackHome) {
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    // Times are in seconds from the start. The taps go from the garage through the game mode to
    // the map, and the late quit leaves time for the failed load and the way back.
    std::ofstream(dir / "script.txt") << "6.5 tap Canvas/Garage/Content/Play\n"
                                         "7 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                                         "7.5 tap Canvas/MapList/Content/Panel/Maps/Valley\n"
                                         "22 quit\n";
    const struct {
        const char* what;
        // A std::string and not a C string: an encoded PNG holds zero bytes, and a C string would
        // end at the first of them.
        std::string bytes;
        const char* why;
    } cases[] = {
        {"broken", "\x89PNG\r\n\x1a\n and then nothing a picture is made of", "is no picture to read"},
        {"wrong size", WrongSizeHeightMap(), "is 1025 x 1025 samples, not the 2049 x 2049 of a 2048 m map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Truncating matters in the second case, which must leave nothing of the first one's bytes
        // behind.
        std::ofstream(dir / "content/Maps/Valley/heightmap.png", std::ios::binary | std::ios::trunc) << c.bytes;
        const auto trace = dir / "trace.jsonl";
        GameRun run = RunGame("--data-dir " + (dir / "data").string() + " --content-dir " + (dir / "content").string() +
                              " --size 320x180 --script " + (dir / "script.txt").string() + " --trace " + trace.string());
        // The run ends with 0 because a map that fails is not fatal when there is a garage to
        // return to.
        ASSERT_EQ(run.code, 0) << run.output;
        // Shows that the taps found their buttons, so the script did get as far as choosing the
        // map.
        EXPECT_EQ(run.output.find("nothing to tap"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("height map Maps/Valley/heightmap.png " + std::string(c.why)), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("the map has no ground and cannot be loaded"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("scene 'Valley' could not be loaded: its ground cannot be read"), std::string::npos)
            << run.output;
        // Once at the start and once more after the map failed.
        EXPECT_EQ(Count(run.output, "Home: garage view shown"), 2u) << run.output;
        EXPECT_EQ(run.output.find("GameSetup: vehicle ready"), std::string::npos) << "the map never ran";

        const auto samples = ReadTrace(trace);
        // At the default of one sample every 0.5 s, 22 s give about 44; 40 leaves some slack.
        ASSERT_GE(samples.size(), 40u);
        for (const Sample& s : samples) EXPECT_FALSE(s.vehicle) << "no vehicle was ever put on the map";
        // Zero stands for "not seen yet", which works because the run does not begin in Valley.
        // With Valley first at sample 16 and Home again at 18, left is 16 and back is 18. If
        // Valley never shows up, both stay 0 and the check below fails.
        size_t left = 0, back = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (samples[i].scene == "Valley" && !left) left = i;
            if (left && samples[i].scene == "Home" && !back) back = i;
        }
        EXPECT_GT(back, left) << "the trace shows the way back to Home";
        EXPECT_EQ(samples.back().scene, "Home");
        // Turns the sample's index into seconds: back = 32 gives 16.5 and passes, 33 gives 17.0
        // and fails.
        EXPECT_LT(0.5 * static_cast<double>(back + 1), 17.0) << "back home soon after the error was read";
    }
}

// Started straight into the map, there is no garage to go back to: the game ends with the reason.
TEST_F(BrokenMapRoadTest, AMapWithoutGroundAsTheFirstSceneEndsTheGame) {
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    std::ofstream(dir / "content/Maps/Valley/heightmap.png", std::ios::binary | std::ios::trunc)
        << "\x89PNG\r\n\x1a\n and then nothing a picture is made of";
    // The scene flag goes straight to the map, so no script is needed. A game that went on playing
    // would end with 0 at the 10 s limit.
    GameRun run = RunGame("--data-dir " + (dir / "data").string() + " --content-dir " + (dir / "content").string() +
                          " --size 320x180 --scene Valley --run-for 10");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("the first scene 'Valley' cannot run: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameSetup: vehicle ready"), std::string::npos) << "the map never ran";
}
