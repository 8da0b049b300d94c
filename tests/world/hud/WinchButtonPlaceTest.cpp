// Where the WINCH button and its cable buttons stand over the map's HUD and driving controls: on
// the screen and clear of every other control, so that a player sees and taps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "tests/world/hud/HudWorld.h"

namespace offroad::test {
namespace {

// Looks a control up by its path and gives its rect in world space, so rects from different
// hierarchies can be compared. A missing root or path records a failure with the path and yields a
// default rect, so the remaining controls are still checked. EXPECT is used since ASSERT cannot
// return from a function with a result.
eng::ui::Rect RectOf(eng::GameObject* root, const std::string& path) {
    eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
    EXPECT_TRUE(t) << path;
    auto* r = t ? t->gameObject->FindComponent<eng::ui::RectTransform>() : nullptr;
    return r ? r->WorldRect() : eng::ui::Rect{};
}

// The comparisons are strict, so rects that only touch do not overlap: spans 0 to 10 and 10 to 20
// give 10 < 10, which is false.
bool Overlap(const eng::ui::Rect& a, const eng::ui::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(WinchButtonPlace, TheWinchButtonsStandOnScreenClearOfTheMinimapAndEveryOtherControl) {
    // The screens run from 4:3 (1024 by 768) through 16:9 to about 2.37:1 (2560 by 1080), since
    // anchored controls move closer together or further apart with the shape. Each one gets a new
    // HUD and new controls.
    for (const eng::Vector2 screen : {eng::Vector2(1280, 720), eng::Vector2(1024, 768), eng::Vector2(2340, 1080), eng::Vector2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        HudWorld hud;
        ASSERT_TRUE(hud.root);
        eng::ui::PointerRouter::Install();  // the layout, as in the game
        auto doc = eng::Documents::LoadTemplateFile("Templates/VehicleControls.json");
        ASSERT_TRUE(doc);
        eng::GameObject* controls = eng::Instantiate(doc.roots.front().get());
        // Both levels are switched on, because the More and Less buttons are active only if their
        // group and the group's parent are.
        for (const char* shown : {"Canvas/Controls/Winch", "Canvas/Controls/Winch/ControlButtons"})
            controls->transform()->Find(shown)->gameObject->SetActivation(true);
        // Set before the step, so that the layout done in that step already uses this size; the
        // rects are read only afterwards.
        eng::Input::SetScreenSize(screen);
        hud.rt.Step();

        const std::vector<std::string> winch = {"Canvas/Controls/Winch/WinchButton", "Canvas/Controls/Winch/ControlButtons/More",
                                                "Canvas/Controls/Winch/ControlButtons/Less"};
        const std::vector<std::string> hudParts = {"Minimap", "MinimapToggle", "PauseButton", "TaskInstructions"};
        const std::vector<std::string> controlParts = {
            "Canvas/Controls/Switches/LowGear", "Canvas/Controls/Switches/Traction", "Canvas/Controls/Switches/Differentials",
            "Canvas/Controls/Switches/TCS",     "Canvas/Controls/SteerLeft",        "Canvas/Controls/SteerRight",
            "Canvas/Controls/SteeringWheel",    "Canvas/Controls/Brake",            "Canvas/Controls/Throttle",
            "Canvas/Controls/GasSlider",        "Canvas/Controls/ManualShiftRig",   "Canvas/Controls/Instruments/RPM",
            "Canvas/Controls/Instruments/Gear", "Canvas/Controls/CameraView",       "Canvas/Controls/ResetCamera",
            "Canvas/Controls/TrailerAttach",    "Canvas/Controls/FlipOver"};
        for (const std::string& w : winch) {
            const eng::ui::Rect r = RectOf(controls, w);
            // A minimum width, so a button squeezed to almost nothing cannot pass just by
            // overlapping nothing.
            EXPECT_GT(r.width, 40.0f) << w;
            EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= screen.x && r.yMax() <= screen.y) << w << " off the screen";
            // The HUD's parts are looked up under the HUD's root and the driving controls under
            // their own, as these are two separate hierarchies on one screen.
            for (const std::string& other : hudParts) EXPECT_FALSE(Overlap(r, RectOf(hud.root, other))) << w << " under " << other;
            for (const std::string& other : controlParts)
                EXPECT_FALSE(Overlap(r, RectOf(controls, other))) << w << " over " << other;
        }
    }
}

}  // namespace
}  // namespace offroad::test
