// The map files the content tool makes: the same seed gives the same bytes, and what is written
// reads back as it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <map>

#include "platform/render/HeightImage.h"
#include "platform/render/Image.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/MapTerrain.h"

using namespace contentgen;

namespace {

// Coarse maps: the same code as the full 2049 samples, at a fraction of the time.
constexpr int kSamples = 129;

// Gathers the files by path, so two runs are compared file by file whatever order the tool lists
// them in; if a path came twice, the later bytes would win.
std::map<std::string, std::string> FilesOf(const MapEntry& map) {
    std::map<std::string, std::string> out;
    for (auto& [path, bytes] : MakeMapFiles(map, kSamples).files) out[path] = bytes;
    return out;
}

TEST(MapContent, TheSameSeedGivesTheSameBytes) {
    for (const MapEntry& map : MapCatalogue()) {
        const auto first = FilesOf(map), second = FilesOf(map);
        // Equal counts, with each path of the first run looked up in the second, mean that both
        // runs made the same set of files; at() throws on a missing path, which fails the test.
        ASSERT_EQ(first.size(), second.size());
        for (const auto& [path, bytes] : first) {
            EXPECT_FALSE(bytes.empty()) << path;
            EXPECT_EQ(bytes, second.at(path)) << path;
        }
    }
}

TEST(MapContent, AnotherSeedGivesAnotherMap) {
    // A copy, so the changed seed stays out of the catalogue's own entry, while the kept name
    // gives both runs the same path to compare.
    MapEntry map = MapCatalogue().front();
    const auto first = FilesOf(map);
    map.seed += 1;
    const auto other = FilesOf(map);
    EXPECT_NE(first.at("Maps/" + map.name + "/heightmap.png"), other.at("Maps/" + map.name + "/heightmap.png"));
}

TEST(MapContent, TheHeightMapReadsBackAsSixteenBitHeights) {
    const MapEntry& map = MapCatalogue().back();
    // Built apart from the files but from the same kind, seed and sample count; with another count
    // the samples could not match those in the file.
    const MapTerrain terrain = BuildTerrain(map.kind, map.seed, kSamples);
    const auto files = FilesOf(map);
    eng::HeightImage image;
    std::string why;
    ASSERT_TRUE(eng::HeightImage::DecodePng(files.at("Maps/" + map.name + "/heightmap.png"), image, &why)) << why;
    ASSERT_EQ(image.width, kSamples);
    ASSERT_EQ(image.height, kSamples);
    EXPECT_EQ(image.samples, terrain.Quantised());
    // Finer than 8 bits could hold: neighbouring heights differ by less than 1/256 of the range.
    int fine = 0;
    // Equal neighbours are skipped, as flat ground says nothing about precision. A step from 1000
    // to 1100 counts, one from 1000 to 1256 does not. Pairs that join one row's end to the next
    // row's start are counted too, but there are only 128 of them, so they cannot pass the check
    // below alone.
    for (size_t i = 1; i < image.samples.size(); ++i)
        if (image.samples[i] != image.samples[i - 1] && std::abs(image.samples[i] - image.samples[i - 1]) < 256) ++fine;
    EXPECT_GT(fine, kSamples);
}

TEST(MapContent, SplatWeightsAddUpOnEveryPixel) {
    const auto files = FilesOf(MapCatalogue().front());
    eng::Image splat;
    // The path is fixed, so the catalogue's first entry has to be the Valley.
    ASSERT_TRUE(eng::Png::Decode(files.at("Maps/Valley/splatmap.png"), splat));
    const int side = splat.width();
    ASSERT_EQ(splat.height(), side * 2);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The image holds two square halves, one above the other: with a side of 128, pixel
            // (3, 5) pairs with (3, 133). Six channels carry weights, and the sum has to be
            // exactly 255, so rounding may not lose a step.
            const auto a = splat.GetPixel(x, y), b = splat.GetPixel(x, side + y);
            ASSERT_EQ(a.r + a.g + a.b + a.a + b.r + b.g, 255) << x << "," << y;
        }
}

TEST(MapContent, StartPointsStandOnTheGroundAboveTheWater) {
    for (const MapEntry& map : MapCatalogue()) {
        const MapTerrain t = BuildTerrain(map.kind, map.seed, kSamples);
        ASSERT_FALSE(t.starts.empty());
        for (const StartPoint& s : t.starts) {
            EXPECT_NEAR(s.position.y, t.HeightAt(s.position.x, s.position.z) + 1.0f, 1e-3f) << map.name;
            for (const WaterBody& w : t.water) {
                if (s.position.x >= w.minX && s.position.x <= w.maxX && s.position.z >= w.minZ && s.position.z <= w.maxZ) {
                    // The start stands 1 m above the ground, as checked above, so this asks that
                    // the ground itself is higher than the water level. A start inside the water's
                    // rectangle is fine on dry ground.
                    EXPECT_GT(s.position.y, w.level + 1.0f) << map.name << " " << s.name;
                }
            }
        }
    }
}

// The ground weathers to the angle of repose: away from road cuts and the quarry's benches almost
// nothing is steeper than 40 degrees, and the steepest slopes come near 35.
TEST(MapContent, SlopesWeatherToTheAngleOfRepose) {
    for (const MapEntry& map : MapCatalogue()) {
        const MapTerrain t = BuildTerrain(map.kind, map.seed, std::getenv("OFFROAD_SLOPE_SAMPLES") ? std::atoi(std::getenv("OFFROAD_SLOPE_SAMPLES")) : 513);
        std::vector<float> slopes;
        for (int z = 1; z + 1 < t.samples; ++z)
            for (int x = 1; x + 1 < t.samples; ++x) {
                const float wx = x * t.cell(), wz = z * t.cell();
                bool cut = t.RoadDistanceAt(wx, wz) < 16.0f;
                for (const MudPatch& c : t.cuts) cut = cut || std::hypot(wx - c.x, wz - c.z) < c.radius;
                if (!cut) slopes.push_back(t.SlopeAt(wx, wz));
            }
        std::sort(slopes.begin(), slopes.end());
        // Needs the sorted order: of 200,000 slopes, p99 is the one at index 198,000. The index
        // stays below the size as long as there is at least one slope.
        const float p99 = slopes[slopes.size() * 99 / 100], p999 = slopes[slopes.size() * 999 / 1000];
        // Counts slopes strictly above 40 degrees; one of exactly 40 is left out.
        const size_t over40 = static_cast<size_t>(slopes.end() - std::upper_bound(slopes.begin(), slopes.end(), 40.0f));
        std::printf("%s: slope p50 %.1f p99 %.1f p99.9 %.1f max %.1f degrees\n", map.name.c_str(), slopes[slopes.size() / 2],
                    p99, p999, slopes.back());
        EXPECT_LT(over40, slopes.size() / 200) << map.name;
        // Bounded from both sides: a lower value would mean ground smoothed too flat, a higher one
        // ground left too steep.
        EXPECT_GT(p99, 28.0f) << map.name;
        EXPECT_LT(p99, 38.0f) << map.name;
    }
}

}  // namespace
