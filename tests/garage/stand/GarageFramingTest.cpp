// What the garage shows at the camera's starting place: every vehicle of the catalogue in view,
// and none of it behind the info panel, on screens of the usual shapes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/VehicleData.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "tests/garage/stand/HomeStand.h"

using namespace offroad;

namespace {

// Puts each catalogue vehicle on the garage stand, on several screen sizes, and checks in screen
// space that it is fully in view and clear of the info panel. The fixture takes the size from the
// test parameter and must apply it before the stand is built. The test projects the triangles of
// each drawn mesh through the garage camera and compares them with the panel's rectangle and the
// screen's edges. Names of offending parts are collected per vehicle, so a failure says which
// parts to look at.
struct Screen {
    float width, height;
};

class GarageFramingTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        // The input system and the graphics device each hold a screen size, and both must agree,
        // because panel and projected points are compared in the same pixels.
        eng::Input::SetScreenSize({GetParam().width, GetParam().height});
        eng::Graphics::device().ResizeScreen(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
        home = std::make_unique<test::HomeStand>(test::TestName());
        garage = home->WaitForVehicle();
        ASSERT_NE(garage, nullptr);
    }
    void TearDown() override {
        // The stand goes first, then both sizes return to 1280 by 720; they are shared state and
        // would otherwise carry over into later tests.
        home.reset();
        eng::Graphics::device().ResizeScreen(1280, 720);
        eng::Input::SetScreenSize({1280, 720});
    }
    eng::HeadlessRuntime& runtime() { return home->runtime; }

    std::unique_ptr<test::HomeStand> home;
    GarageManager* garage = nullptr;
};

TEST_P(GarageFramingTest, EveryVehicleStandsInViewAndClearOfTheInfoPanel) {
    eng::GameObject* panelObject = eng::GameObject::Find("Canvas/Garage/Content/InfoPanel");
    ASSERT_NE(panelObject, nullptr);
    ASSERT_NE(VehicleList::instance.Get(), nullptr);
    int id = 100;
    for (const auto& item : VehicleList::instance->vehicles) {
        auto record = std::make_shared<VehicleData>();
        // Ids run from 101 upwards, so each vehicle gets a record id of its own.
        record->id = ++id;
        record->name_id = item->name_id;
        garage->SpawnVehicle(record);
        // Waits for this very record, so that the vehicle before it is not measured by mistake. A
        // timeout ends the whole test for this screen size.
        ASSERT_TRUE(runtime().RunUntil([&] { return garage->ReadyToPlay() && garage->spawnedVehicle->vehicleData == record; }, 20.0))
            << item->name_id;
        // Settled on the stand, the camera at its starting angles and the vehicle's start distance.
        garage->Setup();
        runtime().RunFor(2.0);
        ASSERT_TRUE(panelObject->ActiveInScene());
        const eng::ui::Rect panel = panelObject->FindComponent<eng::ui::RectTransform>()->WorldRect();
        const eng::Camera* camera = garage->garageCamera.Get();
        // Every triangle of every part of the vehicle that is drawn: body, parts, wheels, suspension.
        std::ostringstream hidden, outside;
        const eng::Vector2 panelCorners[5] = {panel.min(), panel.max(), {panel.xMin(), panel.yMax()},
                                              {panel.xMax(), panel.yMin()}, panel.center()};
        for (eng::MeshDrawer* r : garage->spawnedVehicle->gameObject->FindComponentsBelow<eng::MeshDrawer>(false)) {
            // Parts that are switched off or have no mesh draw nothing, so they can neither hide
            // nor stick out.
            if (!r->IsEnabledAndActive() || !r->mesh) continue;
            const eng::Matrix4 m = r->transform()->localToWorldMatrix();
            const auto& v = r->mesh->vertices;
            const auto& idx = r->mesh->indices;
            bool behind = false, out = false;
            // Stops at the first triangle found behind the panel, since the part has already
            // failed; a part named there may therefore not be listed as out of view too.
            for (size_t t = 0; t + 2 < idx.size() && !behind; t += 3) {
                eng::Vector3 s[3];
                // The fourth component of 1 makes the matrix apply its translation as well as its
                // rotation and scale.
                for (int k = 0; k < 3; ++k) s[k] = camera->WorldToScreenPoint(eng::Vector3(m * eng::Vector4(v[idx[t + k]], 1.0f)));
                for (int k = 0; k < 3; ++k) {
                    // A depth of zero or less means the corner is at or behind the camera, where
                    // its x and y say nothing about being in view.
                    if (s[k].z <= 0.0f || s[k].x < 0.0f || s[k].y < 0.0f || s[k].x > GetParam().width ||
                        s[k].y > GetParam().height)
                        out = true;
                    // Points along each edge, so that a long thin triangle across the panel counts too.
                    for (int i = 0; i <= 8; ++i) {
                        // Nine points per edge, both ends included, and the modulo closes the
                        // triangle from its third corner to its first. On an 80 px edge the points
                        // are 10 px apart.
                        const eng::Vector3 e = s[k] + (s[(k + 1) % 3] - s[k]) * (static_cast<float>(i) / 8.0f);
                        if (panel.Contains({e.x, e.y})) behind = true;
                    }
                }
                // A triangle larger than the panel, over it.
                for (const eng::Vector2& c : panelCorners) {
                    // The sign tells on which side of the edge from a to b the panel point lies;
                    // zero means on its line.
                    auto side = [&](int a, int b) {
                        return (s[b].x - s[a].x) * (c.y - s[a].y) - (s[b].y - s[a].y) * (c.x - s[a].x);
                    };
                    const float d0 = side(0, 1), d1 = side(1, 2), d2 = side(2, 0);
                    // The point is inside when all three signs agree. Both signs are accepted,
                    // because triangles may run either way round on the screen. For corners (0,0),
                    // (10,0), (0,10) and the point (2,2) the values are 20, 60 and 20, so it is
                    // covered.
                    if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) behind = true;
                }
            }
            if (behind) hidden << " " << r->gameObject->name;
            if (out) outside << " " << r->gameObject->name;
        }
        // Comparing with an empty string prints the part names on failure, and EXPECT lets the
        // remaining vehicles be checked.
        EXPECT_EQ(hidden.str(), "") << item->name_id << " behind the info panel";
        EXPECT_EQ(outside.str(), "") << item->name_id << " out of view";
    }
}

// The shapes run from 4:3 through 16:9 to the wider 2340 by 1080, and 16:9 is tried at three
// sizes.
INSTANTIATE_TEST_SUITE_P(Screens, GarageFramingTest,
                         ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768}, Screen{2340, 1080},
                                           Screen{640, 360}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // The casts matter: a float would print with a decimal point, which
                             // test names may not contain.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
