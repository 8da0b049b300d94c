/*
 * Checks decal stamping from projection to finished picture. The StampPaths cases hold the
 * processor and GPU stampers to the same results on a square whose UVs equal its x and y, so a
 * point on it is also where to look in the target; a further test compares the two texel by texel
 * on an atlased box. The rest covers the atlas's packing, the queue in PaintableTexture, which
 * Flush or a frame step applies, and the colour overlay. GPU runs need a window opened before
 * stamping and held until the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/HeadlessRuntime.h"
#include "platform/paint/ColorOverlay.h"
#include "platform/paint/DecalStamper.h"
#include "platform/paint/PaintAtlas.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/Graphics.h"
#include "tests/platform/paint/PaintTestSupport.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng::paint {
namespace {

using test::FacingSquare;
using test::HalvesPicture;
using test::OnSquare;
using test::SolidPicture;
using test::TexelAt;

constexpr ColorBytes kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

struct Path {
    const char* name;
    StampPath path;
};

// The stamper's rules, run on each path: the GPU cases skip where no GL context can be made.
class StampPaths : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (GetParam().path == StampPath::Gpu) {
            window = eng::test::OpenHeadless(64, 64, why);
            if (!window) GTEST_SKIP() << "no headless OpenGL 3.3 context: " << why;
        }
    }
    void Run(const std::vector<DecalStamp>& stamps, Image& target) {
        PaintSurface surface{FacingSquare(), Matrix4(1.0f)};
        if (GetParam().path == StampPath::Gpu) ASSERT_TRUE(StampOnGpu(surface, stamps, target));
        else StampOnProcessor(surface, stamps, target);
    }
    std::string why;
    std::unique_ptr<Window> window;
};

TEST_P(StampPaths, AStampLandsWhereItsPoseProjectsAndNowhereElse) {
    Image target(64, 64, kClear);
    Run({OnSquare(0.3f, 0.7f, 0.2f, SolidPicture(kRed))}, target);
    EXPECT_EQ(TexelAt(target, 0.3f, 0.7f), kRed);
    EXPECT_EQ(TexelAt(target, 0.37f, 0.63f), kRed);
    // Each point is at least 0.25 from the centre in u or v. (0.7, 0.3) is where the stamp would
    // land with u and v swapped or both flipped.
    for (auto [u, v] : {std::pair{0.3f, 0.45f}, {0.55f, 0.7f}, {0.7f, 0.3f}, {0.05f, 0.05f}})
        EXPECT_EQ(TexelAt(target, u, v), kClear) << u << "," << v;
}

TEST_P(StampPaths, ANegativeHorizontalScaleMirrorsThePicture) {
    struct Case {
        float scaleX;
        ColorBytes left, right;
    };
    for (const Case& c : {Case{1, kRed, kBlue}, Case{-1, kBlue, kRed}}) {
        Image target(64, 64, kClear);
        Run({OnSquare(0.5f, 0.5f, 0.5f, HalvesPicture(), {c.scaleX, 1})}, target);
        EXPECT_EQ(TexelAt(target, 0.35f, 0.5f), c.left) << c.scaleX;
        EXPECT_EQ(TexelAt(target, 0.65f, 0.5f), c.right) << c.scaleX;
    }
}

TEST_P(StampPaths, TheTintAlphaMakesTheColourStampTranslucentAndLaterStampsGoOver) {
    Image target(64, 64, ColorBytes{0, 0, 0, 255});
    DecalStamp half = OnSquare(0.5f, 0.5f, 0.6f, SolidPicture({255, 255, 255, 255}));
    half.tint = Color(1, 1, 1, 0.5f);
    DecalStamp over = OnSquare(0.8f, 0.5f, 0.2f, SolidPicture(kBlue));
    Run({half, over}, target);
    const ColorBytes mid = TexelAt(target, 0.5f, 0.5f);
    // Half of white over black is 127.5, so either rounding is let through; the opaque target
    // keeps its alpha.
    EXPECT_NEAR(mid.r, 128, 1);
    EXPECT_EQ(mid.a, 255);
    // This point is inside both stamps, 0.25 from the first centre and 0.05 from the second, so
    // blue shows that the list is applied in order.
    EXPECT_EQ(TexelAt(target, 0.75f, 0.5f), kBlue);
}

TEST_P(StampPaths, AFaceTurnedAwayFromTheProjectorIsNotPainted) {
    Image target(64, 64, kClear);
    // Set behind the square and turned to look along -z at its back. It still aims at the point
    // read below, so it is the facing that must leave that texel clear.
    DecalStamp from_behind = StampAt({0.5f, 0.5f, 0.1f}, Quat::Euler(0, 180, 0), {1, 1}, 0, 0.5f);
    from_behind.picture = SolidPicture(kRed);
    Run({from_behind}, target);
    EXPECT_EQ(TexelAt(target, 0.5f, 0.5f), kClear);
}

TEST_P(StampPaths, MetalAndSmoothnessWriteTheirChannelsWithFullCoverageInGreen) {
    Image target(64, 64, kClear);
    DecalStamp ms = OnSquare(0.5f, 0.5f, 0.4f, SolidPicture({184, 0, 0, 212}));
    ms.shape = SolidPicture({255, 255, 255, 255});
    ms.coverageInGreen = true;
    Run({ms}, target);
    // The picture's green is 0, so the 255 comes from the coverage, which the white shape makes
    // full. Red and alpha arrive unblended: 212 is stored as data, not used as opacity.
    EXPECT_EQ(TexelAt(target, 0.5f, 0.5f), (ColorBytes{184, 255, 0, 212}));
}

INSTANTIATE_TEST_SUITE_P(Paths, StampPaths, ::testing::Values(Path{"Processor", StampPath::Processor}, Path{"Gpu", StampPath::Gpu}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box unwrapped into the paint atlas, stamped from several sides with turned, mirrored and
// translucent decals: the two paths agree within one level on nearly every texel.
TEST(StampPathsAgree, OnAnAtlasOfABoxWithManyStamps) {
    std::string why;
    auto window = eng::test::OpenHeadless(64, 64, why);
    if (!window) GTEST_SKIP() << "no headless OpenGL 3.3 context: " << why;
    AtlasResult atlas = MakePaintAtlas(*Mesh::Box({2, 1, 4}), 256);
    ASSERT_TRUE(atlas.mesh);
    PaintSurface surface{atlas.mesh, glm::translate(Matrix4(1.0f), Vector3(0.3f, 0.5f, 0))};
    std::vector<DecalStamp> stamps;
    // Yaw goes round in 30 degree steps from 0 to 330, with pitch 0, 10 or 20. Odd stamps are
    // mirrored, every third is translucent, and only stamp 5 writes coverage to green.
    for (int i = 0; i < 12; ++i) {
        const float yaw = i * 30.0f;
        const Quaternion r = Quat::Euler(10.0f * (i % 3), yaw, 0);
        DecalStamp s = StampAt(Vector3(0.3f, 0.5f, 0) - (r * Vector3(0, 0, 1)) * 1.5f + Vector3(0, 0.1f * (i % 4), 0), r,
                               {i % 2 ? -1.0f : 1.0f, 1.0f}, 17.0f * i, 0.5f + 0.1f * i);
        s.picture = HalvesPicture(64);
        s.tint = Color(0.9f, 0.6f + 0.03f * i, 0.4f, i % 3 ? 1.0f : 0.6f);
        s.coverageInGreen = i == 5;
        stamps.push_back(s);
    }
    Image cpu(256, 256, {40, 80, 120, 255});
    Image gpu = cpu;
    StampOnProcessor(surface, stamps, cpu);
    ASSERT_TRUE(StampOnGpu(surface, stamps, gpu));
    int painted = 0, far = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const ColorBytes a = cpu.GetPixel(x, y), b = gpu.GetPixel(x, y);
            if (a != ColorBytes{40, 80, 120, 255}) ++painted;
            if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1 || std::abs(a.a - b.a) > 1) ++far;
        }
    // Two untouched images would agree perfectly, so enough texels must first differ from the
    // background. The limit below is 65536 / 100 = 655 texels.
    EXPECT_GT(painted, 5000);
    EXPECT_LT(far, 256 * 256 / 100) << far << " texels differ by more than one level";
}

TEST(PaintAtlas, GivesEveryTriangleTexelsOfItsOwnInsideTheSquare) {
    // Held in a pointer of its own, since a reference to *Mesh::Box(...) could dangle once the
    // temporary shared_ptr was gone.
    const auto boxMesh = Mesh::Box({1, 2, 3});
    const Mesh& box = *boxMesh;
    AtlasResult atlas = MakePaintAtlas(box, 128);
    ASSERT_TRUE(atlas.mesh);
    EXPECT_EQ(atlas.mesh->indices.size(), box.indices.size());
    Image owner(128, 128, kClear);
    int overlaps = 0;
    const Mesh& m = *atlas.mesh;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Vector2 uv = m.uv[m.indices[t + k]];
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << "," << uv.y;
        }
        // Texel centres inside the triangle are marked; one marked twice by different faces overlaps.
        const Vector2 a = m.uv[m.indices[t]] * 128.0f, b = m.uv[m.indices[t + 1]] * 128.0f, c = m.uv[m.indices[t + 2]] * 128.0f;
        // A box face is two triangles in a row, six indices, so t = 0 and 3 give face 1 and t = 6
        // gives 2. The number is kept in the owner image's alpha and starts at 1, as 0 marks a
        // free texel.
        const uint8_t face = static_cast<uint8_t>(t / 6 + 1);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Vector2 p(x + 0.5f, y + 0.5f);
                auto side = [&](Vector2 e0, Vector2 e1) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
                const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
                // Accepts either winding. Centres exactly on an edge are left out, so neighbours
                // do not both claim them.
                if (!((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0))) continue;
                ColorBytes o = owner.GetPixel(x, y);
                if (o.a != 0 && o.a != face) ++overlaps;
                owner.SetPixel(x, y, {0, 0, 0, face});
            }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(atlas.uvPerMetre, 0.0f);
}

TEST(PaintableTexture, PreviewsShowForOneFlushAndClearingClears) {
    PaintableTexture tex(64, 64, kClear);
    PaintSurface surface{FacingSquare(), Matrix4(1.0f)};
    tex.Stamp(surface, OnSquare(0.25f, 0.25f, 0.2f, SolidPicture(kRed)), false, 0);
    tex.Stamp(surface, OnSquare(0.75f, 0.75f, 0.2f, SolidPicture(kBlue)), true, 0);
    tex.Flush(StampPath::Processor);
    EXPECT_EQ(TexelAt(tex.texture()->image, 0.25f, 0.25f), kRed);
    EXPECT_EQ(TexelAt(tex.texture()->image, 0.75f, 0.75f), kBlue);
    // The stamped image holds the lasting stamps alone; a preview goes only into the texture
    // shown.
    EXPECT_EQ(TexelAt(tex.stamped(), 0.75f, 0.75f), kClear);
    const uint64_t shownVersion = tex.texture()->version();
    tex.Flush(StampPath::Processor);
    EXPECT_EQ(TexelAt(tex.texture()->image, 0.75f, 0.75f), kClear);
    EXPECT_EQ(TexelAt(tex.texture()->image, 0.25f, 0.25f), kRed);
    // Nothing new was queued, yet taking the preview off changed pixels, and that too must raise
    // the version.
    EXPECT_GT(tex.texture()->version(), shownVersion);

    tex.Stamp(surface, OnSquare(0.5f, 0.5f, 0.2f, SolidPicture(kRed)), false, 0);
    // Clear comes with a stamp still waiting and must drop it too; otherwise the flush would paint
    // it onto the cleared picture.
    tex.Clear();
    tex.Flush(StampPath::Processor);
    for (const Image* img : std::vector<const Image*>{&tex.stamped(), &tex.texture()->image})
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_EQ(img->GetPixel(x, y), kClear) << x << "," << y;
}

TEST(PaintableTexture, StampsGoInPriorityOrderWhateverOrderTheyWereAskedIn) {
    PaintableTexture tex(64, 64, kClear);
    PaintSurface surface{FacingSquare(), Matrix4(1.0f)};
    tex.Stamp(surface, OnSquare(0.5f, 0.5f, 0.2f, SolidPicture(kRed)), false, 2);
    tex.Stamp(surface, OnSquare(0.5f, 0.5f, 0.2f, SolidPicture(kBlue)), false, 1);
    tex.Flush(StampPath::Processor);
    // Red was asked for first but has priority 2, so it goes down after blue's 1 and stays on top.
    EXPECT_EQ(TexelAt(tex.stamped(), 0.5f, 0.5f), kRed);
}

TEST(PaintableTexture, TheFrameFlushAppliesWaitingStamps) {
    HeadlessRuntime rt;
    PaintableTexture tex(32, 32, kClear);
    tex.Stamp({FacingSquare(), Matrix4(1.0f)}, OnSquare(0.5f, 0.5f, 0.3f, SolidPicture(kRed)), true, 0);
    // No Flush is called: the step does it. One flush leaves the preview showing; the next would
    // remove it.
    rt.Step();
    EXPECT_EQ(TexelAt(tex.texture()->image, 0.5f, 0.5f), kRed);
    EXPECT_EQ(tex.pendingStamps(), 0u);
}

TEST(ColorOverlay, MovesTowardsTheColourByTheMask) {
    Image picture(4, 4, {0, 0, 0, 0});
    Image mask(2, 2, {0, 0, 0, 0});
    // The mask is read from alpha. Stretched over 4 x 4, this texel covers x 2 to 3 and y 0 to 1,
    // so (3, 0) takes the full colour: 0.72 * 255 = 183.6 gives 184 and 0.83 * 255 = 211.65 gives
    // 212.
    mask.SetPixel(1, 0, {0, 0, 0, 255});
    const Image out = ApplyColorOverlay(picture, Color(0.72f, 0, 0, 0.83f), mask, 4, 4);
    EXPECT_EQ(out.GetPixel(3, 0), (ColorBytes{184, 0, 0, 212}));
    EXPECT_EQ(out.GetPixel(0, 0), (ColorBytes{0, 0, 0, 0}));
    EXPECT_EQ(out.GetPixel(3, 3), (ColorBytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace eng::paint
