/*
 * Checks that the view and popup managers show one entry at a time, in small scenes built in code
 * on a headless runtime stepped by hand. The helpers create a manager and its entries and then run
 * one frame, because an entry can be found by id only after it has started. The tests switch by id
 * and read back two separate states, the isShown mark and the active flag of the content holder.
 * Views also remember the previous view and can run a timed fade with callbacks, which is measured
 * on the simulated clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ui/FrameUiTypes.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/UiTypes.h"

namespace offroad {
namespace {

// Add only creates the objects. The manager does not know the new view until a later Step has
// started it.
struct Views {
    UIViewsManager* manager = nullptr;
    UIMenuView* Add(const std::string& id, bool shown = false) {
        auto* go = eng::GameObject::Create("View-" + id);
        auto* holder = eng::GameObject::Create("Content", go->transform());
        holder->SetActivation(shown);
        auto* v = go->AttachComponent<UIMenuView>();
        v->menu_id = id;
        v->isShown = shown;
        v->content_holder = holder;
        return v;
    }
};

// Counts the calls, so a holder that was switched off and on again can be told from one left
// alone; its final active flag is the same in both cases.
struct ActiveWatch : eng::Component {
    ENG_COMPONENT(ActiveWatch)
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

bool Visible(UIMenuView* v) { return v->content_holder->LocallyActive(); }

// Appends the views to out in the order of ids, so v[0] in a test is the first id. Ids may repeat.
Views MakeViews(eng::HeadlessRuntime& rt, std::vector<UIMenuView*>& out, std::vector<std::string> ids) {
    Views s;
    s.manager = eng::GameObject::Create("Views")->AttachComponent<UIViewsManager>();
    for (const auto& id : ids) out.push_back(s.Add(id));
    rt.Step();  // the views start and join the manager
    return s;
}

TEST(UIViewsManagerTest, SwitchesViewsAndRemembersThePreviousOne) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"garage", "workshop"});
    ASSERT_EQ(UIViewsManager::instance.Get(), s.manager);
    EXPECT_EQ(s.manager->menu_views.size(), 2u);
    s.manager->ShowMenuView("garage");
    EXPECT_TRUE(Visible(v[0]));
    EXPECT_TRUE(v[0]->isShown);
    s.manager->ShowMenuView("workshop");
    EXPECT_FALSE(Visible(v[0]));
    EXPECT_TRUE(Visible(v[1]));
    EXPECT_EQ(s.manager->currentView.Get(), v[1]);
    EXPECT_EQ(s.manager->previusView.Get(), v[0]);
    // Twice back: between the two views.
    s.manager->ShowPrevius(false);
    // The first call swapped the pair, leaving garage current and workshop previous, so the second
    // call leads back to workshop and not further into a history.
    EXPECT_TRUE(Visible(v[0]));
    s.manager->ShowPrevius(false);
    EXPECT_TRUE(Visible(v[1]));
    EXPECT_FALSE(Visible(v[0]));
}

TEST(UIViewsManagerTest, ShowingTheCurrentViewAgainMakesItAlsoThePreviousOne) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"garage"});
    s.manager->ShowMenuView("garage");
    // Hidden and shown again: the holder goes off and on once.
    auto* watch = v[0]->content_holder->AttachComponent<ActiveWatch>();
    s.manager->ShowMenuView("garage");
    EXPECT_EQ(watch->disables, 1);
    EXPECT_EQ(watch->enables, 2);  // its own first enable, then the re-show
    EXPECT_TRUE(Visible(v[0]));
    EXPECT_EQ(s.manager->currentView.Get(), v[0]);
    EXPECT_EQ(s.manager->previusView.Get(), v[0]);
}

TEST(UIViewsManagerTest, UnknownIdHidesAllAndShowPreviusComesBack) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"garage", "dealer"});
    s.manager->ShowMenuView("dealer");
    // Both callbacks fail the test if they run. The unknown id still counts as a switch: dealer is
    // hidden and becomes the previous view, while currentView turns null.
    s.manager->ShowMenuView("no-such-view", true, [] { FAIL(); }, [] { FAIL(); });
    EXPECT_FALSE(Visible(v[0]));
    EXPECT_FALSE(Visible(v[1]));
    EXPECT_EQ(s.manager->currentView.Get(), nullptr);
    EXPECT_EQ(s.manager->previusView.Get(), v[1]);
    s.manager->ShowPrevius(false);
    EXPECT_TRUE(Visible(v[1]));
    EXPECT_EQ(s.manager->currentView.Get(), v[1]);
    // Going back exchanges the two handles, and the current one was null, so null is now the
    // previous view.
    EXPECT_EQ(s.manager->previusView.Get(), nullptr);
    // No previous view: nothing happens.
    s.manager->ShowPrevius(false);
    EXPECT_TRUE(Visible(v[1]));
}

TEST(UIViewsManagerTest, IdsAreExactAndTheFirstRegisteredWins) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"depot", "depot", "Garage"});
    // The Step has already registered v[0], so it is now listed twice. The loop checks that hiding
    // and showing with a duplicate entry still leaves v[0] visible each time.
    s.manager->menu_views.emplace_back(v[0]);  // listed in the scene as well: harmless
    for (int i = 0; i < 3; ++i) {
        s.manager->ShowMenuView("depot");
        EXPECT_TRUE(Visible(v[0]));
        EXPECT_FALSE(Visible(v[1]));
    }
    s.manager->ShowMenuView("garage");
    EXPECT_EQ(s.manager->currentView.Get(), nullptr);
}

TEST(UIViewsManagerTest, HideAllShownLeavesAnUnmarkedVisibleView) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"a", "b"});
    v[0]->content_holder->SetActivation(true);  // active in the scene but not marked shown
    v[1]->Show();
    s.manager->ShowMenuView("a");
    s.manager->HideAllShown();
    EXPECT_FALSE(Visible(v[1]));
    EXPECT_FALSE(Visible(v[0]));  // shown through the manager, so marked
    // Clearing the mark while the holder is active recreates the unmarked state. HideAllShown goes
    // by isShown, so it passes over this view, and it leaves currentView as it was.
    v[0]->isShown = false;
    v[0]->content_holder->SetActivation(true);
    s.manager->HideAllShown();
    EXPECT_TRUE(Visible(v[0]));
    EXPECT_EQ(s.manager->currentView.Get(), v[0]);
}

TEST(UIViewsManagerTest, ViewsThatNeverStartedAreUnknownAndDestroyedOnesAreSkipped) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"garage", "dealer"});
    // Created after the Step in MakeViews, so it has not started and its id stays unknown until
    // the next Step.
    UIMenuView* late = s.Add("late");
    s.manager->ShowMenuView("late");
    EXPECT_EQ(s.manager->currentView.Get(), nullptr);
    rt.Step();
    s.manager->ShowMenuView("late");
    EXPECT_EQ(s.manager->currentView.Get(), late);

    s.manager->ShowMenuView("dealer");
    s.manager->ShowMenuView("garage");
    eng::Destroy(v[1]->gameObject);  // the previous view goes; its entry stays listed
    rt.Step();
    // Two views from MakeViews plus the late one. v[1] dangles from here on, and the dead entry is
    // reached only through the manager.
    EXPECT_EQ(s.manager->menu_views.size(), 3u);
    s.manager->ShowPrevius(false);  // nothing to go back to
    EXPECT_TRUE(Visible(v[0]));
    s.manager->ShowMenuView("dealer");
    s.manager->HideAllShown();
    EXPECT_EQ(s.manager->currentView.Get(), nullptr);
}

struct FadeScene {
    UIViewsManager* manager = nullptr;
    eng::ui::ElementGroup* overlay = nullptr;
    UIMenuView* view = nullptr;
};

FadeScene MakeFade(eng::HeadlessRuntime& rt, bool withOverlay) {
    FadeScene f;
    f.manager = eng::GameObject::Create("Views")->AttachComponent<UIViewsManager>();
    if (withOverlay) {
        auto* go = eng::GameObject::Create("Fade");
        f.overlay = go->AttachComponent<eng::ui::ElementGroup>();
        f.overlay->alpha = 0.0f;
        go->SetActivation(false);
        f.manager->fade = f.overlay;
    }
    auto* vgo = eng::GameObject::Create("View");
    f.view = vgo->AttachComponent<UIMenuView>();
    f.view->menu_id = "workshop";
    f.view->content_holder = eng::GameObject::Create("Content", vgo->transform());
    f.view->content_holder->SetActivation(false);
    rt.Step();
    return f;
}

TEST(UIViewsManagerTest, FadeCallbacksRunAtPointTwoAndPointSixSeconds) {
    // A callback can only run on a frame, so it may be late by up to one. Several frame lengths
    // show that the timing follows the clock and not a frame count: with 1/30 s frames the first
    // callback is due between 0.2 and about 0.233 s.
    for (double frame : {1.0 / 60.0, 1.0 / 30.0, 0.02}) {
        eng::HeadlessRuntime rt(frame);
        FadeScene f = MakeFade(rt, true);
        const double start = eng::Time::time;
        double fadeInAt = -1, fadeOutAt = -1;
        float alphaAtFadeIn = -1;
        f.manager->ShowMenuView("workshop", true, [&] {
            fadeInAt = eng::Time::time;
            alphaAtFadeIn = f.overlay->alpha;
        }, [&] { fadeOutAt = eng::Time::time; });
        EXPECT_TRUE(f.view->content_holder->LocallyActive());  // visible before any fade
        EXPECT_TRUE(f.overlay->gameObject->LocallyActive());
        rt.RunFor(1.0);
        const double tol = frame + 1e-4;
        EXPECT_GE(fadeInAt - start, 0.2 - 1e-4) << frame;
        EXPECT_LE(fadeInAt - start, 0.2 + tol) << frame;
        EXPECT_FLOAT_EQ(alphaAtFadeIn, 1.0f);
        // Measured from the first callback, so its lateness does not count against the second.
        // Nominally the second comes 0.2 + 0.4 = 0.6 s after the call.
        EXPECT_GE(fadeOutAt - fadeInAt, 0.4 - 1e-4) << frame;
        EXPECT_LE(fadeOutAt - fadeInAt, 0.4 + tol) << frame;
        EXPECT_FLOAT_EQ(f.overlay->alpha, 0.0f);
        EXPECT_TRUE(f.overlay->gameObject->LocallyActive());  // stays active at opacity 0
    }
}

// Samples the overlay at 0.3 s, after the fade-in has ended at 0.2 s, and at about 0.45 s, before
// the end at 0.6 s. It is opaque at the first and partly transparent at the second, so the
// fade-out begins between them. Null callbacks are accepted.
TEST(UIViewsManagerTest, OverlayIsHeldOpaqueBetweenTheTwoTweens) {
    eng::HeadlessRuntime rt(0.02);
    FadeScene f = MakeFade(rt, true);
    f.manager->ShowMenuView("workshop", true, nullptr, nullptr);
    rt.RunFor(0.3);
    EXPECT_FLOAT_EQ(f.overlay->alpha, 1.0f);
    rt.RunFor(0.15);
    EXPECT_LT(f.overlay->alpha, 1.0f);
    EXPECT_GT(f.overlay->alpha, 0.0f);
}

// Without an overlay the fade request becomes a plain switch, and the callbacks are dropped
// instead of being run at once. Work that has to happen in either case does not belong in them.
TEST(UIViewsManagerTest, FadeWithoutOverlayShowsAtOnceAndRunsNoCallback) {
    eng::HeadlessRuntime rt;
    FadeScene f = MakeFade(rt, false);
    int calls = 0;
    f.manager->ShowMenuView("workshop", true, [&] { ++calls; }, [&] { ++calls; });
    EXPECT_TRUE(f.view->content_holder->LocallyActive());
    rt.RunFor(1.0);
    EXPECT_EQ(calls, 0);
}

TEST(UIViewsManagerTest, NonFadingSwitchRunsNoCallbackEvenWithOverlay) {
    eng::HeadlessRuntime rt;
    FadeScene f = MakeFade(rt, true);
    int calls = 0;
    f.manager->ShowMenuView("workshop", false, [&] { ++calls; }, [&] { ++calls; });
    rt.RunFor(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(f.overlay->gameObject->LocallyActive());
}

// The second fade starts at 0.1 s, while the first is still fading in, and does not cancel it.
// Nominal times are in1 at 0.2, in2 at 0.3, out1 at 0.6 and out2 at 0.7 s, hence the interleaved
// log.
TEST(UIViewsManagerTest, OverlappingFadesEachRunTheirCallbacks) {
    eng::HeadlessRuntime rt(0.02);
    FadeScene f = MakeFade(rt, true);
    std::vector<std::string> log;
    f.manager->ShowMenuView("workshop", true, [&] { log.push_back("in1"); }, [&] { log.push_back("out1"); });
    rt.RunFor(0.1);
    f.manager->ShowMenuView("workshop", true, [&] { log.push_back("in2"); }, [&] { log.push_back("out2"); });
    rt.RunFor(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"in1", "in2", "out1", "out2"}));
}

TEST(UIViewsManagerTest, FadeRoutinesEndOnceTheFadeIsComplete) {
    eng::HeadlessRuntime rt(0.02);
    FadeScene f = MakeFade(rt, true);
    f.overlay->gameObject->SetActivation(true);
    bool done = false;
    double endedAt = 0;
    struct Waiter : eng::Component {
        ENG_COMPONENT(Waiter)
    };
    auto* w = eng::GameObject::Create("W")->AttachComponent<Waiter>();
    const double start = eng::Time::time;
    // The lambda gets its state as parameters, which are copied into the coroutine frame. Captures
    // would stay in the lambda object, which would then have to outlive the routine.
    auto routine = [](UIViewsManager* m, bool* d, double* at) -> eng::Routine {
        co_await m->FadeIn(0.5f);
        *d = true;
        *at = eng::Time::time;
    };
    w->StartRoutine(routine(f.manager, &done, &endedAt));
    rt.RunFor(0.3);
    EXPECT_FALSE(done);
    rt.RunFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_NEAR(endedAt - start, 0.5, 0.03);
    EXPECT_FLOAT_EQ(f.overlay->alpha, 1.0f);
    f.overlay->gameObject->SetActivation(false);
    w->StartRoutine(f.manager->FadeOut(0.2f));
    rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(f.overlay->alpha, 0.0f);  // tweened although inactive; never activated
    EXPECT_FALSE(f.overlay->gameObject->LocallyActive());
}

// The call names a component type and a method as text, and pressing the button resolves them on
// the target object. Registration therefore has to come before Press.
TEST(UIViewsManagerTest, ButtonBoundInDataSwitchesView) {
    eng::HeadlessRuntime rt;
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();  // the bound call is found by the type's registered methods
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"game-mode"});
    auto* button = eng::GameObject::Create("Play")->AttachComponent<eng::ui::Button>();
    eng::PersistentCall call;
    call.target = s.manager->gameObject;
    call.componentType = "UIViewsManager";
    call.method = "ShowMenuView";
    call.argument = eng::MethodArg::String("game-mode");
    button->onClick.persistentCalls.push_back(call);
    button->Press();
    EXPECT_TRUE(Visible(v[0]));
}

struct Popups {
    UIPopupsManager* manager = nullptr;
    std::vector<UIPopupView*> list;
};

// The list follows the order of ids, duplicates included, and the Step lets the popups start
// before a test asks for them.
Popups MakePopups(eng::HeadlessRuntime& rt, std::vector<std::string> ids) {
    Popups p;
    p.manager = eng::GameObject::Create("Popups")->AttachComponent<UIPopupsManager>();
    for (const auto& id : ids) {
        auto* go = eng::GameObject::Create("Popup-" + id);
        auto* popup = go->AttachComponent<UIPopupView>();
        popup->id = id;
        popup->content_holder = eng::GameObject::Create("Content", go->transform());
        popup->content_holder->SetActivation(false);
        p.list.push_back(popup);
    }
    rt.Step();
    return p;
}

TEST(UIPopupsManagerTest, OnePopupAtATimeAndHideById) {
    eng::HeadlessRuntime rt;
    Popups p = MakePopups(rt, {"sell-vehicle", "buy-garage-slots", "sell-vehicle"});
    ASSERT_EQ(UIPopupsManager::instance.Get(), p.manager);
    p.manager->ShowPopup("sell-vehicle");
    EXPECT_TRUE(p.list[0]->isShown);
    EXPECT_FALSE(p.list[2]->isShown);  // first match only
    p.manager->ShowPopup("buy-garage-slots");
    EXPECT_FALSE(p.list[0]->content_holder->LocallyActive());
    EXPECT_TRUE(p.list[1]->content_holder->LocallyActive());
    p.manager->HidePopup("sell-vehicle");  // not shown: hidden anyway, others untouched
    EXPECT_TRUE(p.list[1]->isShown);
    p.manager->HidePopup("buy-garage-slots");
    EXPECT_FALSE(p.list[1]->content_holder->LocallyActive());
}

TEST(UIPopupsManagerTest, UnknownIdHidesAllAndShowsNothing) {
    eng::HeadlessRuntime rt;
    Popups p = MakePopups(rt, {"task-requirement"});
    p.manager->ShowPopup("task-requirement");
    // HidePopup with an unknown id leaves the open popup alone, whereas ShowPopup hides it even
    // though it finds nothing to show.
    p.manager->HidePopup("nothing");
    EXPECT_TRUE(p.list[0]->isShown);
    p.manager->ShowPopup("nothing");
    EXPECT_FALSE(p.list[0]->isShown);
}

TEST(UIPopupsManagerTest, DestroyedPopupIsSkipped) {
    eng::HeadlessRuntime rt;
    Popups p = MakePopups(rt, {"multiplayer-loading", "multiplayer-loading"});
    p.manager->ShowPopup("multiplayer-loading");
    // The lookup has to pass over the dead first match to reach the second popup with the same id.
    // p.list holds plain pointers, so entry 0 must not be read after the Step.
    eng::Destroy(p.list[0]->gameObject);
    rt.Step();
    p.manager->ShowPopup("multiplayer-loading");
    EXPECT_TRUE(p.list[1]->isShown);
    p.manager->HidePopup("multiplayer-loading");
    EXPECT_FALSE(p.list[1]->isShown);
}

// Each manager hides only its own kind: switching views leaves the popup open, and clearing the
// popups leaves the view visible.
TEST(UIViewsAndPopupsTest, AreIndependent) {
    eng::HeadlessRuntime rt;
    std::vector<UIMenuView*> v;
    Views s = MakeViews(rt, v, {"garage", "depot"});
    Popups p = MakePopups(rt, {"sell-vehicle"});
    s.manager->ShowMenuView("depot");
    p.manager->ShowPopup("sell-vehicle");
    s.manager->ShowMenuView("garage");
    EXPECT_TRUE(p.list[0]->isShown);
    p.manager->ShowPopup("nothing");
    EXPECT_TRUE(Visible(v[0]));
}

}  // namespace
}  // namespace offroad
