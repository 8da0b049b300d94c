// The near ground's splat layers give way to the base map before the base-map distance, so that the
// tile beyond it, which draws the base map alone, meets a layered tile with no change of colour.
// The rule is worked out on the processor (BaseMapFade::At) and in the tile program
// (BaseMapFadeGlsl): both must agree, and the rule must reach the base map at the distance itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "platform/render/ProgramInputs.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/ground/BaseMapFade.h"

using namespace offroad;

namespace {

// (distance from the eye, base-map distance), the values of the quality levels among them.
const std::vector<eng::Vector2> kCases = {
    {0, 60},     {40, 60},    {44.9f, 60},  {45, 60},    {50, 60},     {55, 60},     {59.9f, 60},  {60, 60},
    {61, 60},    {500, 60},   {120, 150},   {126, 150},  {140, 150},   {150, 150},   {270, 300},   {290, 300},
    {300, 300},  {590, 600},  {976, 1000},  {990, 1000}, {1000, 1000}, {3, 2},       {2, 2},       {0.5f, 2},
};

TEST(BaseMapFade, ReachesTheBaseMapAtTheDistanceAndNoneBeforeItsBand) {
    for (const float d : {2.0f, 60.0f, 150.0f, 300.0f, 600.0f, 1000.0f}) {
        const float band = std::min(std::max(d * 0.25f, 1.0f), BaseMapFade::kBandMetres);
        EXPECT_EQ(BaseMapFade::At(d, d), 1.0f) << d;
        EXPECT_EQ(BaseMapFade::At(d + 40.0f, d), 1.0f) << d;
        EXPECT_EQ(BaseMapFade::At(d - band, d), 0.0f) << d;
        EXPECT_EQ(BaseMapFade::At(0.0f, d), 0.0f) << d;
        // Rising all the way through the band, with no step: each metre changes it by a little.
        float last = 0.0f;
        for (int k = 1; k <= 32; ++k) {
            const float now = BaseMapFade::At(d - band + band * k / 32.0f, d);
            EXPECT_GT(now, last) << d << " at " << k;
            EXPECT_LT(now - last, 0.1f) << d << " at " << k;
            last = now;
        }
    }
}

TEST(BaseMapFade, TheTileProgramsCopyOfTheRuleIsTheProcessors) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    eng::HeadlessRuntime runtime;
    eng::MaterialProgram rule;
    rule.name = "BaseMapFadeForTest";
    rule.vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
out vec2 vCase;
void main() {
    vCase = aUv;
    gl_Position = vec4(aPos.x, aPos.z, 0.0, 1.0);
}
)";
    // The base-map distance is the case's own rather than a uniform.
    rule.fragmentSource = std::string(R"(#version 330 core
in vec2 vCase;
out vec4 fragColor;
#define uBaseMapDistance vCase.y
)") + BaseMapFadeGlsl + R"(
void main() { fragColor = vec4(BaseMapFade(vCase.x), 0.0, 0.0, 1.0); }
)";
    eng::test::ProgramForTest program(std::move(rule));
    const int w = static_cast<int>(kCases.size());
    std::vector<eng::Vector3> v, n;
    std::vector<eng::Vector2> uv;
    std::vector<uint32_t> idx;
    for (int i = 0; i < w; ++i) {
        const float x0 = -1.0f + 2.0f * i / w, x1 = -1.0f + 2.0f * (i + 1) / w;
        const auto k = static_cast<uint32_t>(v.size());
        for (const eng::Vector2 corner : {eng::Vector2(x0, -1), eng::Vector2(x1, -1), eng::Vector2(x0, 1), eng::Vector2(x1, 1)}) {
            v.emplace_back(corner.x, 0.0f, corner.y);
            n.emplace_back(0.0f, 1.0f, 0.0f);
            uv.push_back(kCases[static_cast<size_t>(i)]);
        }
        idx.insert(idx.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3, k, k + 2, k + 1, k + 2, k + 3, k + 1});
    }
    auto* quads = eng::GameObject::Create("Quads")->AttachComponent<eng::MeshDrawer>();
    quads->mesh = eng::Mesh::Create(v, idx, n, uv);
    ASSERT_TRUE(quads->mesh);
    quads->SetCommonMaterial(std::make_shared<eng::Material>("BaseMapFadeForTest"));
    quads->castShadows = false;
    auto target = std::make_shared<eng::RenderTarget>(w, 1, 24);
    eng::Camera* camera = eng::test::TopDownCamera("Eye", 1.0f, target, eng::Color(0, 0, 0, 0));
    eng::Graphics::RenderCamera(*camera);
    eng::Image out;
    ASSERT_TRUE(eng::Graphics::device().ReadBackPixels(target.get(), out));
    ASSERT_EQ(out.width(), w);
    for (int i = 0; i < w; ++i) {
        const eng::Vector2 c = kCases[static_cast<size_t>(i)];
        // One step of an 8-bit channel.
        EXPECT_NEAR(out.GetPixel(i, 0).r / 255.0f, BaseMapFade::At(c.x, c.y), 1.0f / 255.0f + 1e-4f)
            << c.x << " m with the base map from " << c.y << " m";
    }
}

}  // namespace
