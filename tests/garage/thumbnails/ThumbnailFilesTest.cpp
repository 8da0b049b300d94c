// The thumbnail files' queue: operations reach the disk in the order asked, a removal drops the
// writes still waiting for its file, and a write replaces the file whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "garage/thumbnails/ThumbnailFiles.h"
#include "platform/core/Paths.h"

namespace {

namespace fs = std::filesystem;

class ThumbnailFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("offroad-thumbfiles-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Paths::SetDataFolder(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(ThumbnailFilesTest, TheFileIsNamedAfterTheVehicleInTheDataFolder) {
    EXPECT_EQ(offroad::ThumbnailFiles::PathOf(3), dir.string() + "/vp_3");
    EXPECT_EQ(offroad::ThumbnailFiles::PathOf(12), dir.string() + "/vp_12");
}

// Each case: what is asked, in order ('w' + bytes, 'r' a removal), for vehicle 3; then what the
// file holds once everything is done (empty: no file), and how many operations were left to do.
struct Case {
    const char* name;
    std::vector<std::string> asks;
    std::string after;
    size_t operations;
};

class ThumbnailFilesOrder : public ThumbnailFilesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ThumbnailFilesOrder, TheLastWordAboutAFileIsTheOneThatStays) {
    const Case& c = GetParam();
    offroad::ThumbnailFiles files;
    for (const std::string& ask : c.asks) {
        if (ask == "r") files.Remove(3);
        else files.Write(3, ask.substr(1));
    }
    EXPECT_EQ(files.PendingCount(), c.operations);
    // Nothing reaches the disk before its turn.
    EXPECT_FALSE(fs::exists(dir / "vp_3"));
    files.Flush();
    EXPECT_FALSE(files.Pending());
    if (c.after.empty()) {
        EXPECT_FALSE(fs::exists(dir / "vp_3"));
    } else {
        EXPECT_EQ(Read((dir / "vp_3").string()), c.after);
    }
    // No temporary is left beside it.
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "vp_3") ++others;
    EXPECT_EQ(others, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailFilesOrder,
    ::testing::Values(Case{"Write", {"wA"}, "A", 1}, Case{"TwoWritesTheLastStays", {"wA", "wB"}, "B", 2},
                      Case{"RemoveDropsTheWaitingWrite", {"wA", "r"}, "", 1},
                      Case{"WriteAfterRemove", {"wA", "r", "wB"}, "B", 2},
                      Case{"RemoveOfNothing", {"r"}, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThumbnailFilesTest, OneOperationAStepAndOtherFilesKeepTheirOwnOrder) {
    offroad::ThumbnailFiles files;
    files.Write(1, "one");
    files.Write(2, "two");
    files.Remove(1);
    EXPECT_TRUE(files.Step());
    // The write of 1 was dropped by its removal: the first step wrote 2.
    EXPECT_EQ(Read((dir / "vp_2").string()), "two");
    EXPECT_TRUE(files.Step());
    EXPECT_FALSE(fs::exists(dir / "vp_1"));
    EXPECT_FALSE(files.Step());
}

TEST_F(ThumbnailFilesTest, AWriteOverAnOldFileReplacesItWhole) {
    std::ofstream(dir / "vp_5", std::ios::binary) << std::string(5000, 'x');
    offroad::ThumbnailFiles files;
    files.Write(5, "short");
    files.Flush();
    EXPECT_EQ(Read((dir / "vp_5").string()), "short");
}

}  // namespace
