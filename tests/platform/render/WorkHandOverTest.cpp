// The device hands the driver the first part of a view early and later parts in growing batches;
// on the GL device a view of many draws is handed over a few times and still draws every one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/WorkHandOver.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// Settings hold the first batch and its growth. In the second row 60 + 60 reaches 100, then 100 +
// 100 reaches 200, then 150 + 250 reaches 400, and the last 300 stays short of 800. Reaching a
// batch exactly is enough. What goes past it is not carried on: after the draw of 1000 the next 10
// count alone towards 200.
TEST(WorkHandOver, HandsOverAtGrowingBatchesForATableOfViews) {
    const struct {
        const char* what;
        WorkHandOver::Settings settings;
        std::vector<int> draws;  // triangles each draw sends
        std::string expected;    // '|' after a draw that is followed by a hand-over
    } cases[] = {
        {"small view: never", {100, 2.0f}, {10, 20, 30}, "..."},
        {"batches of 100, 200, 400", {100, 2.0f}, {60, 60, 100, 100, 150, 250, 300}, ".|.|.|."},
        {"one draw larger than a batch", {100, 2.0f}, {1000, 10}, "|."},
        {"no growth: equal batches", {100, 1.0f}, {100, 50, 50, 99, 1}, "|.|.|"},
        {"growth under 1 counts as none", {100, 0.5f}, {100, 100, 100}, "|||"},
        {"a draw of nothing counts nothing", {100, 2.0f}, {0, 0, -5, 100}, "...|"},
    };
    for (const auto& c : cases) {
        WorkHandOver handOver(c.settings);
        handOver.BeginView();
        std::string got;
        int count = 0;
        for (int triangles : c.draws) {
            const bool now = handOver.AfterDraw(triangles);
            got += now ? '|' : '.';
            // Adds one for each true, so the device's own tally must agree with what AfterDraw
            // answered.
            count += now;
        }
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(handOver.handOvers(), count) << c.what;
    }
}

TEST(WorkHandOver, EachViewStartsAgainFromTheFirstBatch) {
    WorkHandOver handOver({100, 2.0f});
    handOver.BeginView();
    EXPECT_TRUE(handOver.AfterDraw(100));
    EXPECT_FALSE(handOver.AfterDraw(150));  // the second batch is 200
    // The tally belongs to one view: one hand-over was made above, yet it reads 0 as soon as the
    // next view begins.
    handOver.BeginView();
    EXPECT_EQ(handOver.handOvers(), 0);
    EXPECT_TRUE(handOver.AfterDraw(100)) << "the sent count and the batch start again";
}

TEST(WorkHandOver, AViewOfManyDrawsIsHandedOverAndDrawsThemAll) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    HeadlessRuntime rt;
    const Color ambient = SceneLighting::ambientLight;
    SceneLighting::ambientLight = Color::White();
    // Twelve spheres of about 6k triangles in a row, each its own colour: about 74k in all.
    std::vector<Vector3> centres;
    for (int i = 0; i < 12; ++i) {
        // Centres lie 1 apart from -5.5 to 5.5 and the radius is 0.45, so neighbours leave a gap
        // and no ball hides another.
        const Vector3 at(-5.5f + static_cast<float>(i), 0, 0);
        GameObject* o = GameObject::Create("Ball" + std::to_string(i));
        o->transform()->SetPosition(at);
        auto* r = o->AttachComponent<MeshDrawer>();
        r->mesh = Mesh::Sphere(0.45f, 64, 48);
        r->castShadows = false;
        auto material = std::make_shared<Material>();
        // Red climbs and green falls by 1/11 from ball to ball while blue stays 0, so blue at a
        // ball's centre can come only from the background.
        material->SetColor(Color(static_cast<float>(i) / 11.0f, 1.0f - static_cast<float>(i) / 11.0f, 0.0f));
        r->SetCommonMaterial(material);
        centres.push_back(at);
    }
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, 9});
    // Turned round to face the row from the far side, which swaps left and right on the screen;
    // the pixels are therefore found through the camera and not worked out from i.
    eye->transform()->SetRotation(Quat::Euler(0, 180, 0));
    auto* camera = eye->AttachComponent<Camera>();
    camera->shadows = false;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 1);

    Graphics::RenderFrame();
    const RenderStats& stats = Graphics::device().stats;
    // One ball fewer would leave about 68k triangles, so a single missing draw already fails here.
    EXPECT_GT(stats.triangles, 70000);
    EXPECT_GE(stats.handOvers, 2);
    EXPECT_LE(stats.handOvers, 4) << "batches grow, so a view is handed over a few times only";
    Image shot;
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    for (size_t i = 0; i < centres.size(); ++i) {
        const Vector3 p = camera->WorldToScreenPoint(centres[i]);
        const ColorBytes c = shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_LT(c.b, 40) << "ball " << i << " is drawn";
        // Ball 6, for example, should read 255 * 6 / 11, about 139, give or take 40.
        EXPECT_NEAR(c.r, 255.0f * static_cast<float>(i) / 11.0f, 40.0f) << "ball " << i;
    }
    SceneLighting::ambientLight = ambient;
}

}  // namespace
}  // namespace eng
