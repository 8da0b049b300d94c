// The start-up road end to end: the game executable, headless, driven by scripts.
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/core/JsonRecord.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"

namespace {
using offroad::testing::GameRun;
using offroad::testing::RunGame;

class StartUpRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("offroad-road-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        // Only the outer folder is made. The "data" folder inside it is left out, so the first run
        // meets no settings and no save.
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Script(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::string DataDir() const { return (dir / "data").string(); }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(StartUpRoadTest, FirstRunPassesThePrivacyGateIntoTheGarage) {
    // Without an accept the game stays on the privacy screen: no save, nothing stored.
    GameRun waiting = RunGame("--data-dir " + DataDir() + " --script " + Script("wait.txt", "3 quit\n"));
    // A clean exit is required first, since a game that crashed early would also show no garage
    // and leave no save.
    ASSERT_EQ(waiting.code, 0) << waiting.output;
    EXPECT_EQ(waiting.output.find("Home: garage view shown"), std::string::npos) << waiting.output;
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/gamedata.json"));

    // This run shares the folder of the waiting one, so it also shows that quitting at the privacy
    // screen did not count as an accept.
    GameRun first = RunGame("--data-dir " + DataDir() + " --script " +
                        Script("accept.txt", "1.5 tap Canvas/Privacy/Accept\n9 quit\n"));
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("Home: garage view shown"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("nothing to tap"), std::string::npos) << first.output;

    std::string sealed;
    ASSERT_TRUE(eng::Paths::ReadFile(DataDir() + "/gamedata.json", sealed));
    // The save is encrypted on disk, so it is opened with the default key before its text can be
    // searched. The ASSERT below stops the test if that fails, as the bytes would mean nothing.
    auto plain = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
    ASSERT_TRUE(plain) << plain.error;
    // The pattern allows no spaces around the colon, and the closing quote right after the digits
    // fixes their number: Player042917 matches, while five or seven digits do not.
    const std::regex nickname(R"("user_nickname":"Player[0-9]{6}")");
    EXPECT_TRUE(std::regex_search(plain.bytes, nickname)) << plain.bytes;

    // The next run goes straight to "Home".
    GameRun second = RunGame("--data-dir " + DataDir() + " --run-for 4");
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("Home: garage view shown"), std::string::npos) << second.output;
}
