#pragma once
// What the ground's picture tests share: a small offscreen window, the rough-hills ground with its
// tiles around the map's middle, a camera over a background of a colour the ground never has, and
// the sun.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/ground/GroundRig.h"

namespace offroad::test {

inline bool Background(eng::ColorBytes c) { return c.r > 200 && c.g < 50 && c.b > 200; }

class GroundPicture : public ::testing::Test {
protected:
    // False (the test skipped) when no offscreen window can be opened.
    bool Open(int width, int height, bool withFar) {
        window = eng::test::OpenHeadless(width, height, why);
        if (!window) return false;
        rig = std::make_unique<GroundRig>(withFar);
        rig->terrain->Follow(eng::Vector3(512, 0, 512));
        centre = rig->terrain->Centre();
        camera = eng::GameObject::Create("Eye")->AttachComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = eng::Color(1.0f, 0.0f, 1.0f);
        camera->shadows = false;
        camera->farDistance = 3000.0f;
        eng::GameObject* sun = eng::GameObject::Create("Sun");
        sun->transform()->SetRotation(eng::Quat::Euler(50.0f, 30.0f, 0.0f));
        sun->AttachComponent<eng::Light>();
        return true;
    }

    std::string why;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<GroundRig> rig;
    eng::Vector3 centre{0.0f};
    eng::Camera* camera = nullptr;
};

}  // namespace offroad::test
