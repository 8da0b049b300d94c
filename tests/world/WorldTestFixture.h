/*
 * Loads the driving controls' template into the vehicle world and finds its main component and
 * input provider, so a test only has to spawn a vehicle and hand it to controls->Setup. Screen
 * size, pointer routing and type registration come before the template is loaded.
 */
#pragma once
// The controls' template over a windowless vehicle world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vehicle/VehicleTestWorld.h"
#include "platform/content/Document.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiTypes.h"
#include "world/controls/UIVehicleControls.h"
#include "world/WorldTypes.h"

namespace offroad::test {

struct ControlsWorld : VehicleWorld {
    ControlsWorld() {
        eng::Input::SetScreenSize({1280.0f, 720.0f});
        eng::ui::PointerRouter::Install();  // the controls take their taps, as in the game
        RegisterWorldTypes();
        auto doc = eng::Documents::LoadTemplateFile("Templates/VehicleControls.json");
        EXPECT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        // The three pointers stay null after a failed load, and At and Shown must not be called
        // then, since they go through root.
        if (!doc) return;
        root = eng::Instantiate(doc.roots.front().get());
        controls = root->FindComponentBelow<UIVehicleControls>();
        input = controls->customVehicleInputProvider.Get();
        EXPECT_TRUE(input);
        rt.Step();
    }

    VehicleMain* Spawn(const std::string& id) { return CreateDefault(id); }

    eng::GameObject* At(const std::string& path) const {
        eng::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // A path that doesn't exist also counts as not shown, so a mistyped path satisfies an
    // EXPECT_FALSE.
    bool Shown(const std::string& path) const {
        eng::GameObject* o = At(path);
        return o && o->ActiveInScene();
    }

    eng::GameObject* root = nullptr;
    UIVehicleControls* controls = nullptr;
    CustomVehicleInputProvider* input = nullptr;
};

}  // namespace offroad::test
