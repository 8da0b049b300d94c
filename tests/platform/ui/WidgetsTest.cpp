/*
 * Drives the toolkit's widgets through their setters and pointer handlers, with no window and no
 * drawing. A widget test starts a runtime, builds a canvas, attaches the widget and subscribes a
 * lambda that records events in a local variable. It then checks the stored value, the linked
 * elements and the exact list of events, which is how a real change is told apart from a repeated
 * or quiet one. The tween tests also advance the runtime's clock, and the last test only queries
 * the type registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

TEST(SliderTest, ClampsAndNotifiesOnlyOnChange) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* s = MakeRect("S", canvas->transform(), 0, 0, 100, 10)->gameObject->AttachComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 50;
    std::vector<float> seen;
    s->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    struct Step {
        float set;
        float stored;
    };
    // Values are clamped before they are compared with the current one. 70 is stored as 50 and
    // notifies; 80 also becomes 50, so nothing changes and no event fires. Six calls therefore
    // give four events.
    const Step steps[] = {{10, 10}, {10, 10}, {70, 50}, {80, 50}, {-3, 0}, {12.5f, 12.5f}};
    for (const auto& st : steps) {
        s->SetValue(st.set);
        EXPECT_FLOAT_EQ(s->value, st.stored);
    }
    EXPECT_EQ(seen, (std::vector<float>{10, 50, 0, 12.5f}));
    s->SetValueQuietly(20);
    EXPECT_FLOAT_EQ(s->value, 20);
    EXPECT_EQ(seen.size(), 4u);
    s->wholeNumbers = true;
    s->SetValue(13.5f);
    EXPECT_FLOAT_EQ(s->value, 14);  // halves to even
}

TEST(SliderTest, FillAndHandleFollowTheValue) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* root = MakeRect("S", canvas->transform(), 0, 0, 100, 10);
    auto* s = root->gameObject->AttachComponent<Slider>();
    auto* fill = MakeRect("Fill", root, 0, 0, 0, 0);
    auto* handle = MakeRect("Handle", root, 0, 0, 0, 0);
    s->fillRect = fill;
    s->handleRect = handle;
    s->maxValue = 4;
    s->SetValue(1);
    // With a maximum of 4 the value 1 lies a quarter of the way along. The fill follows with its
    // right anchor, the handle with its left one.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.25f);
}

TEST(ToggleTest, ClickFlipsValueAndCheckmark) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* root = MakeRect("T", canvas->transform(), 0, 0, 50, 50);
    auto* t = root->gameObject->AttachComponent<Toggle>();
    auto* check = MakeRect("Check", root, 0, 0, 50, 50)->gameObject->AttachComponent<Image>();
    t->graphic = check;
    std::vector<bool> seen;
    t->onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });
    rt.Step();
    // A new toggle starts on, so the first tap turns it off and hides the checkmark.
    t->OnPointerTap({});
    EXPECT_FALSE(t->isOn);
    EXPECT_FALSE(check->IsEnabled());
    // Already off, so this must not add an event. The quiet call after it brings the checkmark
    // back, also without an event, which leaves one entry in the list.
    t->SetIsOn(false);
    t->SetOnQuietly(true);
    EXPECT_TRUE(check->IsEnabled());
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST(DropdownTest, ValueClampsCaptionFollowsAndNotifiesOnChange) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* root = MakeRect("D", canvas->transform(), 0, 0, 50, 50);
    auto* d = root->gameObject->AttachComponent<Dropdown>();
    auto* caption = MakeRect("Label", root, 0, 0, 50, 50)->gameObject->AttachComponent<Text>();
    d->captionText = caption;
    d->AddOptions({"Low", "Medium", "High"});
    std::vector<int> seen;
    d->onValueChanged.Subscribe([&](int v) { seen.push_back(v); });
    d->SetValue(2);
    // Three options allow indices 0 to 2, so 9 is clamped to 2. That is already the value, and no
    // second event fires.
    d->SetValue(9);
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(caption->text, "High");
    d->SetValueQuietly(0);
    EXPECT_EQ(caption->text, "Low");
    d->OnPointerTap({});
    EXPECT_TRUE(d->IsExpanded());
    // Choosing an entry sets the value, notifies and closes the list in one call. The quiet change
    // to 0 before it is absent from the events.
    d->Choose(1);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

TEST(InputFieldTest, LimitCountsUtf16AndEventsFire) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* f = MakeRect("F", canvas->transform(), 0, 0, 50, 50)->gameObject->AttachComponent<InputField>();
    f->characterLimit = 4;
    std::vector<std::string> changed, ended;
    f->onValueChanged.Subscribe([&](std::string v) { changed.push_back(v); });
    f->onEndEdit.Subscribe([&](std::string v) { ended.push_back(v); });
    // The two letters and the emoji use up the limit of 4 units, so "cd" is dropped. The literal
    // is split because c and d are hex digits and would otherwise be read as part of the last
    // escape.
    f->SetText("ab\xF0\x9F\x9A\x9A" "cd");  // a truck emoji takes two units
    EXPECT_EQ(f->text, "ab\xF0\x9F\x9A\x9A");
    f->SetTextQuietly("xy");
    f->OnPointerTap({});
    EXPECT_TRUE(f->isFocused());
    f->AppendText("\xC3\xA9");
    // Removes the whole two-byte character just appended, leaving "xy" and not a stray byte.
    f->Backspace();
    // Losing focus is what fires onEndEdit, once and with the final text.
    f->UnfocusField();
    EXPECT_EQ(changed, (std::vector<std::string>{"ab\xF0\x9F\x9A\x9A", "xy\xC3\xA9", "xy"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"xy"}));
    // A limit of 0 means no limit.
    EXPECT_EQ(InputField::Truncate("abc", 0), "abc");
    // The emoji would need units 2 and 3, so it is left out whole instead of being cut in half.
    EXPECT_EQ(InputField::Truncate("a\xF0\x9F\x9A\x9A", 2), "a");
}

TEST(ScrollbarTest, StepsSnapAndNotifyOnChange) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* sb = MakeRect("Sb", canvas->transform(), 0, 0, 50, 50)->gameObject->AttachComponent<Scrollbar>();
    // Five steps give the positions 0, 0.25, 0.5, 0.75 and 1. Both 0.3 and 0.26 snap to 0.25, so
    // the second is no change, and 2.0 is clamped to 1.
    sb->numberOfSteps = 5;
    std::vector<float> seen;
    sb->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    sb->SetValue(0.3f);
    sb->SetValue(0.26f);
    sb->SetValue(2.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
}

TEST(TweenAnimationTest, PlaysOnStartAndRestartsFromTheBeginning) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* root = MakeRect("Fx", canvas->transform(), 0, 0, 50, 50);
    auto* group = root->gameObject->AttachComponent<ElementGroup>();
    auto* anim = root->gameObject->AttachComponent<TweenAnimation>();
    anim->property = TweenProperty::Alpha;
    anim->from = Vector4(0.0f);
    anim->to = Vector4(1.0f);
    anim->duration = 0.5f;
    anim->ease = Ease::Linear;
    int completed = 0;
    anim->whenDone.Subscribe([&] { ++completed; });
    // The first step starts the animation and applies the from value.
    rt.Step();
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Longer than the 0.5 second duration, so the run ends on the to value exactly and reports
    // completion once.
    rt.RunFor(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(completed, 1);
    anim->Restart();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Half the duration, so alpha should be near 0.5. The wide bounds leave room for how the time
    // is divided into steps.
    rt.RunFor(0.25);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    anim->Restart();  // mid-way: back to the start, one completion only
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    rt.RunFor(0.6);
    EXPECT_EQ(completed, 2);
    // Counts starts, not completions: the automatic one and two restarts, including the run that
    // was cut short.
    EXPECT_EQ(anim->PlayCount(), 3);
}

TEST(TweenAnimationTest, DestroyedTargetStopsSilently) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* root = MakeRect("Fx", canvas->transform(), 0, 0, 50, 50);
    auto* anim = root->gameObject->AttachComponent<TweenAnimation>();
    anim->property = TweenProperty::AnchoredPosition;
    anim->to = Vector4(100, 0, 0, 0);
    int completed = 0;
    anim->whenDone.Subscribe([&] { ++completed; });
    rt.Step();
    // Destroys the animation's own object, and with it the rectangle being moved, while the tween
    // is under way. Time then runs on to show that no completion is reported.
    Destroy(root->gameObject);
    rt.RunFor(1.5);
    EXPECT_EQ(completed, 0);
}

TEST(UiTypesTest, WidgetsAndTheirBindableMethodsAreRegistered) {
    RegisterUiTypes();
    const char* types[] = {"RectTransform", "Canvas", "ElementGroup", "Image", "Text", "Button", "Toggle",
                           "Slider", "Dropdown", "InputField", "Scrollbar", "ScrollView",
                           "RowLayout", "ColumnLayout", "GridLayout", "TweenAnimation"};
    for (const char* t : types) EXPECT_NE(TypeRegistry::Find(t), nullptr) << t;
    // Methods are looked up by their name as a string, so renaming one without updating its
    // registration fails here.
    EXPECT_NE(TypeRegistry::Find("Slider")->FindMethod("SetValue"), nullptr);
    EXPECT_NE(TypeRegistry::Find("TweenAnimation")->FindMethod("Restart"), nullptr);
}

}  // namespace
}  // namespace eng::ui
