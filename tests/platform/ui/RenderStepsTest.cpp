// The interface is laid out in the render phase before anything is drawn, so a change made in
// Update or LateUpdate is painted at its new place in that same frame, whichever system hooked into
// the frame first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PointerRouter.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

// Makes one change to the interface from Update or from LateUpdate, once.
class InterfaceChange : public Component {
    ENG_COMPONENT(InterfaceChange)
public:
    bool late = false;
    std::function<void()> change;
    void Update() override {
        if (!late) Run();
    }
    void LateUpdate() override {
        if (late) Run();
    }

private:
    void Run() {
        if (!change) return;
        auto c = std::move(change);
        change = nullptr;
        c();
    }
};

const DrawItem* Find(const std::vector<DrawItem>& items, const std::string& name) {
    for (const DrawItem& item : items)
        if (item.graphic && item.graphic->gameObject->name == name) return &item;
    return nullptr;
}

TEST(RenderSteps, AChangeMadeInTheFrameIsPaintedAtItsNewPlaceInThatFrame) {
    struct Case {
        const char* what;
        bool late;
        // The change, given the column's first item and the canvas.
        std::function<void(RectTransform* first, Canvas* canvas)> change;
    };
    const Case cases[] = {
        {"a column's item grown in Update", false, [](RectTransform* first, Canvas*) { first->sizeOverAnchors.y = 120; }},
        {"a column's item grown in LateUpdate", true, [](RectTransform* first, Canvas*) { first->sizeOverAnchors.y = 120; }},
        {"the screen halved in Update", false, [](RectTransform*, Canvas* canvas) { canvas->screenSizeOverride = {960, 540}; }},
        {"the screen halved in LateUpdate", true, [](RectTransform*, Canvas* canvas) { canvas->screenSizeOverride = {960, 540}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRuntime rt;
        // The renderer hooks in before the interface: the order that once painted the old layout.
        Graphics::Install();
        PointerRouter::Install();
        std::vector<DrawItem> painted;
        auto recorder = Graphics::overlays().AddScopedListener([&](Canvas2D&) { painted = CollectDrawList(); });

        Canvas* canvas = MakeCanvas();
        RectTransform* column = MakeRect("Column", canvas->transform(), 100, 100, 400, 600);
        column->gameObject->AttachComponent<ColumnLayout>()->spacing = 10;
        RectTransform* first = MakeRect("First", column, 0, 0, 200, 40);
        first->gameObject->AttachComponent<Image>();
        RectTransform* second = MakeRect("Second", column, 0, 0, 200, 40);
        second->gameObject->AttachComponent<Image>();
        auto* changer = GameObject::Create("Changer")->AttachComponent<InterfaceChange>();
        changer->late = c.late;
        rt.Frames(2);
        const DrawItem* before = Find(painted, "Second");
        ASSERT_NE(before, nullptr);
        const Rect old = before->worldRect;

        changer->change = [&] { c.change(first, canvas); };
        rt.Step();
        const DrawItem* after = Find(painted, "Second");
        ASSERT_NE(after, nullptr);
        const Rect now = second->WorldRect();
        EXPECT_FALSE(now.x == old.x && now.y == old.y && now.width == old.width && now.height == old.height)
            << "the change moves the second item";
        EXPECT_FLOAT_EQ(after->worldRect.x, now.x);
        EXPECT_FLOAT_EQ(after->worldRect.y, now.y);
        EXPECT_FLOAT_EQ(after->worldRect.width, now.width);
        EXPECT_FLOAT_EQ(after->worldRect.height, now.height);
    }
}

}  // namespace
}  // namespace eng::ui
