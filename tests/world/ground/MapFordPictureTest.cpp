// The valley's ford in a picture: the water lies over the road where it crosses the river, and the
// road comes out of it on both banks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SplineContainer.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/ground/MapStandIn.h"
#include "tests/world/ground/RoadFord.h"

using namespace offroad;
using eng::Vector3;

namespace {

// Water's colour on screen: bluer than it is red.
bool Watery(eng::ColorBytes c) { return c.b > c.r + 25; }

TEST(MapFordPicture, TheRoadRunsIntoTheFordAndOutOfItOnTheFarBank) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 640, 360);
    test::MapWithStandIn map("Valley");
    ASSERT_TRUE(map.Ready());
    eng::Camera* camera = eng::Camera::Primary();
    ASSERT_TRUE(camera);
    map.Hand();
    eng::GameObject* water = eng::GameObject::Find("Water/Water_0");
    ASSERT_TRUE(water);
    const float level = water->transform()->position().y;
    const eng::Spline& road = *eng::GameObject::Find("Roads/Road_0")->FindComponent<eng::SplineContainer>()->Main();
    const test::RoadFord ford = test::FordOf(road, *map.terrain, level);
    // Sixty points of road are required on either side, so the bank points taken 40 before and 40
    // after the ford are inside the list.
    ASSERT_GE(ford.first, 60);
    ASSERT_LT(ford.last + 60, static_cast<int>(ford.points.size()));
    const Vector3 middle = ford.points[(ford.first + ford.last) / 2];
    const Vector3 before = ford.points[ford.first - 40], after = ford.points[ford.last + 40];
    map.StandAt(before.x - 30.0f, before.z - 30.0f);
    map.terrain->Follow(middle);
    map.runtime.RunFor(0.5);
    // Crossing the road's direction with up gives a level vector square to the road, even if one
    // bank is higher, so the camera looks across the ford from 35 m aside and 22 m up.
    const Vector3 side = glm::normalize(glm::cross(after - before, Vector3(0, 1, 0)));
    camera->transform()->SetPosition(middle + side * 35.0f + Vector3(0.0f, 22.0f, 0.0f));
    camera->transform()->LookAt(middle);
    const eng::Image shot = eng::test::Shoot();
    if (const char* dir = std::getenv("OFFROAD_SHOT_DIR")) eng::Png::WriteFile(std::string(dir) + "/Valley-ford.png", shot);
    auto at = [&](const Vector3& p) { return eng::test::PixelAt(shot, *camera, p); };
    auto text = [](eng::ColorBytes c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
    // Aimed at the water's surface, not at the road point below it, which the slanting view would
    // place at another pixel.
    const eng::ColorBytes wet = at(Vector3(middle.x, level, middle.z));
    EXPECT_TRUE(Watery(wet)) << "the ford: " << text(wet);
    // Both banks are read at the road's own height. Red 100 with blue 125 still counts as dry,
    // blue 126 as water.
    for (const Vector3& bank : {before, after}) {
        const eng::ColorBytes dry = at(bank);
        EXPECT_FALSE(Watery(dry)) << "the road on the bank at " << bank.x << "," << bank.z << ": " << text(dry);
    }
}

}  // namespace
