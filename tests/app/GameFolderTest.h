#pragma once
// A fixture for the tests that play the game executable on a data folder of their own: a fresh
// folder per case under the temporary one, the privacy screen already accepted, files beside it
// for scripts and traces, and the save file as the game left it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/records/GameData.h"
#include "tests/app/GameProcess.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"

namespace offroad::testing {

// The save file of a data folder as the game wrote it, deciphered; "" when there is none or it does not open.
inline std::string SaveTextIn(const std::string& dataDir) {
    std::string sealed;
    if (!eng::Paths::ReadFile(dataDir + "/gamedata.json", sealed)) return "";
    auto plain = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
    return plain ? plain.bytes : "";
}

class GameFolderTest : public ::testing::Test {
protected:
    // `prefix` names the folders of this fixture's cases.
    explicit GameFolderTest(std::string prefix) : prefix(std::move(prefix)) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string DataDir() const { return (dir / "data").string(); }
    // Writes a file beside the data folder and gives its path.
    std::string File(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The trace a played script writes, beside the data folder.
    std::string TracePath() const { return (dir / "trace.jsonl").string(); }
    // Plays `script`, written beside the data folder as `name`, headless at 320x180 with the trace
    // on; the run must end cleanly with every tap and warp finding what it names.
    GameRun Play(const std::string& name, const std::string& script, const std::string& options = "") {
        GameRun run = RunGame(options + " --data-dir " + DataDir() + " --size 320x180 --script " + File(name, script) +
                              " --trace " + TracePath());
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(run.output.find("nothing to"), std::string::npos) << run.output;
        return run;
    }
    // The save file as the game wrote it, deciphered; "" when there is none or it does not open.
    std::string SaveText() const { return SaveTextIn(DataDir()); }
    // The save file as the game wrote it.
    GameData Saved() const {
        GameData data;
        std::string sealed;
        EXPECT_TRUE(eng::Paths::ReadFile(DataDir() + "/gamedata.json", sealed));
        auto plain = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
        EXPECT_TRUE(plain) << plain.error;
        EXPECT_TRUE(eng::Json::Populate(data, plain.bytes));
        return data;
    }
    std::filesystem::path dir;

private:
    std::string prefix;
};

}  // namespace offroad::testing
