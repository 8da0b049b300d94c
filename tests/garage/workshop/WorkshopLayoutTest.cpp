// Where the workshop's list strip and its title stand against the panels beside them: clear of the
// left column's buttons (BACK among them), of GARAGE and of the modifications, and one row that
// scrolls when its entries do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "tests/garage/workshop/WorkshopHome.h"

namespace {

using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

const std::string kContent = "Canvas/Workshop/View/Content/";

// A missing object or transform fails the test through EXPECT but still returns an empty
// rectangle, since ASSERT cannot be used in a function that returns a value.
eng::ui::Rect RectAt(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    EXPECT_TRUE(go) << path;
    auto* r = go ? go->FindComponent<eng::ui::RectTransform>() : nullptr;
    return r ? r->WorldRect() : eng::ui::Rect{};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0 to
// 10 and one from 10 to 20 fail at 10 < 10.
bool Overlap(const eng::ui::Rect& a, const eng::ui::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(WorkshopLayout, TheListStripAndItsTitleStandClearOfThePanelsButtonsInOneScrollingRow) {
    struct Case {
        const char* panel;  // the main button that opens it, and its panel
        const char* list;
        std::vector<std::string> buttons;  // the panel's own buttons, BACK last
    };
    const std::vector<Case> cases = {
        {"Parts", "parts_front_bumper", {"Parts/Categories", "Parts/Back"}},
        {"Upgrades", "upgrades_engine_stage", {"Upgrades/Engine", "Upgrades/TractionControl", "Upgrades/Back"}},
        {"Paint", "paint_body", {"Paint/Body", "Paint/Finish", "Paint/Rims", "Paint/Back"}},
    };
    for (const eng::Vector2 screen : {eng::Vector2(1280, 720), eng::Vector2(1024, 768), eng::Vector2(2340, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        // The size is set before the home is built, so the layout is made for this screen from the
        // start.
        eng::Input::SetScreenSize(screen);
        WorkshopHome home(TestName());
        // The taps by path below go through this router, so it is installed before the first one.
        eng::ui::PointerRouter::Install();
        WorkshopManager* w = home.Enter();
        ASSERT_NE(w, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.panel);
            // Each round starts from the main panel, whose button is tapped here, and must
            // therefore end with BACK.
            ASSERT_TRUE(eng::ui::TapElementAtPath(kContent + "Main/" + c.panel));
            home.runtime.RunFor(0.1);
            // Checked first because the lookup with at() further down throws on a list that is not
            // there.
            ASSERT_TRUE(w->lists_table.count(c.list)) << c.list;
            w->ShowList(c.list);
            home.runtime.RunFor(0.1);
            const eng::ui::Rect title = RectAt(kContent + "ListTitle");
            const eng::ui::Rect strip = RectAt(kContent + "Lists");
            // An empty rectangle would pass the overlap checks without proving anything; the
            // minimum width rules that out for the strip.
            EXPECT_GT(strip.width, 300.0f);
            for (const std::string& b : c.buttons) {
                EXPECT_FALSE(Overlap(title, RectAt(kContent + b))) << "the title over " << b;
                EXPECT_FALSE(Overlap(strip, RectAt(kContent + b))) << "the strip over " << b;
            }
            // These two stand outside the opened panel and are there for each case, unlike the
            // buttons listed with it.
            for (const char* other : {"Back", "Mods"}) {
                EXPECT_FALSE(Overlap(title, RectAt(kContent + other))) << "the title over " << other;
                EXPECT_FALSE(Overlap(strip, RectAt(kContent + other))) << "the strip over " << other;
            }
            // One row: every entry at the strip's height; what does not fit is scrolled to.
            const auto& entries = w->lists_table.at(c.list);
            // Without entries the loop below would check nothing and still pass.
            ASSERT_FALSE(entries.empty());
            for (const auto& e : entries) {
                const auto* r = e->element ? e->element->FindComponent<eng::ui::RectTransform>() : nullptr;
                ASSERT_NE(r, nullptr);
                const eng::ui::Rect at = r->WorldRect();
                // Only the height is held to the strip, with half a unit for rounding. Sideways an
                // entry may lie outside, since the strip scrolls that way.
                EXPECT_GE(at.yMin(), strip.yMin() - 0.5f) << e->item->name_id;
                EXPECT_LE(at.yMax(), strip.yMax() + 0.5f) << e->item->name_id;
            }
            const auto* scroll = eng::GameObject::Find(kContent + "Lists")->FindComponent<eng::ui::ScrollView>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_TRUE(scroll->horizontal);
            // The lists share one scroll view, so its content has to be switched to the list being
            // shown; otherwise the drag would move a hidden one.
            EXPECT_EQ(scroll->content.Get(), eng::GameObject::Find(kContent + "Lists/" + c.list)->transform())
                << "entries past the strip's end are reached by scrolling the shown list";
            // BACK is the last entry in each case's buttons, and tapping it brings back the main
            // panel for the next round.
            ASSERT_TRUE(eng::ui::TapElementAtPath(kContent + c.buttons.back()));
            home.runtime.RunFor(0.1);
        }
    }
}

// The tuning panels stand in the same place as the list strip, right of the left column.
TEST(WorkshopLayout, TheTuningPanelsStandClearOfTheLeftColumnAndTheModifications) {
    WorkshopHome home(TestName());
    eng::ui::PointerRouter::Install();
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(eng::ui::TapElementAtPath(kContent + "Main/Tune"));
    home.runtime.RunFor(0.1);
    // The panels are opened one after another without going back, so each step also covers the
    // change from one tuning panel to the next.
    for (const char* button : {"Gearbox", "Weight", "Suspensions"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(eng::ui::TapElementAtPath(kContent + "Tune/" + button));
        home.runtime.RunFor(0.2);
        for (const char* panel : {"Gears", "WeightPanel", "Axles"}) {
            eng::GameObject* p = eng::GameObject::Find(kContent + panel);
            // A button need not show all three panels. Those that are absent or hidden are
            // skipped, as their rectangles cover nothing on the screen.
            if (!p || !p->ActiveInScene()) continue;
            // The left column is sampled by three of its buttons, BACK included; the outer Back
            // and the modifications are the neighbours beyond it.
            for (const char* other : {"Tune/Wheels", "Tune/Weight", "Tune/Back", "Back", "Mods"})
                EXPECT_FALSE(Overlap(RectAt(kContent + panel), RectAt(kContent + other))) << panel << " over " << other;
        }
    }
}

}  // namespace
