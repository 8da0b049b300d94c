#pragma once
// The controls' template over a windowless vehicle world, with a recorder in the place of the
// driving input provider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../vehicle/VehicleTestWorld.h"
#include "platform/content/Document.h"
#include "platform/input/Input.h"
#include "platform/ui/UiTypes.h"
#include "world/DriverInputLink.h"
#include "world/UIVehicleControls.h"
#include "world/WorldTypes.h"

namespace offroad::test {

class RecordingInput : public eng::Component, public DriverInputLink {
    ENG_COMPONENT(RecordingInput)
    eng::VehicleController* controller = nullptr;
    int steeringType = -1;
    bool gasSlider = false;
    int trailerRequests = 0;
    std::vector<bool> flipOverSets;
    void BindVehicleController(eng::VehicleController* c) override { controller = c; }
    void UseSteeringType(int type) override { steeringType = type; }
    void UseGasSlider(bool on) override { gasSlider = on; }
    void SetTrailerAttach() override { ++trailerRequests; }
    void SetFlipOver(bool value) override { flipOverSets.push_back(value); }
};

struct ControlsWorld : VehicleWorld {
    ControlsWorld() {
        eng::Input::SetScreenSize({1280.0f, 720.0f});
        RegisterWorldTypes();
        auto doc = eng::Documents::LoadTemplateFile("Templates/VehicleControls.json");
        EXPECT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        if (!doc) return;
        root = eng::Instantiate(doc.roots.front().get());
        controls = root->FindComponentBelow<UIVehicleControls>();
        input = controls->gameObject->AttachComponent<RecordingInput>();
        controls->customVehicleInputProvider = input;
        rt.Step();
    }

    VehicleMain* Spawn(const std::string& id) {
        auto item = Item(id);
        EXPECT_TRUE(item) << id;
        return item ? Create(item, CopyOfDefault(*item)) : nullptr;
    }

    eng::GameObject* At(const std::string& path) const {
        eng::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    bool Shown(const std::string& path) const {
        eng::GameObject* o = At(path);
        return o && o->ActiveInScene();
    }

    eng::GameObject* root = nullptr;
    UIVehicleControls* controls = nullptr;
    RecordingInput* input = nullptr;
};

}  // namespace offroad::test
