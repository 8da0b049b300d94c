/*
 * Reads interface screens from JSON text, places them in a headless scene and checks that the
 * resulting components hold the document's values and act on them. Place does the reading and
 * placing, At fetches a component by object path, and a step of the runtime then lets widgets
 * start and layouts run before anything is measured. Further tests tap through calls bound in the
 * document, feed it wrong field types, write fields back to JSON and compare each type's field
 * tables with a fixed list. A HeadlessRuntime has to be alive first, since placing needs its
 * active scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentFields.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiTypes.h"

namespace eng::ui {
namespace {

// Joins the reader's messages one to a line, so that a failed assertion shows why a document was
// refused.
std::string Errors(const DocumentResult& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    return all;
}

// A settings screen at half the authored resolution: canvas scale 0.5, so screen rectangles are
// half the canvas ones. The panel is inset 20 canvas units on every side.
const char* settingsScreen = R"({"name": "Settings", "objects": [
 {"name": "Canvas", "components": [
   {"type": "RectTransform"},
   {"type": "Canvas", "fields": {"designSize": {"x": 1920, "y": 1080}, "widthHeightBlend": 0,
                                 "sortingOrder": 3, "screenSizeOverride": {"x": 960, "y": 540}}}],
  "children": [
   {"name": "Panel", "components": [
     {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                          "sizeOverAnchors": {"x": -40, "y": -40}}},
     {"type": "ElementGroup", "fields": {"alpha": 0.5, "interactable": true, "blocksPointer": true}},
     {"type": "Image", "fields": {"sprite": "panel-bg", "color": {"r": 0.1, "g": 0.2, "b": 0.3, "a": 1},
                                  "type": 1, "fillAmount": 0.75, "preserveAspect": true, "takesPointer": false}}],
    "children": [
     {"name": "Title", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1},
                                            "pivot": {"x": 0.5, "y": 1}, "sizeOverAnchors": {"x": 0, "y": 100}}},
       {"type": "Text", "fields": {"text": "<b>Sound</b> <color=#FF0000>off</color>", "fontSize": 48,
                                   "alignment": 4, "spriteAsset": "icons"}}]},
     {"name": "Apply", "components": [
       {"type": "RectTransform", "fields": {"anchorOffset": {"x": 0, "y": -200}, "sizeOverAnchors": {"x": 300, "y": 80}}},
       {"type": "Image"},
       {"type": "Button", "fields": {"onClick": [
          {"target": "Canvas/Panel/Volume", "component": "Slider", "method": "SetValue", "arg": 7.5}]}}]},
     {"name": "Volume", "components": [
       {"type": "RectTransform", "fields": {"anchorOffset": {"x": 0, "y": 100}, "sizeOverAnchors": {"x": 400, "y": 40}}},
       {"type": "Image"},
       {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 25, "direction": 0,
                                     "fillRect": {"ref": "Canvas/Panel/Volume/Fill"},
                                     "handleRect": {"ref": "Canvas/Panel/Volume/Handle"},
                                     "tintTarget": {"ref": "Canvas/Panel/Volume/Handle"}}}],
      "children": [
       {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}
]})";

// canvas stays null when the document was refused or has no root called Canvas. After placing,
// document.roots still lists the objects made, which the write-back test uses to reach them.
struct Screen {
    DocumentResult document;
    GameObject* canvas = nullptr;
};

// Types are registered before reading, because the reader has to know a component's name to make
// it. The step that starts widgets and lays out is left to the caller, so a test can also look at
// the values as they were just placed.
Screen Place(const char* text) {
    RegisterUiTypes();
    Screen s;
    s.document = Documents::ReadScene("Scenes/Settings.json", text, "");
    // A refused document places nothing. The errors travel back in s.document, which callers
    // assert on before they touch the scene.
    if (!s.document) return s;
    Documents::PlaceRoots(s.document, *SceneManager::GetActiveScene());
    s.canvas = GameObject::Find("Canvas");
    return s;
}

// Looks an object up by its full path from the root, such as Canvas/Panel/Volume, and returns its
// T. The result is null both when the path leads nowhere and when the object has no such
// component.
template <class T>
T* At(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->FindComponent<T>() : nullptr;
}

// Compares with a small tolerance, as the values have been through scaling and anchor arithmetic.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

TEST(UiDocumentTest, ScreenPlacesWithItsFieldsAndLaysOut) {
    HeadlessRuntime rt;
    Screen s = Place(settingsScreen);
    ASSERT_TRUE(s.document) << Errors(s.document);
    ASSERT_NE(s.canvas, nullptr);
    // One frame is enough for Start to run and the layout to settle. The checks below on the
    // clamped slider and the world rectangles depend on it.
    rt.Step();

    auto* canvas = s.canvas->FindComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    // 960 / 1920 and 540 / 1080 are both 0.5, so the blend between width and height makes no
    // difference here.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);

    auto* panel = dynamic_cast<RectTransform*>(GameObject::Find("Canvas/Panel")->transform());
    ASSERT_NE(panel, nullptr) << "the document's RectTransform replaced the plain transform";
    // The panel stretches over the canvas less 40 on each axis: 1880 x 1040 canvas units, halved
    // to 940 x 520, with the inset of 20 becoming 10.
    ExpectRect(panel->WorldRect(), {10, 10, 940, 520});
    auto* title = dynamic_cast<RectTransform*>(GameObject::Find("Canvas/Panel/Title")->transform());
    // Anchored along the panel's top edge at 10 + 520 = 530, with its pivot on its own top. It is
    // 100 units high, 50 on screen, so its bottom is at 480.
    ExpectRect(title->WorldRect(), {10, 480, 940, 50});
    auto* apply = dynamic_cast<RectTransform*>(GameObject::Find("Canvas/Panel/Apply")->transform());
    // The document leaves the anchors at their initial values, which centre the button. The
    // panel's centre is (480, 270); the offset of -200 becomes -100, giving a centre of (480,
    // 170), and a 150 x 40 rectangle around that starts at (405, 150).
    ExpectRect(apply->WorldRect(), {405, 150, 150, 40});

    auto* group = At<ElementGroup>("Canvas/Panel");
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    auto* background = At<Image>("Canvas/Panel");
    EXPECT_EQ(background->sprite, "panel-bg");
    // Enumerations are written as numbers in the document; the 1 there arrives as Sliced, just as
    // the title's alignment 4 arrives as Center.
    EXPECT_EQ(background->type, Image::Type::Sliced);
    EXPECT_FLOAT_EQ(background->fillAmount, 0.75f);
    EXPECT_TRUE(background->preserveAspect);
    EXPECT_FALSE(background->takesPointer) << "a base field set on the derived type";
    // The image's own alpha is 1, so the 0.5 comes wholly from the ElementGroup on the same
    // object.
    EXPECT_FLOAT_EQ(background->DrawColor().a, 0.5f);

    auto* label = At<Text>("Canvas/Panel/Title");
    EXPECT_EQ(label->alignment, TextAlignment::Center);
    EXPECT_FLOAT_EQ(label->fontSize, 48.0f);
    EXPECT_EQ(label->spriteAsset, "icons");
    EXPECT_FALSE(label->takesPointer) << "a label's own initial value stays when the document does not set it";
    const auto spans = label->Spans();
    // The blank between the two tags is a span of its own, so the runs are the bold word, the
    // blank and the red word, and "off" is at index 2.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].text, "Sound");
    EXPECT_TRUE(spans[0].bold);
    EXPECT_EQ(spans[2].text, "off");
    ASSERT_TRUE(spans[2].color.has_value());
    EXPECT_EQ(*spans[2].color, Color(1, 0, 0, 1));

    // Start clamped the document's value into the document's range and placed the fill.
    auto* slider = At<Slider>("Canvas/Panel/Volume");
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    EXPECT_EQ(slider->fillRect.Get(), GameObject::Find("Canvas/Panel/Volume/Fill")->transform());
    // The document's 25 is cut to the maximum of 10, and 10 out of 0 to 10 fills the whole width.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
    EXPECT_EQ(slider->tintTarget.Get(), At<Image>("Canvas/Panel/Volume/Handle"))
        << "Awake keeps a target graphic the document set";
    EXPECT_EQ(At<Button>("Canvas/Panel/Apply")->tintTarget.Get(), At<Image>("Canvas/Panel/Apply"))
        << "and finds one when it did not";
}

// Follows one tap from end to end: the button's click runs the call listed in the document,
// SetValue(7.5) moves the slider, and the slider tells its listeners and moves its fill to 7.5 /
// 10 = 0.75. The listener is added after the first step, so clamping the start value is not among
// the values seen.
TEST(UiDocumentTest, TapRunsTheBoundCall) {
    HeadlessRuntime rt;
    Screen s = Place(settingsScreen);
    ASSERT_TRUE(s.document) << Errors(s.document);
    rt.Step();
    auto* slider = At<Slider>("Canvas/Panel/Volume");
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    EXPECT_TRUE(TapElementAtPath("Canvas/Panel/Apply"));
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    EXPECT_EQ(seen, std::vector<float>{7.5f});
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f);
}

// One override of the settings screen and its outcome. The two flags are separate because an
// element can take a tap without acting on it.
struct GateCase {
    const char* what;
    const char* path;  // the object whose component field is overridden
    const char* component;
    const char* field;
    // JSON text that is parsed before it is stored, so false becomes a boolean and [] an empty
    // list.
    const char* value;
    bool tapped;
    bool clicked;
};

class UiDocumentGates : public ::testing::TestWithParam<GateCase> {};

// Edits the parsed screen before it is placed, so the gate under test comes from the document and
// not from a write to a live component. The steps are to walk to the named object, override one
// field, place the result and tap Apply.
TEST_P(UiDocumentGates, FieldsFromTheDocumentGateTheTap) {
    HeadlessRuntime rt;
    const GateCase& c = GetParam();
    nlohmann::json doc = nlohmann::json::parse(settingsScreen);
    nlohmann::json* node = &doc["objects"];
    std::string rest = c.path;
    // Takes one name off the front of the path in each round: Canvas/Panel/Apply gives Canvas,
    // then Panel, then Apply, after which rest is empty and the loop ends.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        nlohmann::json* next = nullptr;
        // In the first round node is the list of root objects itself; from then on it is an object
        // whose children are searched. An object without children yields an empty search, and the
        // assertion below names the part that was not found.
        for (auto& child : node->is_array() ? *node : (*node)["children"])
            if (child["name"] == name) next = &child;
        ASSERT_NE(next, nullptr) << name;
        node = next;
    }
    bool set = false;
    for (auto& component : (*node)["components"])
        if (component["type"] == c.component) {
            // node points into doc, so this changes the document itself. A component written
            // without fields, or without this one, gains it here; an existing value is replaced.
            component["fields"][c.field] = nlohmann::json::parse(c.value);
            set = true;
        }
    // Without this check a misspelt component type would leave the screen as authored and the case
    // would test nothing.
    ASSERT_TRUE(set) << c.component;

    Screen s = Place(doc.dump().c_str());
    ASSERT_TRUE(s.document) << Errors(s.document);
    rt.Step();
    auto* slider = At<Slider>("Canvas/Panel/Volume");
    EXPECT_EQ(TapElementAtPath("Canvas/Panel/Apply"), c.tapped);
    // The slider starts at 10 after clamping, so it can read 7.5 only if the bound call ran. The
    // exact comparison is fine because 7.5 has an exact binary form.
    EXPECT_EQ(slider->value == 7.5f, c.clicked) << slider->value;
}

// The last argument turns each case's what into part of the test name, so those strings must be
// unique and use only letters, digits and underscores. Clearing either interactable flag keeps the
// tap but stops the click, while clearing blocksPointer loses the tap as well.
INSTANTIATE_TEST_SUITE_P(
    EachGate, UiDocumentGates,
    ::testing::Values(GateCase{"as_authored", "Canvas/Panel/Apply", "Button", "interactable", "true", true, true},
                      GateCase{"button_not_interactable", "Canvas/Panel/Apply", "Button", "interactable", "false", true, false},
                      GateCase{"group_not_interactable", "Canvas/Panel", "ElementGroup", "interactable", "false", true, false},
                      GateCase{"group_blocks_no_raycasts", "Canvas/Panel", "ElementGroup", "blocksPointer", "false", false, false},
                      GateCase{"no_bound_calls", "Canvas/Panel/Apply", "Button", "onClick", "[]", true, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.what); });

TEST(UiDocumentTest, WidgetsComputeTheirStartStateFromDocumentFields) {
    HeadlessRuntime rt;
    // References here often name objects that come later in the text, such as a widget's own
    // children, so they can be resolved only once those exist. The first step then lets each
    // widget work out its starting look from its fields.
    Screen s = Place(R"({"objects": [
     {"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"screenSizeOverride": {"x": 1920, "y": 1080}}}],
      "children": [
       {"name": "Sound", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Toggle", "fields": {"isOn": false, "graphic": {"ref": "Canvas/Sound/Check"},
             "onValueChanged": [{"target": "Canvas/Quality", "component": "Dropdown", "method": "Show"}]}}],
        "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
       {"name": "Quality", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Dropdown", "fields": {"options": [{"text": "Low"}, {"text": "High", "image": "hi"}], "value": 1,
             "captionText": {"ref": "Canvas/Quality/Caption"}}}],
        "children": [{"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
       {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "InputField", "fields": {"text": "Trucker", "characterLimit": 4,
             "textComponent": {"ref": "Canvas/Name/Text"}, "placeholder": {"ref": "Canvas/Name/Hint"}}}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                     {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
       {"name": "Scroll", "components": [{"type": "RectTransform"},
          {"type": "ScrollView", "fields": {"content": {"ref": "Canvas/Scroll/View/Content"},
             "viewport": {"ref": "Canvas/Scroll/View"}, "horizontal": false,
             "verticalScrollbar": {"ref": "Canvas/Scroll/Bar", "component": "Scrollbar"}}}],
        "children": [
          {"name": "View", "components": [{"type": "RectTransform"}], "children": [
            {"name": "Content", "components": [{"type": "RectTransform"}]}]},
          {"name": "Bar", "components": [{"type": "RectTransform"},
            {"type": "Scrollbar", "fields": {"value": 0.4, "size": 0.5, "numberOfSteps": 3, "direction": 2,
               "handleRect": {"ref": "Canvas/Scroll/Bar/Handle"}}}],
           "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}]}]}
    ]})");
    ASSERT_TRUE(s.document) << Errors(s.document);
    rt.Step();

    auto* toggle = At<Toggle>("Canvas/Sound");
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(At<Image>("Canvas/Sound/Check")->IsEnabled()) << "the check mark shows only while on";

    auto* dropdown = At<Dropdown>("Canvas/Quality");
    ASSERT_EQ(dropdown->options.size(), 2u);
    EXPECT_EQ(dropdown->options[1].image, "hi");
    // value is an index from 0, so 1 picks the second option and its text goes into the caption.
    EXPECT_EQ(At<Text>("Canvas/Quality/Caption")->text, "High");

    auto* field = At<InputField>("Canvas/Name");
    EXPECT_EQ(field->text, "Truc") << "cut to the document's limit on Start";
    EXPECT_EQ(At<Text>("Canvas/Name/Text")->text, "Truc");
    // The hint gives way because the field holds text. Only its component is switched off, as with
    // the check mark above.
    EXPECT_FALSE(At<Text>("Canvas/Name/Hint")->IsEnabled());

    auto* scroll = At<ScrollView>("Canvas/Scroll");
    EXPECT_FALSE(scroll->horizontal);
    // The document sets horizontal and leaves vertical out, so vertical keeps its initial value of
    // true.
    EXPECT_TRUE(scroll->vertical);
    EXPECT_NE(GameObject::Find("Canvas/Scroll/View")->FindComponent<RectClip>(), nullptr)
        << "Awake masked the viewport the document named";
    auto* bar = At<Scrollbar>("Canvas/Scroll/Bar");
    // This reference also names a component, so it leads to the Scrollbar and not merely to the
    // object called Bar.
    EXPECT_EQ(scroll->verticalScrollbar.Get(), bar);
    EXPECT_EQ(bar->direction, Scrollbar::Direction::BottomToTop);
    EXPECT_FLOAT_EQ(bar->size, 0.5f);

    // The toggle's bound call opens the dropdown.
    EXPECT_FALSE(dropdown->IsExpanded());
    // The dropdown being closed just before shows that starting with isOn false did not run the
    // bound call. Switching on raises onValueChanged, and the document ties that to Show, a call
    // that takes no argument.
    toggle->SetIsOn(true);
    EXPECT_TRUE(dropdown->IsExpanded());
}

TEST(UiDocumentTest, LayoutsPlaceChildrenFromDocumentSettings) {
    HeadlessRuntime rt;
    Screen s = Place(R"({"objects": [
     {"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"screenSizeOverride": {"x": 1920, "y": 1080}}}],
      "children": [
       {"name": "Column", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
             "pivot": {"x": 0, "y": 0}, "anchorOffset": {"x": 100, "y": 100}, "sizeOverAnchors": {"x": 300, "y": 500}}},
          {"type": "ColumnLayout", "fields": {"spacing": 10,
             "padding": {"left": 5, "right": 0, "top": 20, "bottom": 0}}}],
        "children": [
          {"name": "A", "components": [{"type": "RectTransform", "fields": {"sizeOverAnchors": {"x": 200, "y": 50}}}]},
          {"name": "B", "components": [{"type": "RectTransform", "fields": {"sizeOverAnchors": {"x": 100, "y": 30}}}]}]},
       {"name": "Grid", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
             "pivot": {"x": 0, "y": 0}, "anchorOffset": {"x": 1000, "y": 0}, "sizeOverAnchors": {"x": 10, "y": 10}}},
          {"type": "GridLayout", "fields": {"cellSize": {"x": 40, "y": 20}, "spacing": {"x": 4, "y": 6},
             "constraintCount": 2, "fitContent": true}}],
        "children": [
          {"name": "G0", "components": [{"type": "RectTransform"}]},
          {"name": "G1", "components": [{"type": "RectTransform"}]},
          {"name": "G2", "components": [{"type": "RectTransform"}]}]}]}
    ]})");
    ASSERT_TRUE(s.document) << Errors(s.document);
    rt.Step();
    // Expects the path to exist and to have a RectTransform; neither is checked.
    auto world = [](const std::string& path) {
        return dynamic_cast<RectTransform*>(GameObject::Find(path)->transform())->WorldRect();
    };
    // The column's top edge is at 600: A starts 20 below it, B 10 below A.
    ExpectRect(world("Canvas/Column/A"), {105, 530, 200, 50});
    // The padding of 5 puts both children at x 105. A's bottom is 600 - 20 - 50 = 530 and B's is
    // 530 - 10 - 30 = 490. The column moves its children but leaves them their own sizes.
    ExpectRect(world("Canvas/Column/B"), {105, 490, 100, 30});
    // Two columns of 40x20 cells: the grid fits 2 x 2 cells with their spacing.
    ExpectRect(world("Canvas/Grid"), {1000, 0, 84, 46});
    // Three cells in two columns need two rows, so fitContent replaces the authored 10 x 10 by 2 *
    // 40 + 4 = 84 wide and 2 * 20 + 6 = 46 high. Filling starts at the top left: G0 is at y 46 -
    // 20 = 26, G1 at x 1000 + 40 + 4 = 1044, and G2 wraps to the bottom row.
    ExpectRect(world("Canvas/Grid/G0"), {1000, 26, 40, 20});
    ExpectRect(world("Canvas/Grid/G1"), {1044, 26, 40, 20});
    ExpectRect(world("Canvas/Grid/G2"), {1000, 0, 40, 20});
}

TEST(UiDocumentTest, TweenAnimationPlaysFromDocumentSettings) {
    HeadlessRuntime rt;
    // The animation fades the badge's ElementGroup from 0.2 to 0.8, taking the numbers from the x
    // part of from and to. It waits 0.25 seconds, runs for 0.5 and then switches the badge's
    // toggle on through a bound call.
    Screen s = Place(R"({"objects": [
     {"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"screenSizeOverride": {"x": 1920, "y": 1080}}}],
      "children": [
       {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "ElementGroup"},
          {"type": "Toggle", "fields": {"isOn": false}}]},
       {"name": "Animator", "components": [
          {"type": "TweenAnimation", "fields": {"target": {"ref": "Canvas/Badge"}, "property": 3,
             "from": {"x": 0.2, "y": 0, "z": 0, "w": 0}, "to": {"x": 0.8, "y": 0, "z": 0, "w": 0},
             "duration": 0.5, "ease": 0, "delay": 0.25, "loops": 1, "loopType": 0, "autoPlay": true,
             "whenDone": [{"target": "Canvas/Badge", "component": "Toggle", "method": "SetIsOn", "arg": true}]}}]}]}
    ]})");
    ASSERT_TRUE(s.document) << Errors(s.document);
    auto* anim = At<TweenAnimation>("Canvas/Animator");
    // These are read before the first step, so they show what the document wrote and not something
    // the running animation has changed.
    EXPECT_EQ(anim->from, Vector4(0.2f, 0, 0, 0));
    EXPECT_EQ(anim->ease, Ease::Linear);
    auto* group = At<ElementGroup>("Canvas/Badge");
    auto* badge = At<Toggle>("Canvas/Badge");
    rt.Step();
    // autoPlay has started it once within the first frame, with no call from the test.
    EXPECT_EQ(anim->PlayCount(), 1);
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4f) << "the from value is written at once, then the delay";
    // The delay and then half the duration have passed, so a linear fade is near 0.2 + 0.6 * 0.5 =
    // 0.5. The wide bounds leave room for whole frames not falling exactly on these times.
    rt.RunFor(0.25 + 0.25);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.7f);
    EXPECT_FALSE(badge->isOn);
    // About 0.9 seconds in all, past the end at 0.25 + 0.5 = 0.75. The alpha rests on the final
    // value, and the toggle, still off halfway through, shows that the call waits for the end.
    rt.RunFor(0.4);
    EXPECT_NEAR(group->alpha, 0.8f, 1e-4f);
    EXPECT_TRUE(badge->isOn) << "the bound completion call ran";
}

// Each case puts one faulty fields object on a child called Row and expects the exact message,
// with the full path down to the faulty value, nested parts such as padding.left included. The
// text is read without being placed, so Place is not used and the types are registered here.
TEST(UiDocumentTest, WrongFieldTypeNamesThePathAndPlacesNothing) {
    HeadlessRuntime rt;
    RegisterUiTypes();
    struct Case {
        const char* fields;
        const char* type;
        const char* expected;
    };
    // The index in each path follows from how the text is built below: a RectTransform always
    // comes first as components[0], so the type under test is components[1]. The anchorMin case
    // faults the RectTransform itself and so names index 0. The last case uses a name that is no
    // field at all, which is an error too.
    const Case cases[] = {
        {R"({"fontSize": "big"})", "Text",
         "Bad.json: 'objects[0].children[0].components[1].fields.fontSize' should be float, found text; kept its value"},
        {R"({"anchorMin": [0, 1]})", "RectTransform",
         "Bad.json: 'objects[0].children[0].components[0].fields.anchorMin' should be vector object, found list; kept its value"},
        {R"({"takesPointer": 1})", "Image",
         "Bad.json: 'objects[0].children[0].components[1].fields.takesPointer' should be bool, found number 1; kept its value"},
        {R"({"onClick": {"target": "Canvas"}})", "Button",
         "Bad.json: 'objects[0].children[0].components[1].fields.onClick' should be list of bound calls, found object; kept its value"},
        {R"({"tintTarget": "Canvas/Row"})", "Button",
         "Bad.json: 'objects[0].children[0].components[1].fields.tintTarget' should be reference, found text; kept its value"},
        {R"({"padding": {"left": "wide"}})", "RowLayout",
         "Bad.json: 'objects[0].children[0].components[1].fields.padding.left' should be float, found text; kept its value"},
        {R"({"options": [{"text": 3}]})", "Dropdown",
         "Bad.json: 'objects[0].children[0].components[1].fields.options[0].text' should be text, found number 3; kept its value"},
        {R"({"from": {"w": true}})", "TweenAnimation",
         "Bad.json: 'objects[0].children[0].components[1].fields.from.w' should be float, found bool; kept its value"},
        {R"({"pressed": true})", "Button",
         "Bad.json: 'objects[0].children[0].components[1].fields.pressed' names no field of Button; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Only the RectTransform case puts its fields on the first component. The others leave
        // that one empty and add a second component with the fault.
        const std::string rectFields = std::string(c.type) == "RectTransform" ? c.fields : "{}";
        std::string text = R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
            "children": [{"name": "Row", "components": [{"type": "RectTransform", "fields": )" +
                           rectFields + "}";
        if (std::string(c.type) != "RectTransform") text += R"(, {"type": ")" + std::string(c.type) + R"(", "fields": )" + c.fields + "}";
        text += "]}]}]}";
        DocumentResult r = Documents::ReadScene("Bad.json", text, "");
        // One faulty field refuses the whole document, with no roots returned, even though the
        // message speaks of a single value being kept or ignored.
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.roots.empty());
        // The message has to match in full but may stand anywhere in the list, so further errors
        // do not fail the case.
        EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), c.expected), r.errors.end()) << Errors(r);
    }
    // After all the cases the scene still has no Canvas, so reading alone puts nothing into it.
    EXPECT_EQ(GameObject::Find("Canvas"), nullptr);
}

TEST(UiDocumentTest, FieldsWriteBackAsDocumentValues) {
    HeadlessRuntime rt;
    Screen s = Place(settingsScreen);
    ASSERT_TRUE(s.document) << Errors(s.document);
    // This search starts at the root's own transform, so the path leaves out Canvas, while
    // references in documents spell the path from the root.
    auto* slider = s.document.roots[0]->transform()->Find("Panel/Volume")->gameObject->FindComponent<Slider>();
    auto* button = s.document.roots[0]->transform()->Find("Panel/Apply")->gameObject->FindComponent<Button>();
    const nlohmann::json sliderJson = nlohmann::json::parse(Json::Write(Slider::Fields(), slider));
    // The document gave only the path here; the written form also names the component the
    // reference leads to.
    EXPECT_EQ(sliderJson["fillRect"],
              nlohmann::json::parse(R"({"ref": "Canvas/Panel/Volume/Fill", "component": "RectTransform"})"));
    EXPECT_EQ(sliderJson["maxValue"], 10);
    // A type's table holds only its own fields, so those of the base are written separately with
    // the base's table and a pointer of the base type.
    const nlohmann::json selectableJson = nlohmann::json::parse(Json::Write(Selectable::Fields(), static_cast<const Selectable*>(slider)));
    // The component is written as Image, the actual type of the object referred to.
    EXPECT_EQ(selectableJson["tintTarget"],
              nlohmann::json::parse(R"({"ref": "Canvas/Panel/Volume/Handle", "component": "Image"})"));
    const nlohmann::json buttonJson = nlohmann::json::parse(Json::Write(Button::Fields(), button));
    // The bound call comes back with the same target, component, method and argument as in the
    // document, so it can be read again unchanged.
    EXPECT_EQ(buttonJson["onClick"], nlohmann::json::parse(
                                         R"([{"target": "Canvas/Panel/Volume", "component": "Slider", "method": "SetValue", "arg": 7.5}])"));
}

// Every toolkit type a document names is made, and finds the fields of its bases.
TEST(UiDocumentTest, EveryToolkitTypeIsMadeWithItsBaseFields) {
    HeadlessRuntime rt;
    RegisterUiTypes();
    // fields lists the complete set of names, those inherited from bases included. A field added
    // to a toolkit type or to one of its bases has to be added to every row it reaches, or the
    // count below fails.
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
    };
    const Expect expected[] = {
        {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchorOffset", "sizeOverAnchors"}},
        {"Canvas", {"designSize", "widthHeightBlend", "sortingOrder", "screenSizeOverride"}},
        {"RectClip", {}},
        {"Graphic", {"color", "takesPointer"}},
        {"Selectable", {"interactable", "tintTarget"}},
        {"Layout", {"padding", "fitContent"}},
        {"ElementGroup", {"alpha", "interactable", "blocksPointer", "ignoreParentGroups"}},
        {"Image", {"sprite", "type", "fillAmount", "preserveAspect", "color", "takesPointer"}},
        {"Text", {"text", "fontSize", "alignment", "richText", "spriteAsset", "color", "takesPointer"}},
        {"Button", {"onClick", "interactable", "tintTarget"}},
        {"Toggle", {"isOn", "graphic", "onValueChanged", "interactable", "tintTarget"}},
        {"Slider", {"minValue", "maxValue", "wholeNumbers", "value", "direction", "fillRect", "handleRect", "onValueChanged",
                    "interactable", "tintTarget"}},
        {"Scrollbar", {"value", "size", "numberOfSteps", "direction", "handleRect", "onValueChanged", "interactable",
                       "tintTarget"}},
        {"Dropdown", {"options", "value", "captionText", "onValueChanged", "interactable", "tintTarget"}},
        {"InputField", {"text", "characterLimit", "textComponent", "placeholder", "onValueChanged", "onEndEdit",
                        "interactable", "tintTarget"}},
        {"ScrollView", {"content", "viewport", "horizontal", "vertical", "horizontalScrollbar", "verticalScrollbar"}},
        {"RowLayout", {"spacing", "padding", "fitContent"}},
        {"ColumnLayout", {"spacing", "padding", "fitContent"}},
        {"GridLayout", {"cellSize", "spacing", "constraintCount", "padding", "fitContent"}},
        {"TweenAnimation", {"target", "property", "from", "to", "duration", "ease", "delay", "loops", "loopType", "autoPlay",
                            "whenDone"}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        const auto chain = ComponentFields::Chain(e.type);
        size_t total = 0;
        for (const ComponentFieldSlot* slot : chain) total += slot->table->Entries().size();
        // The equal count and the search for each name work together: the search finds missing
        // fields and the count reveals extra ones.
        EXPECT_EQ(total, e.fields.size());
        for (const char* name : e.fields) {
            bool found = false;
            // The name may sit in any table of the chain, as with Button, where interactable comes
            // from Selectable's.
            for (const ComponentFieldSlot* slot : chain) found = found || slot->table->Find(name) != nullptr;
            EXPECT_TRUE(found) << name;
        }
        // The smallest possible template, one object with one component and no fields, so the type
        // must be makeable from its name alone.
        const std::string text = std::string(R"({"name": "E", "components": [{"type": ")") + e.type + R"("}]})";
        DocumentResult r = Documents::ReadTemplate("One.json", text, "");
        ASSERT_TRUE(r) << Errors(r);
        bool made = false;
        // Looks through all the components, because the object may hold others beside the one
        // asked for.
        for (const auto& c : r.roots[0]->Components()) made = made || c->TypeName() == e.type;
        EXPECT_TRUE(made);
    }
}

}  // namespace
}  // namespace eng::ui
