// The land beyond the map's edge is worked out twice: on the processor for the tiles' heights
// (MapSurround) and in the ground programs for the far ground's heights and both stages' colours
// (SurroundGlsl). Both copies, on one table of points inside, along and beyond every edge and corner,
// must give the same mirror, fade and plain. The program writes each value's bits into a pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "platform/render/ProgramInputs.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/ground/MapSurround.h"

using namespace offroad;

namespace {

constexpr float kSize = 2048.0f, kPlain = 95.0f;

// What row r of the picture holds for each point.
enum Row { kFade, kMirrorX, kMirrorZ, kPlainHeight, kRows };

eng::MaterialProgram RuleProgram() {
    eng::MaterialProgram p;
    p.name = "SurroundRuleForTest";
    // Each quad covers one pixel (its position is in clip space already) and carries its point in
    // its texture coordinate and its row in its normal's x.
    p.vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
out vec2 vPoint;
flat out int vRow;
void main() {
    vPoint = aUv;
    vRow = int(aNormal.x + 0.5);
    gl_Position = vec4(aPos.x, aPos.z, 0.0, 1.0);
}
)";
    p.fragmentSource = std::string(R"(#version 330 core
in vec2 vPoint;
flat in int vRow;
uniform float uTerrainSize;
out vec4 fragColor;
)") + SurroundGlsl + R"(
vec4 Bits(float v) {
    uint u = floatBitsToUint(v);
    return vec4(float(u & 255u), float((u >> 8) & 255u), float((u >> 16) & 255u), float(u >> 24)) / 255.0;
}
void main() {
    vec2 uv = vPoint / uTerrainSize;
    float v = vRow == 0 ? SurroundFade(uv)
            : vRow == 1 ? SurroundMirror(uv).x * uTerrainSize
            : vRow == 2 ? SurroundMirror(uv).y * uTerrainSize
            : SurroundPlain(vPoint);
    fragColor = Bits(v);
}
)";
    p.applyValues = [](const eng::Material&, const eng::Matrix4&, eng::ProgramInputs& in) {
        in.SetFloat("uTerrainSize", kSize);
        in.SetFloat("uSurroundFall", MapSurround::fallMetres);
        in.SetFloat("uSurroundRoll", MapSurround::rollMetres);
        in.SetFloat("uPlainHeight", kPlain);
    };
    return p;
}

float FromBits(eng::ColorBytes c) {
    const uint32_t u = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

TEST(MapSurroundShader, TheProgramsCopyOfTheRuleIsTheProcessors) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    eng::HeadlessRuntime runtime;
    eng::test::ProgramForTest program(RuleProgram());
    const std::vector<eng::Vector2> points = {
        {1024, 1024}, {0, 0},       {2048, 2048},   {-0.5f, 700},  {-30, 300},     {-250, 1500}, {-499, 10},
        {-700, -700}, {2088, 2088}, {2100, 1000},   {1000, 2600},  {3000, 5000},   {-2100, 400}, {4200, 100},
        {1500, -3},   {700, -1200}, {-5000, -9000}, {2047.5f, 12}, {13.25f, 2055}, {-60, 2100},
    };
    const int w = static_cast<int>(points.size());
    // Two quads a pixel, one each way round, so none is culled.
    std::vector<eng::Vector3> v, n;
    std::vector<eng::Vector2> uv;
    std::vector<uint32_t> idx;
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < w; ++i) {
            const float x0 = -1.0f + 2.0f * i / w, x1 = -1.0f + 2.0f * (i + 1) / w;
            const float y0 = -1.0f + 2.0f * r / kRows, y1 = -1.0f + 2.0f * (r + 1) / kRows;
            const auto k = static_cast<uint32_t>(v.size());
            for (const eng::Vector2 corner : {eng::Vector2(x0, y0), eng::Vector2(x1, y0), eng::Vector2(x0, y1), eng::Vector2(x1, y1)}) {
                v.emplace_back(corner.x, 0.0f, corner.y);
                n.emplace_back(static_cast<float>(r), 0.0f, 0.0f);
                uv.push_back(points[static_cast<size_t>(i)]);
            }
            idx.insert(idx.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3, k, k + 2, k + 1, k + 2, k + 3, k + 1});
        }
    auto* quads = eng::GameObject::Create("Quads")->AttachComponent<eng::MeshDrawer>();
    quads->mesh = eng::Mesh::Create(v, idx, n, uv);
    ASSERT_TRUE(quads->mesh);
    quads->SetCommonMaterial(std::make_shared<eng::Material>("SurroundRuleForTest"));
    quads->castShadows = false;
    auto target = std::make_shared<eng::RenderTarget>(w, kRows, 24);
    eng::Camera* camera = eng::test::TopDownCamera("Eye", 1.0f, target, eng::Color(0, 0, 0, 0));
    eng::Graphics::RenderCamera(*camera);
    eng::Image out;
    ASSERT_TRUE(eng::Graphics::device().ReadBackPixels(target.get(), out));
    ASSERT_EQ(out.width(), w);
    ASSERT_EQ(out.height(), static_cast<int>(kRows));

    MapSurround s;
    s.size = kSize;
    s.plainHeight = kPlain;
    for (int i = 0; i < w; ++i) {
        const eng::Vector2 p = points[static_cast<size_t>(i)];
        const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
        auto read = [&](Row r) { return FromBits(out.GetPixel(i, kRows - 1 - r)); };
        const eng::Vector2 mirrored = s.Mirrored(p.x, p.y);
        EXPECT_NEAR(read(kFade), s.Fade(p.x, p.y), 1e-5f) << at;
        EXPECT_NEAR(read(kMirrorX), mirrored.x, 1e-3f) << at;
        EXPECT_NEAR(read(kMirrorZ), mirrored.y, 1e-3f) << at;
        EXPECT_NEAR(read(kPlainHeight), s.plainHeight + MapSurround::Roll(p.x, p.y), 2e-3f) << at;
    }
}

}  // namespace
