// The settings screen of "Home" end to end: the game executable, headless, driven by scripted taps.
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/core/Paths.h"

namespace {
using offroad::testing::GameRun;
using offroad::testing::RunGame;

constexpr const char* kSettingsButton = "Canvas/Garage/Content/TopBar/Settings";
constexpr const char* kFrameRate = "Canvas/Settings/Content/Panel/FrameRate/Dropdown";
constexpr const char* kClose = "Canvas/Settings/Content/Close";

// The index starts at 0, and the options exist only while the list is open, so a script must tap
// the dropdown before it taps one of these paths.
std::string Option(int index) { return "Canvas/Dropdown List/Items/Item " + std::to_string(index); }

class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. The removal below clears what an aborted run with the same id may have left.
        dir = std::filesystem::temp_directory_path() / ("offroad-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        // The privacy screen was accepted on an earlier run: the game goes straight to "Home".
        std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Script(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream is flushed and closed here, before the path is handed to a game
        // process.
        std::ofstream(path) << text;
        return path.string();
    }
    std::string DataDir() const { return (dir / "data").string(); }
    std::string StoredSettings() const {
        std::string text;
        // EXPECT is used because the ASSERT macros return without a value and would not compile in
        // a function that returns a string.
        EXPECT_TRUE(eng::Paths::ReadFile(DataDir() + "/settings.json", text));
        return text;
    }
    static bool Holds(const std::string& settings, const std::string& key, int value) {
        // White space around the colon is allowed, so the file's layout does not matter. The word
        // boundary at the end stops a value from matching as a prefix: looking for 1 finds
        // "target_fps": 1 but not "target_fps": 10.
        return std::regex_search(settings, std::regex("\"" + key + "\"\\s*:\\s*" + std::to_string(value) + "\\b"));
    }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(SettingsScreenTest, SixtyFramesChosenOnScreenIsStoredAndKeptByTheNextRun) {
    // The first piece is made a std::string because two plain character pointers cannot be added.
    // The half-second gaps give the screen and then the list time to open before the next tap
    // needs them.
    const std::string choose = std::string("5 tap ") + kSettingsButton + "\n" +  //
                               "5.5 tap " + kFrameRate + "\n" +                //
                               "6 tap " + Option(1) + "\n" +                   //
                               "7 quit\n";
    GameRun first = RunGame("--data-dir " + DataDir() + " --script " + Script("choose.txt", choose));
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("Home: garage view shown"), std::string::npos) << first.output;
    // A tap that misses is only logged and the game still exits with 0, so the output has to be
    // searched as well as the code.
    EXPECT_EQ(first.output.find("nothing to tap"), std::string::npos) << first.output;
    std::string stored = StoredSettings();
    // The stored value is the index of the chosen option, 1 for Option(1), not a number of frames.
    EXPECT_TRUE(Holds(stored, "target_fps", 1)) << stored;
    EXPECT_TRUE(Holds(stored, "privacy_policy", 1)) << stored;
    // The other choices stay at a fresh install's values.
    EXPECT_TRUE(Holds(stored, "steering", 0)) << stored;
    EXPECT_TRUE(Holds(stored, "speed", 0)) << stored;
    EXPECT_TRUE(Holds(stored, "throttle", 0)) << stored;

    // The next run applies the stored value again when the panel starts, and the screen closes
    // back to the garage.
    const std::string visit = std::string("5 tap ") + kSettingsButton + "\n" +  //
                              "5.5 tap " + kClose + "\n" +                      //
                              "6 tap " + kSettingsButton + "\n" +               //
                              "6.5 quit\n";
    // The same data folder is used again, so this run starts from the file the first one wrote.
    // Its script never touches the frame rate, so the 1 found afterwards can only have been kept.
    GameRun second = RunGame("--data-dir " + DataDir() + " --script " + Script("visit.txt", visit));
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(second.output.find("nothing to tap"), std::string::npos) << second.output;
    stored = StoredSettings();
    EXPECT_TRUE(Holds(stored, "target_fps", 1)) << stored;
}

TEST_F(SettingsScreenTest, TapOutsideAnOpenListChoosesNothing) {
    // A tap on the sheet behind the open list closes it: its options are gone after that.
    const std::string script = std::string("5 tap ") + kSettingsButton + "\n" +  //
                               "5.5 tap " + kFrameRate + "\n" +                  //
                               "6 tap Canvas/Dropdown List/Blocker\n" +          //
                               "6.5 tap " + Option(1) + "\n" +                   //
                               "7 quit\n";
    GameRun run = RunGame("--data-dir " + DataDir() + " --script " + Script("close.txt", script));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("script line 4: nothing to tap at " + Option(1)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("script line 3: nothing to tap"), std::string::npos) << run.output;
    const std::string stored = StoredSettings();
    // SetUp wrote only the privacy entry, so finding a 0 here also shows that the game stored the
    // default itself.
    EXPECT_TRUE(Holds(stored, "target_fps", 0)) << stored;
}
