/*
 * Exercises the single widgets (slider, switch, toggles, scroll reset, tween control), the scroll
 * calculations and the item list with its rows and cart lines. Helpers build small scenes in code;
 * the tests then call a widget as a click or an enable would and read back values, labels, colours
 * and recorded events. The slider and switch handlers write into their scene structs, so those
 * structs have to outlive the events. Where a widget acts on enabling or at the end of a frame,
 * the order of activation and Step calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/ui/CartItemElement.h"
#include "frame/ui/CustomSlider.h"
#include "frame/ui/ElementListManager.h"
#include "frame/ui/FrameUiTypes.h"
#include "platform/ui/UiTypes.h"
#include "frame/ui/ItemElement.h"
#include "frame/ui/ToggleBackgroundColor.h"
#include "frame/ui/ToggleCustom.h"
#include "frame/ui/TweenControl.h"
#include "frame/ui/UIScrollReset.h"
#include "frame/ui/UISwitchControl.h"
#include "frame/ui/UIUtility.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/TweenAnimation.h"

namespace offroad {
namespace {

// ---- slider ----

struct SliderScene {
    CustomSlider* slider = nullptr;
    eng::ui::Text* valueLabel = nullptr;
    int changed = 0;
    int touchUps = 0;
};

// Fills s instead of returning it, because the handlers keep a reference to s: the caller's object
// must stay in place for as long as the slider can raise events.
void MakeSlider(eng::HeadlessRuntime& rt, SliderScene& s, float min, float max, float value) {
    auto* go = eng::GameObject::Create("Slider");
    s.slider = go->AttachComponent<CustomSlider>();
    s.slider->minValue = min;
    s.slider->maxValue = max;
    s.slider->value = value;
    s.valueLabel = eng::GameObject::Create("Value", go->transform())->AttachComponent<eng::ui::Text>();
    s.slider->uiLabelValue = s.valueLabel;
    s.slider->OnValueChanged.Subscribe([&s](CustomSlider* c) {
        EXPECT_EQ(c, s.slider);
        ++s.changed;
    });
    s.slider->OnTouchUp.Subscribe([&s](CustomSlider*) { ++s.touchUps; });
    rt.Step();
}

// A click first rounds the value to a whole number of steps, with halves going to the even one,
// then adds or subtracts one step and limits the result to the range. For 350 with maximum 1000
// the step is 100: 3.5 becomes 4, so increase gives 500 and decrease 300. For 250, 2.5 becomes 2,
// which gives 300 and 100.
TEST(CustomSliderTest, StepsFollowTheMaximumAndRoundHalvesToEven) {
    struct Case {
        float min, max, value;
        float increased, decreased;
    };
    const Case cases[] = {
        {0, 100, 37, 38, 36},            // step 1
        {0, 1000, 350, 500, 300},        // step 100; 3.5 rounds to 4 first
        {0, 1000, 250, 300, 100},        // 2.5 rounds to 2 first
        {0, 999, 350, 360, 340},         // step 10
        {0, 10, 2.5f, 2.51f, 2.49f},     // step 0.01
        {0, 10, 0.235f, 0.25f, 0.23f},   // 23.5 hundredths round to 24 first, though 0.235 / 0.01 is 23.4999... in binary
        {0, 10, 1.005f, 1.01f, 0.99f},   // 100.5 rounds to 100
        {0, 10, 0.125f, 0.13f, 0.11f},   // 12.5 rounds to 12
        {0, 101, 45, 50, 30},            // just above 100: step 10; 4.5 rounds to 4 first
        {0, 50, 12.5f, 13, 11},          // 12.5 rounds to 12 first
        {0, 50, 13.5f, 15, 13},          // 13.5 rounds to 14 first
        {-1000, -500, -700, -699.99f, -710},  // increase steps 0.01, decrease by |M| = 500: 10
        {0, 1000, 1000, 1000, 900},      // at the maximum
    };
    for (const auto& c : cases) {
        eng::HeadlessRuntime rt;
        // Each direction gets its own slider, since a click changes the value that the other
        // direction would start from.
        SliderScene up;
        MakeSlider(rt, up, c.min, c.max, c.value);
        up.slider->OnClickIncrease();
        EXPECT_NEAR(up.slider->value, c.increased, 1e-4) << c.max << " " << c.value;
        SliderScene down;
        MakeSlider(rt, down, c.min, c.max, c.value);
        down.slider->OnClickDecrease();
        EXPECT_NEAR(down.slider->value, c.decreased, 1e-4) << c.max << " " << c.value;
    }
}

// Fixes the borders: 1000 itself already gets step 100, whereas 100 and 10 still belong to the
// band below, giving 1 and 0.01. The sign counts, so a negative argument falls into the lowest
// band. The absolute value that a decrease uses, as in the -500 case above, is not taken in here.
TEST(CustomSliderTest, StepTable) {
    EXPECT_EQ(CustomSlider::StepFor(1000), 100);
    EXPECT_EQ(CustomSlider::StepFor(5000), 100);
    EXPECT_EQ(CustomSlider::StepFor(999.9), 10);
    EXPECT_EQ(CustomSlider::StepFor(100.5), 10);
    EXPECT_EQ(CustomSlider::StepFor(100), 1);
    EXPECT_EQ(CustomSlider::StepFor(10.5), 1);
    EXPECT_EQ(CustomSlider::StepFor(10), 0.01);
    EXPECT_EQ(CustomSlider::StepFor(-500), 0.01);
}

TEST(CustomSliderTest, AtMaximumIncreaseRaisesTouchUpButNoValueChange) {
    eng::HeadlessRuntime rt;
    SliderScene s;
    MakeSlider(rt, s, 0, 100, 100);
    // One step up from 100 would be 101, which is limited back to 100. The value is unchanged, so
    // no change event follows, but the click still raises OnTouchUp.
    s.slider->OnClickIncrease();
    EXPECT_FLOAT_EQ(s.slider->value, 100);
    EXPECT_EQ(s.changed, 0);
    EXPECT_EQ(s.touchUps, 1);
}

TEST(CustomSliderTest, ValueChangeRefreshesLabelThenRaisesEvent) {
    eng::HeadlessRuntime rt;
    SliderScene s;
    MakeSlider(rt, s, 0, 50, 12.5f);
    std::string labelSeen;
    // Copies the label text at the moment of the event. If the label were refreshed after the
    // event, the old text would be seen here.
    s.slider->OnValueChanged.Subscribe([&](CustomSlider*) { labelSeen = s.valueLabel->text; });
    s.slider->OnClickIncrease();
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(s.touchUps, 1);
    EXPECT_EQ(labelSeen, "13.00");
    s.slider->value_format = "F0";
    s.slider->SetValue(20.5f);
    // The label rounds this half up, 20.5 to 21, unlike the stepping, which takes a half to the
    // even number and would give 20.
    EXPECT_EQ(s.valueLabel->text, "21");
    s.slider->uiLabelValue = nullptr;
    s.slider->SetValue(30);  // no label: skipped
    EXPECT_EQ(s.changed, 3);
}

// ---- switch ----

struct SwitchScene {
    UISwitchControl* control = nullptr;
    std::vector<eng::ui::ElementGroup*> groups;
    std::vector<std::string> raised;
};

// Builds the switch while its object is inactive, so that the states, their select children and
// the scale flag are in place before the control is first enabled. The handler refers to s, which
// therefore has to outlive the control.
void MakeSwitch(SwitchScene& s, std::vector<std::string> names, bool scale) {
    auto* go = eng::GameObject::Create("Switch");
    go->SetActivation(false);
    auto* holder = eng::GameObject::Create("states", go->transform());
    for (const auto& n : names) {
        auto* st = eng::GameObject::Create(n, holder->transform());
        s.groups.push_back(st->AttachComponent<eng::ui::ElementGroup>());
        eng::GameObject::Create("select", st->transform());
    }
    s.control = go->AttachComponent<UISwitchControl>();
    s.control->scaleSwitchSelected = scale;
    s.control->onSwitchEvent.Subscribe([&s](std::string name) { s.raised.push_back(name); });
    go->SetActivation(true);
}

bool SelectShown(eng::ui::ElementGroup* g) { return g->transform()->Find("select")->gameObject->LocallyActive(); }

TEST(UISwitchControlTest, StatesComeFromTheStatesChildInOrder) {
    eng::HeadlessRuntime rt;
    SwitchScene s;
    MakeSwitch(s, {"RWD", "AWD", "Lock"}, false);
    // The test hands over no list: the control collects the children of the object named states,
    // takes each child's name as the state name and keeps their order as the index.
    ASSERT_EQ(s.control->states.size(), 3u);
    EXPECT_EQ(s.control->states[0].state_name, "RWD");
    EXPECT_EQ(s.control->states[2].uiObject.Get(), s.groups[2]);
    EXPECT_FLOAT_EQ(s.groups[1]->alpha, 1.0f);  // nothing applied when created
}

TEST(UISwitchControlTest, SwitchToDimsTheOldStateAndHighlightsTheNew) {
    eng::HeadlessRuntime rt;
    SwitchScene s;
    MakeSwitch(s, {"H", "L_1"}, true);
    s.control->OnSwitchTo(1);
    EXPECT_EQ(s.control->currenState, 1);
    EXPECT_FLOAT_EQ(s.groups[0]->alpha, 0.7f);
    EXPECT_FLOAT_EQ(s.groups[1]->alpha, 1.0f);
    EXPECT_FALSE(SelectShown(s.groups[0]));
    EXPECT_TRUE(SelectShown(s.groups[1]));
    EXPECT_EQ(s.groups[0]->transform()->localScale(), eng::Vector3(0.7f));
    EXPECT_EQ(s.groups[1]->transform()->localScale(), eng::Vector3(1.0f));
    // Old and new state are the same here. The highlight has to win over the dimming, otherwise
    // the current state would end at 0.7 instead of 1.0.
    s.control->OnSwitchTo(1);  // already current: raised again
    EXPECT_EQ(s.raised, (std::vector<std::string>{"L_1", "L_1"}));
    EXPECT_FLOAT_EQ(s.groups[1]->alpha, 1.0f);
}

TEST(UISwitchControlTest, OnSwitchWrapsFromTheLastToTheFirst) {
    eng::HeadlessRuntime rt;
    SwitchScene s;
    MakeSwitch(s, {"RWD", "AWD", "Lock"}, false);
    for (int i = 0; i < 4; ++i) s.control->OnSwitch();
    EXPECT_EQ(s.raised, (std::vector<std::string>{"AWD", "Lock", "RWD", "AWD"}));
    EXPECT_EQ(s.groups[0]->transform()->localScale(), eng::Vector3(1.0f));  // no scaling unless asked
}

TEST(UISwitchControlTest, IndexOutsideTheStatesIsLoggedAndChangesNothing) {
    eng::HeadlessRuntime rt;
    eng::LogCapture log;
    SwitchScene s;
    MakeSwitch(s, {"ON"}, false);
    // With one state only index 0 is valid, so one call is above the range and one below. Each
    // logs an error and raises no event.
    s.control->OnSwitchTo(3);
    s.control->OnSwitchTo(-1);
    EXPECT_EQ(s.control->currenState, 0);
    EXPECT_TRUE(s.raised.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    s.control->OnSwitch();  // a single state wraps onto itself
    EXPECT_EQ(s.raised, (std::vector<std::string>{"ON"}));
}

// ---- toggles, scroll reset, tween control ----

TEST(ToggleCustomTest, RaisesItselfOnEveryChange) {
    eng::HeadlessRuntime rt;
    auto* go = eng::GameObject::Create("Toggle");
    go->AttachComponent<eng::ui::Image>();
    auto* t = go->AttachComponent<ToggleCustom>();
    auto* bg = go->AttachComponent<ToggleBackgroundColor>();
    bg->normalColor = eng::Color(0.2f, 0.2f, 0.2f);
    bg->toggledColor = eng::Color(1, 0.5f, 0);
    std::vector<ToggleCustom*> seen;
    t->onToggleChanged.Subscribe([&](ToggleCustom* c) { seen.push_back(c); });
    rt.Step();
    t->SetIsOn(false);
    EXPECT_EQ(go->FindComponent<eng::ui::Image>()->color, eng::Color(0.2f, 0.2f, 0.2f));
    t->SetIsOn(true);
    EXPECT_EQ(go->FindComponent<eng::ui::Image>()->color, eng::Color(1, 0.5f, 0));
    t->SetIsOn(true);
    // Three calls but two entries: switching to off and then to on are changes, while setting it
    // on a second time raises nothing.
    EXPECT_EQ(seen, (std::vector<ToggleCustom*>{t, t}));
    // The handler has to go with the component, whose destruction takes effect at the Step. A
    // handler left behind would paint the image grey again on the next change.
    eng::Destroy(bg);
    rt.Step();
    t->SetIsOn(false);  // the colouring went with its component
    EXPECT_EQ(go->FindComponent<eng::ui::Image>()->color, eng::Color(1, 0.5f, 0));
}

TEST(UIScrollResetTest, RestoresTheScrollbarAtTheEndOfTheEnablingFrame) {
    eng::HeadlessRuntime rt;
    auto* go = eng::GameObject::Create("Bar");
    go->SetActivation(false);
    auto* bar = go->AttachComponent<eng::ui::Scrollbar>();
    auto* reset = go->AttachComponent<UIScrollReset>();
    reset->restPosOnEnable = true;
    reset->resetValue = 1;
    bar->value = 0.3f;
    go->SetActivation(true);
    EXPECT_FLOAT_EQ(bar->value, 0.3f);  // not at once
    rt.Step();
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    bar->SetValue(0.4f);
    // Switching the object off and on triggers the reset again, so it is not limited to the first
    // enable. The last round does the same with the flag cleared and keeps 0.4.
    go->SetActivation(false);
    go->SetActivation(true);
    rt.Step();
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    reset->restPosOnEnable = false;
    bar->SetValue(0.4f);
    go->SetActivation(false);
    go->SetActivation(true);
    rt.Step();
    EXPECT_FLOAT_EQ(bar->value, 0.4f);
}

TEST(TweenControlTest, LogsAndRestartsTheAnimationOnEveryEnable) {
    eng::HeadlessRuntime rt;
    eng::LogCapture log;
    auto* go = eng::GameObject::Create("Banner");
    go->SetActivation(false);
    auto* group = go->AttachComponent<eng::ui::ElementGroup>();
    auto* anim = go->AttachComponent<eng::ui::TweenAnimation>();
    // With autoPlay off, PlayCount shows just the plays that the control starts.
    anim->autoPlay = false;
    anim->from = eng::Vector4(0.0f);
    anim->to = eng::Vector4(1.0f);
    anim->duration = 0.5f;
    auto* control = go->AttachComponent<TweenControl>();
    go->SetActivation(true);
    // The test never sets this reference; the control has found the animation on its own object.
    EXPECT_EQ(control->tweenAnimation.Get(), anim);
    EXPECT_EQ(anim->PlayCount(), 1);
    rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    go->SetActivation(false);
    go->SetActivation(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);  // from the beginning
    EXPECT_EQ(anim->PlayCount(), 2);
    EXPECT_EQ(log.Count(eng::LogLevel::Info), 2u);
    control->playOnEnable = false;
    go->SetActivation(false);
    go->SetActivation(true);
    EXPECT_EQ(anim->PlayCount(), 2);
    // Enabling is logged even when playOnEnable is off: three enables give three messages but only
    // two plays.
    EXPECT_EQ(log.Count(eng::LogLevel::Info), 3u);
}

// ---- scroll operations ----

struct ScrollScene {
    eng::ui::ScrollView* scroll = nullptr;
    eng::ui::RectTransform* view = nullptr;
    eng::ui::RectTransform* content = nullptr;
};

// Places a rect by its lower left corner. Anchors and pivot are all zero, so x and y are measured
// from the parent's lower left corner, and with both anchors on one point the size over the
// anchors is the size itself.
eng::ui::RectTransform* Rect(const std::string& name, eng::Transform* parent, float x, float y, float w, float h) {
    auto* go = eng::GameObject::Create(name, parent);
    auto* rt = eng::ui::AddRectTransform(go);
    rt->anchorMin = rt->anchorMax = eng::Vector2(0.0f);
    rt->pivot = eng::Vector2(0.0f);
    rt->anchorOffset = {x, y};
    rt->sizeOverAnchors = {w, h};
    return rt;
}

ScrollScene MakeScroll(float contentHeight, bool withViewport) {
    ScrollScene s;
    auto* canvasGo = eng::GameObject::Create("Canvas");
    eng::ui::AddRectTransform(canvasGo);
    auto* canvas = canvasGo->AttachComponent<eng::ui::Canvas>();
    canvas->designSize = canvas->screenSizeOverride = {1920, 1080};
    canvas->Refresh();
    auto* root = Rect("Scroll", canvasGo->transform(), 100, 100, 300, 400);
    s.scroll = root->gameObject->AttachComponent<eng::ui::ScrollView>();
    s.view = withViewport ? Rect("Viewport", root, 0, 0, 300, 400) : root;
    if (withViewport) s.scroll->viewport = s.view;
    s.content = Rect("Content", s.view, 0, 400 - contentHeight, 300, contentHeight);  // top aligned
    s.scroll->content = s.content;
    return s;
}

TEST(UIUtilityTest, TransformBoundsToGivesTheBoxInTheTargetSpace) {
    eng::HeadlessRuntime rt;
    ScrollScene s = MakeScroll(1000, true);
    auto* row = Rect("Row", s.content, 0, 700, 300, 100);
    // The row starts at 700 in a content that sits at -600, so in the view it spans 100 to 200. A
    // null source gives an empty box at the origin.
    const eng::ui::Bounds b = UIUtility::TransformBoundsTo(row, s.view);
    EXPECT_EQ(b.min, eng::Vector3(0, 100, 0));
    EXPECT_EQ(b.max, eng::Vector3(300, 200, 0));
    const eng::ui::Bounds none = UIUtility::TransformBoundsTo(nullptr, s.view);
    EXPECT_EQ(none.min, eng::Vector3(0.0f));
    EXPECT_EQ(none.max, eng::Vector3(0.0f));
}

TEST(UIUtilityTest, NormalizeScrollDistanceDividesByTheHiddenLength) {
    eng::HeadlessRuntime rt;
    for (bool withViewport : {true, false}) {
        ScrollScene s = MakeScroll(1000, withViewport);
        // The hidden length is content minus view, 1000 - 400 = 600 vertically, so a distance of
        // 300 gives 0.5. Axis 0 is horizontal, 1 vertical and 2 depth.
        EXPECT_FLOAT_EQ(UIUtility::NormalizeScrollDistance(s.scroll, 1, 300), 0.5f);
        EXPECT_FLOAT_EQ(UIUtility::NormalizeScrollDistance(s.scroll, 2, 5), 0.0f);  // flat content: 0 deep
    }
    ScrollScene wide = MakeScroll(1000, true);
    wide.content->sizeOverAnchors.x = 500;
    // Horizontally 500 - 300 leaves 200 hidden, and 50 / 200 = 0.25.
    EXPECT_FLOAT_EQ(UIUtility::NormalizeScrollDistance(wide.scroll, 0, 50), 0.25f);
    EXPECT_FLOAT_EQ(UIUtility::NormalizeScrollDistance(nullptr, 1, 50), 0.0f);
}

TEST(UIUtilityTest, NormalizeScrollDistanceWithContentAsLargeAsTheViewIsZero) {
    eng::HeadlessRuntime rt;
    ScrollScene s = MakeScroll(400, true);
    // Content and view are both 400 high, so the hidden length is 0 and a plain division by it
    // would give infinity. The result has to be exactly 0 instead, and centring a row must not
    // move the content.
    const float d = UIUtility::NormalizeScrollDistance(s.scroll, 1, 120);
    EXPECT_EQ(d, 0.0f);
    EXPECT_FALSE(std::isnan(d));
    EXPECT_EQ(UIUtility::NormalizeScrollDistance(s.scroll, 0, 120), 0.0f);
    auto* row = Rect("Row", s.content, 0, 0, 300, 50);
    const eng::Vector2 before = s.content->anchorOffset;
    UIUtility::ScrollToCeneter(s.scroll, row);  // nothing to scroll: stays put
    EXPECT_EQ(s.content->anchorOffset, before);
}

TEST(UIUtilityTest, ScrollToCenterBringsTheRowToTheMiddleWithinLimits) {
    eng::HeadlessRuntime rt;
    ScrollScene s = MakeScroll(1000, true);
    EXPECT_FLOAT_EQ(s.scroll->verticalScrollFraction(), 1.0f);
    auto* middle = Rect("Middle", s.content, 0, 450, 300, 100);  // content centre
    // The row's centre is at 500 in the content and the middle of the view at 200, so the content
    // moves from -600 to -300. That is half of the hidden 600, hence the fraction 0.5.
    UIUtility::ScrollToCeneter(s.scroll, middle);
    EXPECT_NEAR(s.scroll->verticalScrollFraction(), 0.5f, 1e-5f);
    EXPECT_NEAR(UIUtility::TransformBoundsTo(middle, s.view).center().y, 200.0f, 1e-3f);
    auto* top = Rect("Top", s.content, 0, 950, 300, 50);
    // The row's centre is at 975, so centring it would put the content at 200 - 975 = -775, past
    // the limit of -600, and it stops at the top. The bottom row, centred at 25, would need +175
    // and stops at 0.
    UIUtility::ScrollToCeneter(s.scroll, top);
    EXPECT_FLOAT_EQ(s.scroll->verticalScrollFraction(), 1.0f);  // clamped
    auto* bottom = Rect("Bottom", s.content, 0, 0, 300, 50);
    UIUtility::ScrollToCeneter(s.scroll, bottom);
    EXPECT_NEAR(s.scroll->verticalScrollFraction(), 0.0f, 1e-6f);
}

// ---- item list ----

struct FakeItem : ElementItem {
    std::string id, name, picture;
    int cash = 0;
    // Members are initialised in the order they are declared, so id is already set when picture is
    // built from it. Moving picture above id would read a string that does not exist yet. For
    // rim-a the picture is pic-rim-a.
    FakeItem(std::string i, std::string n, int c) : id(std::move(i)), name(std::move(n)), picture("pic-" + id), cash(c) {}
    std::string ElementNameId() const override { return id; }
    std::string ElementDisplayName() const override { return name; }
    std::string ElementPicture() const override { return picture; }
    int ElementCashPrice() const override { return cash; }
};

// ItemElement gets its references here, while CartItemElement gets none, although later tests read
// its displayName and prices. It has to find those texts in the row itself, so take care when
// changing the child names or the Text objects below the prices.
eng::GameObject* MakeRowTemplate() {
    auto* row = eng::GameObject::Create("RowTemplate");
    row->SetActivation(false);
    eng::ui::AddRectTransform(row);
    row->AttachComponent<eng::ui::Image>();
    row->AttachComponent<eng::ui::Button>();
    auto* e = row->AttachComponent<ItemElement>();
    e->elementName = eng::GameObject::Create("Name", row->transform())->AttachComponent<eng::ui::Text>();
    e->elementImage = eng::GameObject::Create("Picture", row->transform())->AttachComponent<eng::ui::Image>();
    e->lockPanel = eng::GameObject::Create("Lock", row->transform());
    e->selectCorner = eng::GameObject::Create("Corner", row->transform());
    e->scaleSelected = eng::Vector3(1.1f);
    auto* label = eng::GameObject::Create("label", row->transform());
    label->AttachComponent<eng::ui::Text>();
    auto* p1 = eng::GameObject::Create("price-1", row->transform());
    eng::GameObject::Create("Text", p1->transform())->AttachComponent<eng::ui::Text>();
    auto* p2 = eng::GameObject::Create("price-2", row->transform());
    eng::GameObject::Create("Text", p2->transform())->AttachComponent<eng::ui::Text>();
    row->AttachComponent<CartItemElement>();
    return row;
}

struct ListScene {
    ElementListManager* list = nullptr;
    eng::GameObject* templ = nullptr;
    std::vector<std::string> clicks;
};

ListScene MakeList() {
    ListScene s;
    auto* go = eng::GameObject::Create("List");
    eng::ui::AddRectTransform(go);
    s.list = go->AttachComponent<ElementListManager>();
    s.list->contentPanel = eng::ui::AddRectTransform(eng::GameObject::Create("Content", go->transform()));
    s.templ = MakeRowTemplate();
    // Switches the template on and off once and leaves it inactive. Rows made from it start
    // inactive too, so a test that needs an active row has to activate it.
    s.templ->SetActivation(true);
    s.templ->SetActivation(false);
    return s;
}

TEST(ElementListManagerTest, RowsShowTheirItemAndTheFirstSelectedBecomesCurrent) {
    eng::HeadlessRuntime rt;
    ListScene s = MakeList();
    s.list->Initialize("rims");
    EXPECT_EQ(s.list->gameObject->name, "ElementList-rims");
    auto a = std::make_shared<FakeItem>("rim-a", "Rim A", 1200);
    auto b = std::make_shared<FakeItem>("rim-b", "Rim B", 900);
    ItemElement* ra = s.list->AddElement(s.templ, a, true, false);
    // The third argument tells whether the item is unlocked and the fourth whether it is selected.
    // This row is locked yet selected, and as the first selected one it becomes current; the next
    // row is added as selected too but does not take its place.
    ItemElement* rb = s.list->AddElement(s.templ, b, false, true);
    ItemElement* rc = s.list->AddElement(s.templ, std::make_shared<FakeItem>("rim-c", "Rim C", 5), true, true);
    ASSERT_TRUE(ra && rb && rc);
    ra->gameObject->SetActivation(true);
    EXPECT_EQ(ra->transform()->parent(), s.list->contentPanel.Get());
    EXPECT_EQ(ra->elementName->text, "Rim A");
    EXPECT_EQ(ra->elementImage->sprite, "pic-rim-a");
    EXPECT_FALSE(ra->lockPanel->LocallyActive());
    EXPECT_TRUE(rb->lockPanel->LocallyActive());
    EXPECT_TRUE(rb->selectCorner->LocallyActive());
    EXPECT_EQ(rb->transform()->localScale(), eng::Vector3(1.1f));
    EXPECT_EQ(s.list->currentElement.Get(), rb);
    EXPECT_EQ(s.list->GetItemElement("rim-a"), ra);
    EXPECT_EQ(s.list->GetItemElement(b.get()), rb);
    EXPECT_EQ(s.list->GetItemElement("none"), nullptr);
    EXPECT_EQ(s.list->GetItemElements().size(), 3u);
}

TEST(ElementListManagerTest, RowClickReportsFormerAndNewAndLockedRowsIgnoreClicks) {
    eng::HeadlessRuntime rt;
    ListScene s = MakeList();
    ItemElement* ra = s.list->AddElement(s.templ, std::make_shared<FakeItem>("a", "A", 1), true, true);
    ItemElement* rb = s.list->AddElement(s.templ, std::make_shared<FakeItem>("b", "B", 1), true, false);
    ra->gameObject->SetActivation(true);  // copies of an inactive template
    rb->gameObject->SetActivation(true);
    std::vector<std::string> log;
    s.list->onElementClick.Subscribe([&](ItemElement* e) { log.push_back("click " + e->item->ElementNameId()); });
    s.list->onElementClickTwo.Subscribe([&](ItemElement* e, ItemElement* former, bool byUser) {
        log.push_back("two " + e->item->ElementNameId() + " " + (former ? former->item->ElementNameId() : "-") +
                      (byUser ? " user" : ""));
    });
    // The simple event comes before the one with two rows. The latter carries the clicked row, the
    // row that was current until then (a, added as selected) and a flag that is true for this
    // press.
    rb->itemButton->Press();
    EXPECT_EQ(log, (std::vector<std::string>{"click b", "two b a user"}));
    EXPECT_FALSE(ra->isSelected);
    EXPECT_TRUE(rb->isSelected);
    EXPECT_EQ(s.list->currentElement.Get(), rb);
    ra->isLocked = true;
    // A locked row drops the click before anything changes, so nothing is logged and b stays
    // current. SelectWithoutNotify ignores the lock and moves the selection to a without raising
    // an event.
    ra->OnClick();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(s.list->currentElement.Get(), rb);
    s.list->SelectWithoutNotify(ra);
    EXPECT_TRUE(ra->isSelected);
    EXPECT_FALSE(rb->isSelected);
    EXPECT_EQ(log.size(), 2u);
    s.list->UnselectAll();
    EXPECT_FALSE(ra->isSelected);
    EXPECT_EQ(s.list->currentElement.Get(), nullptr);
    s.list->ClearList();
    rt.Step();
    EXPECT_TRUE(s.list->GetItemElements().empty());
    EXPECT_EQ(s.list->GetItemElement("a"), nullptr);
}

TEST(CartItemElementTest, ShowsNameAndCashPriceFromTheRow) {
    eng::HeadlessRuntime rt;
    ListScene s = MakeList();
    ItemElement* row = s.list->AddElement(s.templ, std::make_shared<FakeItem>("t", "Mud Tires", 12500), true, false);
    // The row is never activated here, so Initialize has to fill the texts of an inactive row. The
    // price is a dollar sign and the plain number without separators, and price_2 stays empty for
    // this item, which supplies only a cash price.
    auto* cart = row->FindComponent<CartItemElement>();
    cart->Initialize(row);
    EXPECT_EQ(cart->displayName->text, "Mud Tires");
    EXPECT_EQ(cart->price_1->text, "$12500");
    EXPECT_EQ(cart->price_2->text, "");
}

// The line's remove button is bound in the scene and does nothing: the row stays, in the list and on
// screen, past the end of the frame (where a destroy would take effect).
TEST(CartItemElementTest, TheRemoveButtonLeavesTheLineAndItsRow) {
    eng::HeadlessRuntime rt;
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();
    ListScene s = MakeList();
    ItemElement* row = s.list->AddElement(s.templ, std::make_shared<FakeItem>("t", "Mud Tires", 12500), true, true);
    row->gameObject->SetActivation(true);
    auto* cart = row->FindComponent<CartItemElement>();
    cart->Initialize(row);
    auto* button = eng::GameObject::Create("Remove", row->transform())->AttachComponent<eng::ui::Button>();
    eng::PersistentCall call;
    call.target = row->gameObject;
    call.componentType = "CartItemElement";
    call.method = "OnClickRemove";
    button->onClick.persistentCalls.push_back(call);
    // A handle gives null once its object is destroyed, while the plain pointer row would dangle.
    // The assertion on the handle therefore comes before row is used again.
    eng::Handle<ItemElement> kept = row;
    eng::LogCapture log;
    button->Press();
    rt.Step();
    rt.Step();
    ASSERT_NE(kept.Get(), nullptr) << "the row was destroyed";
    EXPECT_TRUE(row->gameObject->ActiveInScene());
    EXPECT_EQ(s.list->GetItemElements(), std::vector<ItemElement*>{row});
    EXPECT_EQ(s.list->currentElement.Get(), row);
    EXPECT_TRUE(row->isSelected);
    EXPECT_EQ(cart->displayName->text, "Mud Tires");
    EXPECT_EQ(cart->price_1->text, "$12500");
    // Without this check the test would also pass if the method could not be resolved and the
    // press called nothing at all.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u) << "the bound call was found";
}

// Bound calls refer to types and methods by text, so the compiler does not notice a missing or
// renamed registration; it would show only at run time. The names here have to follow any change
// to the registered ones.
TEST(FrameUiTypesTest, ComponentsAndBoundMethodsAreRegistered) {
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();
    for (const char* t : {"UIViewsManager", "UIMenuView", "UIPopupsManager", "UIPopupView", "UIPanel", "TabBase",
                          "TabsManager", "CustomSlider", "UISwitchControl", "ToggleCustom", "ToggleBackgroundColor",
                          "UIScrollReset", "TweenControl", "ElementListManager", "ItemElement", "CartItemElement"})
        EXPECT_NE(eng::TypeRegistry::Find(t), nullptr) << t;
    EXPECT_NE(eng::TypeRegistry::Find("UIViewsManager")->FindMethod("ShowMenuView"), nullptr);
    EXPECT_NE(eng::TypeRegistry::Find("UIPopupsManager")->FindMethod("ShowPopup"), nullptr);
    // Bound on a custom slider, the toolkit slider's methods are found through its base.
    EXPECT_NE(eng::TypeRegistry::Find("CustomSlider")->FindMethod("OnClickIncrease"), nullptr);
    EXPECT_NE(eng::TypeRegistry::Find("TabBase")->FindMethod("TabClick"), nullptr);
}

}  // namespace
}  // namespace offroad
