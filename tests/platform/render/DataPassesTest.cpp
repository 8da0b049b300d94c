// Numbers drawn on the graphics processor: 16-bit textures written and read back, a full-screen
// pass texel for texel, and a mesh drawn with the nearest surface winning.
#include <gtest/gtest.h>

#include "platform/render/DataPasses.h"
#include "tests/platform/render/RenderTestSupport.h"

using namespace eng;

namespace {

TEST(DataPasses, NothingWithoutTheGlDevice) {
    Graphics::SetDevice(nullptr);
    EXPECT_FALSE(DataPasses::Available());
    DataTexture t(4, 4, 1);
    EXPECT_EQ(t.framebuffer(), 0u);
    EXPECT_FALSE(t.Write(std::vector<uint16_t>(16, 7)));
    std::string why;
    EXPECT_FALSE(DataPasses::DrawFullScreen("void main() { result = vec4(1.0); }", {}, t, &why));
    EXPECT_FALSE(why.empty());
}

TEST(DataPasses, AFullScreenPassReadsItsInputTexelForTexel) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    ASSERT_TRUE(DataPasses::Available());
    // Odd sizes, so rows are not a multiple of four bytes.
    constexpr int kW = 37, kH = 5;
    DataTexture input(kW, kH, 1), output(kW, kH, 2);
    std::vector<uint16_t> values(kW * kH);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(i * 1499u % 65536u);
    ASSERT_TRUE(input.Write(values));
    std::vector<uint16_t> back;
    ASSERT_TRUE(input.Read(back));
    EXPECT_EQ(back, values);
    std::string why;
    ASSERT_TRUE(DataPasses::DrawFullScreen(R"(
uniform sampler2D uIn;
uniform float uScale;
void main() {
    float v = texelFetch(uIn, ivec2(gl_FragCoord.xy), 0).r;
    result = vec4(v, v * uScale, 0.0, 1.0);
})", {{{"uScale", 0.5f}}, {{"uIn", &input}}}, output, &why))
        << why;
    ASSERT_TRUE(output.Read(back));
    ASSERT_EQ(back.size(), values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back[2 * i], values[i]) << i;
        EXPECT_NEAR(back[2 * i + 1], values[i] * 0.5, 1.0) << i;
    }
}

TEST(DataPasses, AMeshDrawsItsNearestSurfaceOverTheClearValue) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    constexpr int kSide = 8;
    DataTexture out(kSide, kSide, 1);
    // Two squares in the xz plane seen from above: the lower covers all, the higher the left half.
    auto quad = [](float x0, float x1, float y, std::vector<Vector3>& v, std::vector<uint32_t>& idx) {
        const uint32_t b = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {{x0, y, 0}, {x1, y, 0}, {x1, y, 8}, {x0, y, 8}});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    std::vector<Vector3> v;
    std::vector<uint32_t> idx;
    quad(-1, 4, 0.75f, v, idx);  // drawn first
    quad(0, 6, 0.25f, v, idx);
    auto mesh = Mesh::Create(v, idx);
    ASSERT_TRUE(mesh);
    // x 0..8 and z 0..8 to the target; depth from y 1 (near) down to y 0 (far).
    Matrix4 m(0.0f);
    m[0][0] = 2.0f / 8, m[3][0] = -1.0f;
    m[2][1] = 2.0f / 8, m[3][1] = -1.0f;
    m[1][2] = -2.0f, m[3][2] = 1.0f;
    m[3][3] = 1.0f;
    std::string why;
    ASSERT_TRUE(DataPasses::DrawMesh(*mesh, m, "in vec3 vWorld;\nvoid main() { result = vec4(vWorld.y, 0.0, 0.0, 1.0); }",
                                     {}, out, Vector4(0.1f), &why))
        << why;
    std::vector<uint16_t> back;
    ASSERT_TRUE(out.Read(back));
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const float expected = c < 4 ? 0.75f : c < 6 ? 0.25f : 0.1f;
            EXPECT_NEAR(back[r * kSide + c] / 65535.0f, expected, 1e-4f) << c << "," << r;
        }
}

}  // namespace
