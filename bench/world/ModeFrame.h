#pragma once
// The frame a game mode's benchmark runs: the game's types, a game manager, a main camera and a
// headless runtime at 60 steps a second on the virtual clock. Each step moves the camera past a
// point, 300 m or so either side of it, so that what shows by distance changes as a drive would.
#include <cmath>

#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "tests/support/GameTestTypes.h"

namespace offroad::bench {

class ModeFrame {
public:
    ModeFrame() : runtime(Prepared()) {
        auto* keeper = eng::GameObject::Create("GameManager");
        gm = keeper->AttachComponent<GameManager>();
        camera = eng::GameObject::Create("Camera");
        camera->tag = "MainCamera";
        camera->AttachComponent<eng::Camera>();
    }
    // One frame with the camera `swing` metres along z from `at` at most, 3 m above it.
    void Step(const eng::Vector3& at, float swing) {
        t += 1.0 / 60.0;
        camera->transform()->SetPosition(at + eng::Vector3(0.0f, 3.0f, static_cast<float>(swing * std::sin(t * 0.3))));
        runtime.Step();
    }

    eng::HeadlessRuntime runtime;
    GameManager* gm = nullptr;
    eng::GameObject* camera = nullptr;

private:
    // Quiet logs and the types registered before the runtime starts.
    static double Prepared() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        test::RegisterTypesThroughGarage();
        return 1.0 / 60.0;
    }
    double t = 0.0;
};

}  // namespace offroad::bench
