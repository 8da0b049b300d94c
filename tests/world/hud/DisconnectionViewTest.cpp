// The lost-session notice as the map's HUD lays it out: the dimmed view over every other element
// of the HUD and the driving controls, the notice's two lines readable on a panel of their own in
// the middle of the screen, clear of the controls.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/world/hud/HudAndControls.h"
#include "world/modes/GameSetup.h"

namespace offroad::test {
namespace {

bool Overlap(const eng::ui::Rect& a, const eng::ui::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool Inside(const eng::ui::Rect& inner, const eng::ui::Rect& outer) {
    return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
           inner.yMax() <= outer.yMax();
}

TEST(DisconnectionViewTest, TheNoticeLiesOverTheWholeHudOnAPanelOfItsOwnClearOfTheControls) {
    for (bool chatOpen : {false, true}) {
        SCOPED_TRACE(chatOpen ? "with the chat panel open" : "with the chat panel closed");
        HudAndControls w;
        ASSERT_TRUE(w.controls);
        // Online, the chat panel is on the HUD.
        eng::GameObject* chat = w.At("ChatPanel");
        ASSERT_TRUE(chat);
        chat->SetActivation(true);
        if (chatOpen) w.game->OpenCloseChatPanel();
        w.game->ShowDisconnection("ServerLost");
        ASSERT_TRUE(UIViewsManager::instance);
        UIViewsManager::instance->ShowMenuView(GameSetup::disconnectionView);
        w.rt.Frames(30);
        ASSERT_EQ(w.CurrentView(), GameSetup::disconnectionView);

        eng::GameObject* view = w.At("MpDisconnection");
        eng::GameObject* dim = w.At("MpDisconnection/Content");
        eng::GameObject* panel = w.At("MpDisconnection/Content/Panel");
        eng::GameObject* label = w.At("DisconnectionReason");
        ASSERT_TRUE(view && dim && panel && label);
        const eng::ui::DrawItem *dimItem = nullptr, *panelItem = nullptr, *labelItem = nullptr;
        const std::vector<eng::ui::DrawItem> items = eng::ui::CollectDrawList();
        for (const eng::ui::DrawItem& item : items) {
            const eng::GameObject* owner = item.graphic->gameObject;
            if (owner == dim) dimItem = &item;
            if (owner == panel) panelItem = &item;
            if (owner == label) labelItem = &item;
        }
        ASSERT_TRUE(dimItem && panelItem && labelItem) << "the dim, the panel and the notice are drawn";
        EXPECT_GT(panelItem->order, dimItem->order);
        EXPECT_GT(labelItem->order, panelItem->order);
        // Nothing of the HUD or the controls is drawn over the dim: the chat button is dimmed too.
        for (const eng::ui::DrawItem& item : items) {
            const eng::GameObject* owner = item.graphic->gameObject;
            if (Below(owner, view) || owner == label) continue;
            EXPECT_LT(item.order, dimItem->order) << owner->name;
        }

        const eng::ui::Rect screen{0.0f, 0.0f, 1280.0f, 720.0f};
        EXPECT_TRUE(Inside(panelItem->worldRect, screen));
        EXPECT_TRUE(Inside(labelItem->worldRect, panelItem->worldRect)) << "the notice lies on its panel";
        // Two lines of the notice's size fit its box: "Disconnected from server." and the reason.
        EXPECT_GE(labelItem->worldRect.height, 2.0f * 1.25f * labelItem->fontSize);
        EXPECT_GE(labelItem->fontSize, 24.0f);
        for (const eng::ui::DrawItem& item : items) {
            if (Below(item.graphic->gameObject, w.controls) && item.worldRect.width > 0.0f && item.color.a > 0.0f) {
                EXPECT_FALSE(Overlap(panelItem->worldRect, item.worldRect)) << item.graphic->gameObject->name;
            }
        }
    }
}

}  // namespace
}  // namespace offroad::test
