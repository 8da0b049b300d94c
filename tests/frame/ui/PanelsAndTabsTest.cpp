/*
 * Builds small UI scenes in code and checks how a panel animates between shown and hidden, and how
 * a strip keeps its tabs' selection consistent. The helpers assemble objects while they are
 * inactive, fill their fields, subscribe recorders to their events and only then activate them, so
 * creation code sees finished settings. Tests then call the component directly, advance the
 * headless runtime with RunFor or Step where time matters, and compare both final state and
 * recorded events. Those recorders hold references to the scene struct or log, which must
 * therefore stay alive and in place while events can fire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ui/TabBase.h"
#include "frame/ui/TabsManager.h"
#include "frame/ui/UIPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace offroad {
namespace {

struct PanelScene {
    UIPanel* panel = nullptr;
    eng::ui::RectTransform* rect = nullptr;
    eng::ui::ElementGroup* group = nullptr;
    std::vector<bool> events;
};

// Fills s in place, because the subscribed lambda keeps a reference to it; a copy of s would not
// receive later events. With withGroup false, s.group stays null and the panel gets a null
// canvasGroup.
void MakePanel(PanelScene& s, bool animPos, bool animFade, bool withGroup = true) {
    auto* go = eng::GameObject::Create("Panel");
    go->SetActivation(false);  // fields first, then its creation call
    s.rect = eng::ui::AddRectTransform(go);
    // This differs from both targetPos and hidedPos, so a test can tell whether activation moved
    // the panel.
    s.rect->anchorOffset = {5, 5};
    if (withGroup) {
        s.group = go->AttachComponent<eng::ui::ElementGroup>();
        // Halfway opacity matches neither the shown value 1 nor the hidden value 0, so any write
        // by a fade shows up.
        s.group->alpha = 0.5f;
    }
    s.panel = go->AttachComponent<UIPanel>();
    s.panel->animPos = animPos;
    s.panel->animFade = animFade;
    s.panel->targetPos = {0, 0};
    s.panel->hidedPos = {0, -400};
    s.panel->rectTransform = s.rect;
    s.panel->canvasGroup = s.group;
    s.panel->OnStateChanged.Subscribe([&s](bool shown) { s.events.push_back(shown); });
    go->SetActivation(true);
}

// Activation snaps the rectangle to hidedPos when animPos is set, but leaves alpha alone even
// though animFade is set too. Without animPos the rectangle keeps the (5, 5) given by MakePanel.
TEST(UIPanelTest, CreatedAtItsHiddenPositionWithOpacityUntouched) {
    eng::HeadlessRuntime rt;
    PanelScene s;
    MakePanel(s, true, true);
    EXPECT_EQ(s.rect->anchorOffset, eng::Vector2(0, -400));
    EXPECT_FLOAT_EQ(s.group->alpha, 0.5f);
    PanelScene t;
    MakePanel(t, false, true);
    EXPECT_EQ(t.rect->anchorOffset, eng::Vector2(5, 5));
}

// The slide and the fade each raise OnStateChanged when they finish, so a listener hears every
// show or hide twice when both are enabled.
TEST(UIPanelTest, SlideAndFadeRaiseStateChangedTwicePerShowAndHide) {
    eng::HeadlessRuntime rt(0.02);
    PanelScene s;
    MakePanel(s, true, true);
    s.panel->Show();
    // isShown flips as soon as Show is called, while the events wait for the tweens to end: none
    // at 0.25 s, both by 0.35 s.
    EXPECT_TRUE(s.panel->isShown);
    rt.RunFor(0.25);
    EXPECT_TRUE(s.events.empty());  // 0.3 s
    rt.RunFor(0.1);
    EXPECT_EQ(s.events, (std::vector<bool>{true, true}));
    EXPECT_EQ(s.rect->anchorOffset, eng::Vector2(0, 0));
    EXPECT_FLOAT_EQ(s.group->alpha, 1.0f);
    s.panel->Hide();
    EXPECT_FALSE(s.panel->isShown);
    rt.RunFor(0.25);  // 0.2 s
    EXPECT_EQ(s.events, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(s.rect->anchorOffset, eng::Vector2(0, -400));
    EXPECT_FLOAT_EQ(s.group->alpha, 0.0f);
}

// One event comes from each tween that really runs. A fade needs a group, so {false, true, false}
// gives 0 events although animFade is set. isShown becomes true even when nothing animates.
TEST(UIPanelTest, EventCountFollowsTheTweensThatRun) {
    struct Case {
        bool animPos, animFade, withGroup;
        size_t events;
    };
    const Case cases[] = {
        {true, false, true, 1}, {false, true, true, 1}, {false, true, false, 0}, {false, false, true, 0}};
    for (const auto& c : cases) {
        eng::HeadlessRuntime rt;
        PanelScene s;
        MakePanel(s, c.animPos, c.animFade, c.withGroup);
        s.panel->Show();
        rt.RunFor(0.5);
        // The streamed flags name the failing row: {true, false, true} prints as 101.
        EXPECT_EQ(s.events.size(), c.events) << c.animPos << c.animFade << c.withGroup;
        EXPECT_TRUE(s.panel->isShown);
    }
}

// HideInstant writes the hidden position and alpha directly but leaves isShown true, so the next
// toggle hides the panel again rather than showing it.
TEST(UIPanelTest, HideInstantRaisesNothingAndKeepsIsShown) {
    eng::HeadlessRuntime rt;
    PanelScene s;
    MakePanel(s, true, true);
    s.panel->Show();
    rt.RunFor(0.5);
    // Drops the two events from Show, so the later check sees only what HideInstant causes.
    s.events.clear();
    s.panel->HideInstant();
    EXPECT_EQ(s.rect->anchorOffset, eng::Vector2(0, -400));
    EXPECT_FLOAT_EQ(s.group->alpha, 0.0f);
    EXPECT_TRUE(s.panel->isShown);
    // Gives any tween left running enough time to finish and be noticed.
    rt.RunFor(0.5);
    EXPECT_TRUE(s.events.empty());
    s.panel->ToggleShowHide();  // was shown: hides
    EXPECT_FALSE(s.panel->isShown);
    s.panel->ToggleShowHide();
    EXPECT_TRUE(s.panel->isShown);
}

// A missing rectangle stops the whole call, not just the slide: the fade could still run on its
// own, yet alpha stays 0.5 and isShown stays false.
TEST(UIPanelTest, WithoutRectangleShowAndToggleDoNothing) {
    eng::HeadlessRuntime rt;
    PanelScene s;
    MakePanel(s, true, true);
    s.panel->rectTransform = nullptr;
    s.panel->Show();
    s.panel->ToggleShowHide();
    rt.RunFor(0.5);
    EXPECT_FALSE(s.panel->isShown);
    EXPECT_TRUE(s.events.empty());
    EXPECT_FLOAT_EQ(s.group->alpha, 0.5f);
}

// ---- tabs ----

struct TabScene {
    TabsManager* strip = nullptr;
    std::vector<TabBase*> tabs;
    // Holds tab_id and the byUser flag for each OnTabClick, in the order raised.
    std::vector<std::pair<std::string, bool>> clicks;
    // Holds entries such as "a:select" from all tabs in one list, so order across tabs can be
    // checked.
    std::vector<std::string> stateEvents;
};

// Each lambda copies id, since the parameter ends with this call, but refers to log, which the
// caller must keep alive. The image is wired by hand, while the button is left for Awake to find.
TabBase* MakeTab(eng::Transform* parent, const std::string& id, std::vector<std::string>& log) {
    auto* go = eng::GameObject::Create("Tab-" + id, parent);
    go->AttachComponent<eng::ui::Image>();
    go->AttachComponent<eng::ui::Button>();
    auto* tab = go->AttachComponent<TabBase>();
    tab->tab_id = id;
    tab->selectedColor = eng::Color(1, 0, 0);
    tab->unselectedColor = eng::Color(0, 1, 0);
    tab->disabledColor = eng::Color(0, 0, 1);
    tab->selectedScale = eng::Vector3(1.2f);
    tab->normalScale = eng::Vector3(1.0f);
    tab->image = go->FindComponent<eng::ui::Image>();
    auto* hl = eng::GameObject::Create("Highlight", go->transform());
    tab->highlight = hl;
    tab->OnSelect.Subscribe([&log, id] { log.push_back(id + ":select"); });
    tab->OnUnselect.Subscribe([&log, id] { log.push_back(id + ":unselect"); });
    tab->OnDisabled.Subscribe([&log, id] { log.push_back(id + ":disabled"); });
    tab->Awake();  // button found once it is there
    return tab;
}

// Tabs are created under the strip and both sides are marked selfInitialized before activation.
// Nothing here fills the strip's tab list or the tabs' tabsManager; that linking is left to the
// components.
void MakeStrip(TabScene& s, std::vector<std::string> ids) {
    auto* go = eng::GameObject::Create("Strip");
    go->SetActivation(false);
    for (const auto& id : ids) s.tabs.push_back(MakeTab(go->transform(), id, s.stateEvents));
    for (auto* t : s.tabs) t->selfInitialized = true;
    s.strip = go->AttachComponent<TabsManager>();
    s.strip->selfInitialized = true;
    s.strip->OnTabClick.Subscribe([&s](TabBase* t, bool byUser) { s.clicks.push_back({t->tab_id, byUser}); });
    go->SetActivation(true);
}

TEST(TabsManagerTest, SelfInitializedStripFindsItsTabsAndTabsFindTheStrip) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b", "c"});
    ASSERT_EQ(s.strip->tabs.size(), 3u);
    // List order follows creation order, so index 1 is "b".
    EXPECT_EQ(s.strip->tabs[1].Get(), s.tabs[1]);
    EXPECT_EQ(s.tabs[2]->tabsManager.Get(), s.strip);
    EXPECT_EQ(s.tabs[0]->button.Get(), s.tabs[0]->gameObject->FindComponent<eng::ui::Button>());
}

TEST(TabsManagerTest, TabClickSelectsOneAndReports) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b"});
    s.tabs[1]->TabClick(true);
    EXPECT_EQ(s.tabs[1]->state, TabBase::TabState::selected);
    EXPECT_EQ(s.tabs[0]->state, TabBase::TabState::unselected);
    EXPECT_EQ(s.tabs[1]->image->color, eng::Color(1, 0, 0));
    EXPECT_EQ(s.tabs[0]->image->color, eng::Color(0, 1, 0));
    EXPECT_EQ(s.tabs[1]->transform()->localScale(), eng::Vector3(1.2f));
    EXPECT_TRUE(s.tabs[1]->highlight->LocallyActive());
    EXPECT_FALSE(s.tabs[0]->highlight->LocallyActive());
    EXPECT_EQ(s.strip->GetCurrentTab(), s.tabs[1]);
    EXPECT_EQ(s.clicks, (std::vector<std::pair<std::string, bool>>{{"b", true}}));
    EXPECT_TRUE(s.tabs[1]->button->interactable);  // a selected tab stays clickable
}

// A click on the selected tab is not short-circuited. Every tab is unselected in strip order,
// including "b", which already was, and then the clicked one is selected.
TEST(TabsManagerTest, ReclickingTheSelectedTabUnselectsReselectsAndReportsAgain) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b"});
    s.tabs[0]->TabClick(false);
    s.stateEvents.clear();
    s.tabs[0]->TabClick(true);
    EXPECT_EQ(s.stateEvents, (std::vector<std::string>{"a:unselect", "b:unselect", "a:select"}));
    EXPECT_EQ(s.clicks, (std::vector<std::pair<std::string, bool>>{{"a", false}, {"a", true}}));
    EXPECT_EQ(s.tabs[0]->state, TabBase::TabState::selected);
}

// Selecting a disabled tab still clears the others: "a" loses its selection, while "c" raises its
// disabled event again and keeps its state. The current tab remains "a" even though it is now
// unselected.
TEST(TabsManagerTest, SelectTabOnADisabledTabSelectsNothing) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b", "c"});
    s.tabs[0]->TabClick(false);
    s.tabs[2]->SetState(TabBase::TabState::disabled);
    EXPECT_FALSE(s.tabs[2]->button->interactable);
    s.stateEvents.clear();
    s.strip->SelectTab(s.tabs[2]);
    for (auto* t : s.tabs) EXPECT_NE(t->state, TabBase::TabState::selected) << t->tab_id;
    EXPECT_EQ(s.tabs[2]->state, TabBase::TabState::disabled);
    EXPECT_EQ(s.stateEvents, (std::vector<std::string>{"a:unselect", "b:unselect", "c:disabled"}));
    EXPECT_EQ(s.strip->GetCurrentTab(), s.tabs[0]);  // SelectTab leaves it
    // The single entry comes from the earlier TabClick; SelectTab itself does not report a click.
    EXPECT_EQ(s.clicks.size(), 1u);
    // A click on the disabled tab is ignored.
    s.tabs[2]->TabClick(true);
    EXPECT_EQ(s.clicks.size(), 1u);
    // Passes simply by returning, as a null tab must be tolerated.
    s.strip->SelectTab(nullptr);
}

// With "a" inactive, SelectFirst lands on "b" and reports it with byUser false.
TEST(TabsManagerTest, SelectFirstSkipsInactiveTabsAndDeselectAllClearsCurrent) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b"});
    s.tabs[0]->gameObject->SetActivation(false);
    s.strip->SelectFirst();
    EXPECT_EQ(s.strip->GetCurrentTab(), s.tabs[1]);
    EXPECT_EQ(s.clicks, (std::vector<std::pair<std::string, bool>>{{"b", false}}));
    s.tabs[0]->SetState(TabBase::TabState::disabled);
    s.strip->DeselectAll();
    EXPECT_EQ(s.strip->GetCurrentTab(), nullptr);
    EXPECT_EQ(s.tabs[0]->state, TabBase::TabState::unselected);  // disabled ones too
    EXPECT_EQ(s.tabs[1]->state, TabBase::TabState::unselected);
    // No active tab is left, so SelectFirst reports nothing and the click count stays at 1.
    s.tabs[1]->gameObject->SetActivation(false);
    s.strip->SelectFirst();
    EXPECT_EQ(s.clicks.size(), 1u);
}

TEST(TabsManagerTest, AddTabFromTemplateGetTabAndClearTabs) {
    eng::HeadlessRuntime rt;
    std::vector<std::string> log;
    auto* templ = eng::GameObject::Create("TabTemplate");
    templ->SetActivation(false);
    TabBase* proto = MakeTab(templ->transform()->parent(), "proto", log);
    proto->gameObject->transform()->SetParent(nullptr);
    auto* label = eng::GameObject::Create("Label", proto->transform())->AttachComponent<eng::ui::Text>();
    auto* icon = eng::GameObject::Create("Icon", proto->transform())->AttachComponent<eng::ui::Image>();
    proto->label = label;
    proto->icon = icon;
    auto* strip = eng::GameObject::Create("Strip")->AttachComponent<TabsManager>();
    strip->defaultTabPrefab = proto->gameObject;
    strip->Initialize();
    // The string is built explicitly because std::any would store a bare literal as const char*,
    // and the any_cast to std::string below would throw.
    TabBase* t1 = strip->AddTab("paint", "Paint", "icon-paint", std::string("payload"));
    TabBase* t2 = strip->AddTab("decals", "Decals", "icon-decals", 7);
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    // The test leaves tabsHolder unset, so the strip's own transform serves as the parent for new
    // tabs.
    EXPECT_EQ(strip->tabsHolder.Get(), strip->transform());
    EXPECT_EQ(t1->transform()->parent(), strip->transform());
    EXPECT_EQ(t1->label->text, "Paint");
    EXPECT_EQ(t1->icon->sprite, "icon-paint");
    EXPECT_EQ(std::any_cast<std::string>(t1->data), "payload");
    EXPECT_EQ(t2->state, TabBase::TabState::unselected);
    EXPECT_EQ(t2->tabsManager.Get(), strip);
    EXPECT_EQ(strip->GetTab("decals"), t2);
    EXPECT_EQ(strip->GetTab("none"), nullptr);
    t2->TabClick(true);
    EXPECT_EQ(strip->GetCurrentTab(), t2);
    strip->Initialize();  // must not drop the tabs
    EXPECT_EQ(strip->tabs.size(), 2u);
    strip->ClearTabs();
    EXPECT_TRUE(strip->tabs.empty());
    rt.Step();
    EXPECT_EQ(strip->GetCurrentTab(), nullptr);  // the field stays; its tab is gone
    EXPECT_EQ(proto->label->text, "");           // the template is untouched
}

// After the step s.tabs[0] dangles and must not be dereferenced. Selecting, deselecting and
// looking up must all pass over the dead entry, so SelectFirst reaches "b".
TEST(TabsManagerTest, DestroyedTabsInTheListAreSkipped) {
    eng::HeadlessRuntime rt;
    TabScene s;
    MakeStrip(s, {"a", "b"});
    eng::Destroy(s.tabs[0]->gameObject);
    rt.Step();
    s.strip->SelectTab(s.tabs[1]);
    s.strip->DeselectAll();
    s.strip->SelectFirst();
    EXPECT_EQ(s.strip->GetCurrentTab(), s.tabs[1]);
    EXPECT_EQ(s.strip->GetTab("a"), nullptr);
}

// With defaultTabPrefab unset, AddTab returns null, adds nothing to the list and logs exactly one
// error. The capture is created first so that it sees that message.
TEST(TabsManagerTest, AddTabWithoutTemplateIsLoggedNotACrash) {
    eng::HeadlessRuntime rt;
    eng::LogCapture log;
    auto* strip = eng::GameObject::Create("Strip")->AttachComponent<TabsManager>();
    EXPECT_EQ(strip->AddTab("x", "X", "", {}), nullptr);
    EXPECT_TRUE(strip->tabs.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace offroad
