// A map's height map file: what the terrain takes as its ground, and that a file it cannot take
// leaves the map without ground, which refuses the scene being loaded.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/HeightImage.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;

namespace {

// A map of 16 m needs 17 samples a side, since both end corners count; hence kMapSize + 1 wherever
// a file should fit.
constexpr int kMapSize = 16;

// Samples rise by 97 in row order, so a test can tell which one it reads back. At 17 x 17 the last
// is 288 * 97 = 27936; at 33 x 33 the cast wraps past 65535, harmless where only the size matters.
std::string HeightPng(int width, int height) {
    eng::HeightImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.samples.push_back(static_cast<uint16_t>(i * 97));
    std::string bytes;
    EXPECT_TRUE(image.EncodePng(bytes));
    return bytes;
}

// A whole PNG of the map's size whose header, checksum and all, claims another.
std::string ClaimingSize(uint32_t width, uint32_t height) {
    std::string bytes = HeightPng(kMapSize + 1, kMapSize + 1);
    for (int i = 0; i < 4; ++i) {
        // PNG numbers are big-endian. Eight signature bytes, a length and the chunk type come
        // first, so the width sits at byte 16 and the height at 20. The pixel data stays that of a
        // 17 x 17 picture.
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The header's checksum covers its type and 13 data bytes, 17 from byte 12, and is stored at
    // 29. Left stale, it would give a reader another reason to refuse the file than its size.
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

class HeightMapFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("offroad-heightmap-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "Maps");
        // The content folder is shared by the whole process, so the old one is kept for TearDown
        // to put back.
        previous = eng::Paths::ContentFolder();
        eng::Paths::SetContentFolder(folder.string());
        // The refusal outlives a test too: cleared here and in TearDown, so none leaks in or out.
        SceneLoadingManager::ClearRefusal();
    }
    void TearDown() override {
        eng::Paths::SetContentFolder(previous);
        std::filesystem::remove_all(folder);
        SceneLoadingManager::ClearRefusal();
    }

    // A terrain of a 16 m map woken with that file as its height map (none written when empty).
    TerrainManager* Terrain(const std::string& bytes, const std::string& name = "heightmap.png") {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the terrain wakes.
        if (!bytes.empty()) std::ofstream(folder / "Maps" / name, std::ios::binary) << bytes;
        eng::GameObject* go = eng::GameObject::Create("Terrain");
        // Inactive until its size and path are set, as waking is what reads the file.
        go->SetActivation(false);
        auto* terrain = go->AttachComponent<TerrainManager>();
        terrain->terrainSize = kMapSize;
        terrain->heightmap.path = "Maps/" + name;
        go->SetActivation(true);
        return terrain;
    }

    eng::HeadlessRuntime runtime;
    std::filesystem::path folder;
    std::string previous;
};

TEST_F(HeightMapFile, ASampleOnEveryMetresCornerIsTheGround) {
    eng::LogCapture log;
    TerrainManager* terrain = Terrain(HeightPng(kMapSize + 1, kMapSize + 1));
    ASSERT_TRUE(terrain->HasHeights());
    EXPECT_EQ(terrain->HeightSide(), kMapSize + 1);
    // Heights are fractions of the 16-bit range: sample 3 holds 291, about 0.0044.
    EXPECT_FLOAT_EQ(terrain->Heights()[3], 3 * 97 / 65535.0f);
    EXPECT_TRUE(SceneLoadingManager::Refusal().empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

TEST_F(HeightMapFile, AFileThatIsNoGroundForTheMapRefusesTheScene) {
    const std::string good = HeightPng(kMapSize + 1, kMapSize + 1);
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"missing", "", "cannot be read"},
        {"not a picture", "these bytes are no picture at all", "no picture to read (not a PNG)"},
        {"a map of another size", HeightPng(2 * kMapSize + 1, 2 * kMapSize + 1), "33 x 33 samples, not the 17 x 17"},
        {"a sample short", HeightPng(kMapSize, kMapSize), "16 x 16 samples"},
        {"not square", HeightPng(kMapSize + 1, kMapSize / 2 + 1), "17 x 9 samples"},
        {"cut short", good.substr(0, good.size() / 2), "runs past the end"},
        {"a header of no width", ClaimingSize(0, kMapSize + 1), "no width or height"},
        {"a header of gigabytes", ClaimingSize(60000, 60000), "claims 60000 x 60000 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the previous case's refusal would satisfy the check below.
        SceneLoadingManager::ClearRefusal();
        // A new capture for each case, begun before the terrain wakes, so the counts start from
        // zero.
        eng::LogCapture log;
        const std::string name = std::string(c.what) + ".png";
        TerrainManager* terrain = Terrain(c.bytes, name);
        EXPECT_FALSE(terrain->HasHeights());
        EXPECT_EQ(SceneLoadingManager::Refusal(), "its ground cannot be read");
        // Fatal, because front() below needs a line to exist.
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1u);
        const std::string& line = log.Lines().front().text;
        EXPECT_NE(line.find("Maps/" + name), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_NE(line.find("no ground and cannot be loaded"), std::string::npos) << line;
        // A road carved later asks for the heights again: refused once, not read again.
        EXPECT_FALSE(terrain->EditHeights([](std::vector<float>&, int) {}));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
    }
}

TEST(HeightMapReader, RefusesAMapOfNoSize) {
    std::vector<float> values;
    int side = -1;
    std::string why;
    // The last size would need over 10^18 samples, far past what an int can count.
    for (int size : {0, -1, 1 << 30}) {
        EXPECT_FALSE(TerrainManager::ReadHeightMap(HeightPng(2, 2), size, values, side, why)) << size;
        EXPECT_FALSE(why.empty());
        // A refusal leaves the outputs as they were: no values, and side still -1.
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(side, -1);
    }
    // The same picture fits a map of 1 m, so only the size was at fault above.
    EXPECT_TRUE(TerrainManager::ReadHeightMap(HeightPng(2, 2), 1, values, side, why));
    EXPECT_EQ(side, 2);
    EXPECT_EQ(values.size(), 4u);
}

}  // namespace
