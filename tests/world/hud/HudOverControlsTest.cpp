// The map scene's two canvases together: the HUD's panels, once open, lie over the driving
// controls, both in the drawing and for the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/world/hud/HudAndControls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"

namespace offroad::test {
namespace {

// One panel to try: how it is opened, and the paths at which it is compared with the controls. The
// paths panel and tapped are looked up with At from the HUD's root, control with Control from the
// controls' root.
struct PanelCase {
    const char* what;
    std::function<void(HudAndControls&)> open;
    const char* panel;   // the panel's backdrop, under the HUD
    const char* tapped;  // an element of the panel lying where a control is
    const char* control; // that control, under the controls' canvas
};

TEST(HudOverControlsTest, OpenPanelsDrawAndTakeTapsAboveTheDrivingControls) {
    const PanelCase cases[] = {
        {"full map", [](HudAndControls& w) { w.map->ShowMap(); }, "PanelMap/Content", "PanelMap/Content/Close",
         "Canvas/Controls/CameraView"},
        {"pause menu", [](HudAndControls& w) { w.game->PauseMenu(true); }, "PauseMenu/Content", "",
         "Canvas/Controls/Instruments/RPM"},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a world of its own, so a panel opened by one case cannot cover the
        // controls in the next.
        HudAndControls w;
        ASSERT_TRUE(w.controls);
        c.open(w);
        w.rt.Frames(30);
        const std::vector<eng::ui::DrawItem> items = eng::ui::CollectDrawList();
        // Orders below zero mark "not found", so the two checks after the loop fail by name when
        // either side is not drawn.
        int panelAt = -1, lastControl = -1;
        for (const eng::ui::DrawItem& item : items) {
            const eng::GameObject* owner = item.graphic->gameObject;
            // The panel's first item is kept but the controls' last one, so the comparison below
            // sets the backdrop against the end of the controls' drawing.
            if (owner == w.At(c.panel) && panelAt < 0) panelAt = item.order;
            if (Below(owner, w.controls)) lastControl = item.order;
        }
        ASSERT_GE(panelAt, 0) << "the panel is drawn";
        ASSERT_GE(lastControl, 0) << "the controls are drawn";
        EXPECT_GT(panelAt, lastControl) << "the panel's backdrop dims the controls too";

        eng::GameObject* control = w.Control(c.control);
        ASSERT_TRUE(control);
        const eng::ui::Rect spot = control->FindComponent<eng::ui::RectTransform>()->WorldRect();
        // The pointer is asked at the control's own centre, where a tap would land on the control
        // if the panel let it through.
        eng::ui::Graphic* hit = eng::ui::PointerRouter::PointerTarget(spot.center());
        ASSERT_TRUE(hit);
        EXPECT_FALSE(Below(hit->gameObject, w.controls)) << "a tap on the open panel does not drive";
        // A case that names no element ends with the check above.
        if (*c.tapped) {
            eng::GameObject* tapped = w.At(c.tapped);
            ASSERT_TRUE(tapped);
            const eng::ui::Rect at = tapped->FindComponent<eng::ui::RectTransform>()->WorldRect();
            eng::ui::Graphic* top = eng::ui::PointerRouter::PointerTarget(at.center());
            ASSERT_TRUE(top);
            // The target may be a graphic inside the button, such as its picture, so anything
            // below the button counts.
            EXPECT_TRUE(Below(top->gameObject, tapped)) << "the panel's own button takes the tap";
        }
    }
}

}  // namespace
}  // namespace offroad::test
