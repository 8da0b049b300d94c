// Taps on the world open crates, but a press that lands on a button of the interface stays with it.
#include <gtest/gtest.h>

#include "tests/world/finds/FindsWorld.h"
#include "platform/render/Components.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "world/hud/UIGame.h"

namespace offroad::test {
namespace {

TEST(CrateTaps, ATapOnAButtonOpensNoCrateBehindItAndATapOnTheWorldDoes) {
    FindsWorld w;
    eng::ui::PointerRouter::Install();
    eng::GameObject* cam = eng::GameObject::Create("Camera");
    cam->tag = "MainCamera";
    eng::Camera* camera = cam->AttachComponent<eng::Camera>();
    w.Surface({});
    CratesManager* crates = w.Crates({FindsWorld::Item(CrateItem::ItemType::cash, 500)}, {}, 0);
    w.rt.Frames(5);

    auto crateAt = [&](eng::Vector2 screen) {
        const eng::Ray ray = camera->RayThroughScreenPoint(screen);
        eng::GameObject* box = eng::GameObject::Create("Box");
        box->transform()->SetPosition(ray.origin + ray.direction * 10.0f);
        box->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(2.0f);
        box->AttachComponent<Crate>();
    };
    auto tap = [&](eng::Vector2 at) {
        eng::Input::QueuePointerMove(at);
        eng::Input::QueuePointerButton(0, true, at);
        w.rt.Frames(2);
        eng::Input::QueuePointerButton(0, false, at);
        w.rt.Frames(2);
    };

    // The HUD's pause button, over a crate in the world.
    eng::Transform* pause = w.hudRoot->transform()->Find("PauseButton");
    ASSERT_NE(pause, nullptr);
    const eng::Vector2 onButton = pause->gameObject->FindComponent<eng::ui::RectTransform>()->WorldRect().center();
    ASSERT_TRUE(eng::ui::PointerRouter::IsPointerOverInterface(onButton));
    // A point of the screen where only the world is.
    eng::Vector2 onWorld(-1.0f);
    for (float y = 200.0f; y < 520.0f && onWorld.x < 0.0f; y += 40.0f)
        for (float x = 300.0f; x < 980.0f && onWorld.x < 0.0f; x += 40.0f)
            if (!eng::ui::PointerRouter::IsPointerOverInterface({x, y})) onWorld = {x, y};
    ASSERT_GE(onWorld.x, 0.0f);
    crateAt(onButton);
    w.rt.Frames(3);
    tap(onButton);
    EXPECT_EQ(crates->Openings(), 0);
    // The button had the tap: the pause menu is open. Closed again, the world is in view.
    ASSERT_TRUE(w.hudRoot->transform()->Find("PauseMenu/Content")->gameObject->ActiveInScene());
    UIGame::instance->PauseMenu(false);
    w.rt.Frames(3);

    crateAt(onWorld);
    w.rt.Frames(3);
    tap(onWorld);
    EXPECT_EQ(crates->Openings(), 1);
}

}  // namespace
}  // namespace offroad::test
