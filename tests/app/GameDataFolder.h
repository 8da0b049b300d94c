#pragma once
// A test that runs the game in a data folder of its own, made afresh with the privacy screen already
// accepted and taken away after the test; the save file read back in plain text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"

namespace offroad::testing {

class GameDataFolderTest : public ::testing::Test {
protected:
    explicit GameDataFolderTest(std::string prefix) : prefix(std::move(prefix)) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-" + prefix + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string DataDir() const { return (dir / "data").string(); }
    // The save file as the game wrote it, deciphered; "" when there is none or it does not open.
    std::string SaveText() const {
        std::string sealed;
        if (!eng::Paths::ReadFile(DataDir() + "/gamedata.json", sealed)) return "";
        auto plain = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
        return plain ? plain.bytes : "";
    }
    std::filesystem::path dir;

private:
    std::string prefix;
};

}  // namespace offroad::testing
