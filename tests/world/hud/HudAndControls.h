/*
 * Adds the driving controls to the world HudWorld has already built, and installs the pointer
 * router before them, so that tests can compare the draw order and the pointer targets of both
 * canvases.
 */
#pragma once
// The map scene's two canvases together: the HUD over the driving controls.
#include <string>

#include "tests/world/hud/HudWorld.h"
#include "platform/ui/PointerRouter.h"

namespace offroad::test {

struct HudAndControls : HudWorld {
    HudAndControls() {
        eng::ui::PointerRouter::Install();
        auto doc = eng::Documents::LoadTemplateFile("Templates/VehicleControls.json");
        EXPECT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        if (!doc) return;
        controls = eng::Instantiate(doc.roots.front().get());
        rt.Step();
    }
    eng::GameObject* Control(const std::string& path) const {
        eng::Transform* t = controls ? controls->transform()->Find(path) : nullptr;
        return t ? t->gameObject : nullptr;
    }
    eng::GameObject* controls = nullptr;
};

// An object counts as below itself, since the walk up the parents starts at its own transform.
inline bool Below(const eng::GameObject* object, const eng::GameObject* top) {
    for (const eng::Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject == top) return true;
    return false;
}

}  // namespace offroad::test
