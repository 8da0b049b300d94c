// Which drawn things take the sun's shadow: those the shadow map's box reaches. What lies wholly
// outside it (far along the view, beyond the shadow distance) reads no shadow anyway and is handed
// to the device as taking none, so it draws without the lookup; what the box reaches, even in part,
// keeps it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderDevice.h"

using namespace eng;

namespace {

MeshDrawer* BoxAt(const std::string& name, const Vector3& at, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* drawer = go->AttachComponent<MeshDrawer>();
    drawer->mesh = Mesh::Box(size);
    return drawer;
}

const DrawItem* ItemOf(const SceneData& scene, const MeshDrawer* drawer) {
    for (const DrawItem& item : scene.items)
        if (item.mesh == drawer->mesh.get()) return &item;
    return nullptr;
}

TEST(ShadowReceivers, WhatTheShadowMapCannotReachTakesNoShadowAndTheRestKeepsIt) {
    HeadlessRuntime runtime;
    auto* camera = GameObject::Create("Camera")->AttachComponent<Camera>();
    camera->farDistance = 1000.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50.0f, 30.0f, 0.0f));
    sun->AttachComponent<Light>();
    SceneLighting::shadowDistance = 40.0f;

    struct Case {
        const char* name;
        Vector3 at, size;
        bool receives;  // as the scene asks
        bool takesShadow;
    };
    const Case cases[] = {
        {"near", {0, 0, 15}, {2, 2, 2}, true, true},
        {"far along the view", {0, 0, 600}, {2, 2, 2}, true, false},
        {"far to the side", {300, 0, 300}, {2, 2, 2}, true, false},
        {"reaching from far into the box", {0, 0, 300}, {20, 2, 600}, true, true},
        {"near but asked for none", {2, 0, 10}, {1, 1, 1}, false, false},
    };
    std::vector<MeshDrawer*> drawers;
    for (const Case& c : cases) {
        drawers.push_back(BoxAt(c.name, c.at, c.size));
        drawers.back()->receiveShadows = c.receives;
    }
    const SceneData scene = Graphics::GatherScene(*camera);
    ASSERT_TRUE(scene.light.shadows);
    for (size_t i = 0; i < drawers.size(); ++i) {
        const DrawItem* item = ItemOf(scene, drawers[i]);
        ASSERT_NE(item, nullptr) << cases[i].name;
        EXPECT_EQ(item->receiveShadows, cases[i].takesShadow) << cases[i].name;
    }

    // Without the shadow map nothing is decided by it: each keeps what the scene asks.
    camera->shadows = false;
    const SceneData plain = Graphics::GatherScene(*camera);
    for (size_t i = 0; i < drawers.size(); ++i)
        if (const DrawItem* item = ItemOf(plain, drawers[i])) EXPECT_EQ(item->receiveShadows, cases[i].receives) << cases[i].name;
}

}  // namespace
