/*
 * Reads scene documents written as JSON text, places their objects in the active scene and checks
 * that the widgets work from the fields given there. PlaceScreen registers the types, reads the
 * text and places the roots if reading gave no error; a step of the runtime then lets the
 * components start. After that a test finds objects by path, taps them or calls their methods, and
 * looks at what the bound calls changed. The last two tests turn to the reader: the exact error
 * for a wrong field, and the fields each type offers to documents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/ui/CustomSlider.h"
#include "frame/ui/ElementListManager.h"
#include "frame/ui/FrameUiTypes.h"
#include "platform/ui/UiTypes.h"
#include "frame/ui/ItemElement.h"
#include "frame/ui/TabBase.h"
#include "frame/ui/TabsManager.h"
#include "frame/ui/ToggleBackgroundColor.h"
#include "frame/ui/ToggleCustom.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIPanel.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UISwitchControl.h"
#include "frame/ui/UIVector3Event.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/ComponentFields.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace offroad {
namespace {

// Puts one error on each line, for the message of a failed assertion; empty when reading went
// well.
std::string Errors(const eng::DocumentResult& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    return all;
}

// The home screen: two views switched by their buttons through the views manager, a rich title,
// a panel group and a volume slider with a step button.
const char* homeScreen = R"({"name": "Home", "objects": [
 {"name": "Managers", "components": [{"type": "UIViewsManager"}]},
 {"name": "Canvas", "components": [
   {"type": "RectTransform"},
   {"type": "Canvas", "fields": {"designSize": {"x": 1920, "y": 1080}, "screenSizeOverride": {"x": 1920, "y": 1080}}}],
  "children": [
   {"name": "HomeView", "components": [
     {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeOverAnchors": {"x": 0, "y": 0}}},
     {"type": "UIMenuView", "fields": {"menu_id": "home", "isShown": true, "content_holder": {"ref": "Canvas/HomeView/Content"}}}],
    "children": [
     {"name": "Content", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                            "sizeOverAnchors": {"x": -100, "y": -100}}},
       {"type": "ElementGroup", "fields": {"alpha": 0.9}},
       {"type": "Image", "fields": {"sprite": "home-bg", "takesPointer": false}}],
      "children": [
       {"name": "Title", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1},
                                              "pivot": {"x": 0.5, "y": 1}, "anchorOffset": {"x": 0, "y": -10},
                                              "sizeOverAnchors": {"x": -40, "y": 80}}},
         {"type": "Text", "fields": {"text": "<size=120%>Off-road</size> <color=#FFD700>Garage</color>", "alignment": 1}}]},
       {"name": "Garage", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": {"x": 1, "y": 0}, "anchorMax": {"x": 1, "y": 0},
                                              "pivot": {"x": 1, "y": 0}, "anchorOffset": {"x": -20, "y": 20},
                                              "sizeOverAnchors": {"x": 320, "y": 120}}},
         {"type": "Image", "fields": {"sprite": "button-green"}},
         {"type": "Button", "fields": {"onClick": [
            {"target": "Managers", "component": "UIViewsManager", "method": "ShowMenuView", "arg": "garage"}]}}]},
       {"name": "Volume", "components": [
         {"type": "RectTransform", "fields": {"sizeOverAnchors": {"x": 600, "y": 40}}},
         {"type": "Image"},
         {"type": "CustomSlider", "fields": {"minValue": 0, "maxValue": 100, "value": 40, "wholeNumbers": true,
                                             "slider_id": "volume", "value_format": "F0",
                                             "uiLabelValue": {"ref": "Canvas/HomeView/Content/Volume/Value"}}}],
        "children": [
         {"name": "Value", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
         {"name": "Plus", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": {"x": 1, "y": 0.5}, "anchorMax": {"x": 1, "y": 0.5},
                                                "sizeOverAnchors": {"x": 40, "y": 40}, "anchorOffset": {"x": 30, "y": 0}}},
           {"type": "Image"},
           {"type": "Button", "fields": {"onClick": [
              {"target": "Canvas/HomeView/Content/Volume", "component": "CustomSlider", "method": "OnClickIncrease"}]}}]}]}]}]},
   {"name": "GarageView", "components": [
     {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeOverAnchors": {"x": 0, "y": 0}}},
     {"type": "UIMenuView", "fields": {"menu_id": "garage", "content_holder": {"ref": "Canvas/GarageView/Content"}}}],
    "children": [
     {"name": "Content", "active": false, "components": [
       {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeOverAnchors": {"x": 0, "y": 0}}}],
      "children": [
       {"name": "Back", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 0, "y": 1},
                                              "pivot": {"x": 0, "y": 1}, "sizeOverAnchors": {"x": 100, "y": 100}}},
         {"type": "Image"},
         {"type": "Button", "fields": {"onClick": [
            {"target": "Managers", "component": "UIViewsManager", "method": "ShowMenuView", "arg": "home"}]}}]}]}]}]}
]})";

eng::DocumentResult PlaceScreen(const std::string& text) {
    // The types have to be known before the text is read, because the document names components
    // and fields by text. Each test registers them again, so doing it more than once in a process
    // has to be harmless.
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();
    eng::DocumentResult r = eng::Documents::ReadScene("Scenes/Home.json", text, "");
    // Nothing is placed after an error, so a caller has to assert on the result before it looks up
    // objects by path.
    if (r) eng::Documents::PlaceRoots(r, *eng::SceneManager::GetActiveScene());
    return r;
}

// Gives null when the object or a component of that type is missing; tests that use the result
// straight away count on both being in their document.
template <class T>
T* At(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go ? go->FindComponent<T>() : nullptr;
}

// The path must exist, as the found object is used unchecked. An object with a plain transform
// gives an empty rect, which fails a comparison with a real size.
eng::ui::Rect WorldRect(const std::string& path) {
    auto* rt = dynamic_cast<eng::ui::RectTransform*>(eng::GameObject::Find(path)->transform());
    return rt ? rt->WorldRect() : eng::ui::Rect{};
}

// The layout is float arithmetic on anchors, so each value may be off by a thousandth. EXPECT and
// not ASSERT, so that one run reports all the values that are wrong.
void ExpectRect(const eng::ui::Rect& actual, const eng::ui::Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Takes the parents into account, unlike LocallyActive. A missing object counts as not visible, so
// a false result alone does not prove that the path is right.
bool Visible(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    return go && go->ActiveInScene();
}

TEST(FrameDocumentTest, HomeScreenPlacesAndLaysOut) {
    eng::HeadlessRuntime rt;
    eng::DocumentResult r = PlaceScreen(homeScreen);
    ASSERT_TRUE(r) << Errors(r);
    // The first frame runs Start, in which the views join the manager and the slider sets itself
    // up.
    rt.Step();

    // The canvas is 1920 by 1080 and y grows upwards. Content is stretched over it with 100 less
    // each way: 1820 by 980, centred, so it starts at 50, 50.
    ExpectRect(WorldRect("Canvas/HomeView/Content"), {50, 50, 1820, 980});
    // Title hangs from the top edge: 50 + 980 - 10 = 1020 is its top, and a height of 80 puts its
    // bottom at 940. The width is 1820 - 40 = 1780, which leaves 20 at the left: 50 + 20 = 70.
    ExpectRect(WorldRect("Canvas/HomeView/Content/Title"), {70, 940, 1780, 80});
    // The lower right corner of Content is 1870, 50 and the offset takes it to 1850, 70. The pivot
    // is in that same corner, so the button starts at 1850 - 320 = 1530.
    ExpectRect(WorldRect("Canvas/HomeView/Content/Garage"), {1530, 70, 320, 120});
    // Volume lies centred on Content at 960, 540 and is 600 wide, so its right edge is 1260. Plus
    // is centred 30 beyond it, at 1290, and taking off half of its 40 gives 1270 and 520.
    ExpectRect(WorldRect("Canvas/HomeView/Content/Volume/Plus"), {1270, 520, 40, 40});

    auto* title = At<eng::ui::Text>("Canvas/HomeView/Content/Title");
    // The document gives the number 1, which is read as the enumerator Top.
    EXPECT_EQ(title->alignment, eng::ui::TextAlignment::Top);
    const auto spans = title->Spans();
    // The space between the two tagged parts is a span of its own, hence three and not two, with
    // Garage at index 2.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].text, "Off-road");
    EXPECT_FLOAT_EQ(spans[0].ResolveSize(title->fontSize), title->fontSize * 1.2f);
    EXPECT_EQ(spans[2].text, "Garage");
    // FFD700 is 255, 215, 0, so green is 215 / 255. The white passed in must not show, since this
    // span names its own colour.
    EXPECT_EQ(spans[2].ResolveColor(eng::Color::White()), eng::Color(1.0f, 215.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(At<eng::ui::ElementGroup>("Canvas/HomeView/Content")->alpha, 0.9f);
    EXPECT_EQ(At<eng::ui::Image>("Canvas/HomeView/Content")->sprite, "home-bg");

    auto* home = At<UIMenuView>("Canvas/HomeView");
    auto* garage = At<UIMenuView>("Canvas/GarageView");
    EXPECT_EQ(home->menu_id, "home");
    EXPECT_EQ(garage->menu_id, "garage");
    EXPECT_EQ(home->content_holder.Get(), eng::GameObject::Find("Canvas/HomeView/Content"));
    auto* manager = At<UIViewsManager>("Managers");
    // The garage view is inactive only below its own object, in Content, so its component starts
    // and joins like the other. A view under an inactive parent would not.
    ASSERT_EQ(manager->menu_views.size(), 2u) << "both views joined the manager on Start";
    EXPECT_TRUE(Visible("Canvas/HomeView/Content"));
    EXPECT_FALSE(Visible("Canvas/GarageView/Content"));

    // Start clamped the slider and its own listener keeps the label in step.
    auto* volume = At<CustomSlider>("Canvas/HomeView/Content/Volume");
    EXPECT_EQ(volume->slider_id, "volume");
    EXPECT_FLOAT_EQ(volume->value, 40.0f);
    // The tap goes through the bound OnClickIncrease, which adds 1 here: 40 becomes 41, and the
    // format F0 writes it without decimals.
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/HomeView/Content/Volume/Plus"));
    EXPECT_FLOAT_EQ(volume->value, 41.0f);
    EXPECT_EQ(At<eng::ui::Text>("Canvas/HomeView/Content/Volume/Value")->text, "41");
}

TEST(FrameDocumentTest, TappingTheBoundButtonSwitchesTheView) {
    eng::HeadlessRuntime rt;
    eng::DocumentResult r = PlaceScreen(homeScreen);
    ASSERT_TRUE(r) << Errors(r);
    rt.Step();
    auto* manager = At<UIViewsManager>("Managers");

    // The switch happens within the tap, so the checks need no frame in between.
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/HomeView/Content/Garage"));
    EXPECT_FALSE(Visible("Canvas/HomeView/Content"));
    EXPECT_TRUE(Visible("Canvas/GarageView/Content"));
    EXPECT_EQ(manager->currentView.Get(), At<UIMenuView>("Canvas/GarageView"));
    EXPECT_FALSE(At<UIMenuView>("Canvas/HomeView")->isShown);
    EXPECT_FALSE(eng::ui::TapElementAtPath("Canvas/HomeView/Content/Garage")) << "a hidden view takes no tap";

    rt.Step();
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/GarageView/Content/Back"));
    EXPECT_TRUE(Visible("Canvas/HomeView/Content"));
    EXPECT_FALSE(Visible("Canvas/GarageView/Content"));
    EXPECT_EQ(manager->currentView.Get(), At<UIMenuView>("Canvas/HomeView"));
    // Going back home swaps the two: the view just left is remembered as the previous one.
    EXPECT_EQ(manager->previusView.Get(), At<UIMenuView>("Canvas/GarageView"));
}

TEST(FrameDocumentTest, ListedViewsAndPopupsAreFoundEvenWhenTheyNeverStarted) {
    eng::HeadlessRuntime rt;
    // The shop view sits under an inactive object, so it never joins the manager by itself.
    eng::DocumentResult r = PlaceScreen(R"({"objects": [
     {"name": "Managers", "components": [
       {"type": "UIViewsManager", "fields": {"menu_views": [{"ref": "Hidden/Shop"}], "fade": {"ref": "Fade"}}},
       {"type": "UIPopupsManager", "fields": {"popups": [{"ref": "Hidden/Ask"}]}}]},
     {"name": "Fade", "active": false, "components": [{"type": "ElementGroup", "fields": {"alpha": 0}}]},
     {"name": "Hidden", "active": false, "children": [
       {"name": "Shop", "components": [{"type": "UIMenuView", "fields": {"menu_id": "shop", "content_holder": {"ref": "Hidden/Shop/Body"}}}],
        "children": [{"name": "Body", "active": false}]},
       {"name": "Ask", "components": [{"type": "UIPopupView", "fields": {"id": "ask", "content_holder": {"ref": "Hidden/Ask/Body"}}}],
        "children": [{"name": "Body", "active": false}]}]}
    ]})");
    ASSERT_TRUE(r) << Errors(r);
    rt.Step();
    auto* views = At<UIViewsManager>("Managers");
    auto* popups = At<UIPopupsManager>("Managers");
    // The one entry comes from the list in the document, not from the view itself; a count of 2
    // would mean that the view had joined as well.
    ASSERT_EQ(views->menu_views.size(), 1u);
    // The reader resolves references to objects under an inactive parent too; the same goes for
    // the content holder below.
    UIMenuView* shop = views->menu_views[0].Get();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->menu_id, "shop");
    ASSERT_NE(shop->content_holder.Get(), nullptr);
    EXPECT_FALSE(shop->content_holder->LocallyActive());
    views->ShowMenuView("shop", true, nullptr, nullptr);
    EXPECT_TRUE(shop->content_holder->LocallyActive());
    EXPECT_EQ(views->currentView.Get(), shop);
    auto* fade = views->fade.Get();
    ASSERT_NE(fade, nullptr);
    // The document leaves the overlay inactive at alpha 0, so showing the view must also switch
    // its object on, or the fade would run unseen.
    EXPECT_TRUE(fade->gameObject->LocallyActive()) << "the fade overlay from the document is shown";
    // Long enough for the fade to be under way; the test asks that it has begun, not for a certain
    // alpha.
    rt.RunFor(0.1);
    EXPECT_GT(fade->alpha, 0.0f);

    ASSERT_EQ(popups->popups.size(), 1u);
    UIPopupView* ask = popups->popups[0].Get();
    ASSERT_NE(ask, nullptr);
    // Found by its id in the list; like the shop view, the popup sits under an inactive object and
    // has not started.
    popups->ShowPopup("ask");
    EXPECT_TRUE(ask->isShown);
    EXPECT_TRUE(ask->content_holder->LocallyActive());
}

TEST(FrameDocumentTest, PanelSwitchTabsAndTogglesWorkFromTheirFields) {
    eng::HeadlessRuntime rt(0.02);
    eng::DocumentResult r = PlaceScreen(R"({"objects": [
     {"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"screenSizeOverride": {"x": 1920, "y": 1080}}}],
      "children": [
       {"name": "Log", "components": [{"type": "RectTransform"}, {"type": "InputField"}]},
       {"name": "Seen", "components": [{"type": "RectTransform"}, {"type": "Toggle", "fields": {"isOn": false}}]},
       {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "ElementGroup", "fields": {"alpha": 0}},
          {"type": "UIPanel", "fields": {"targetPos": {"x": 0, "y": 0}, "hidedPos": {"x": 0, "y": -400},
             "showTime": 0.3, "hideTime": 0.2, "rectTransform": {"ref": "Canvas/Panel"},
             "canvasGroup": {"ref": "Canvas/Panel"},
             "OnStateChanged": [{"target": "Canvas/Seen", "component": "Toggle", "method": "SetIsOn", "arg": false, "dynamic": true}]}}]},
       {"name": "Gears", "components": [{"type": "RectTransform"},
          {"type": "UISwitchControl", "fields": {"scaleSwitchSelected": true, "uiSwitchScaled": {"x": 0.5, "y": 0.5, "z": 1},
             "onSwitchEvent": [{"target": "Canvas/Log", "component": "InputField", "method": "SetText", "arg": "", "dynamic": true}]}}],
        "children": [{"name": "states", "children": [
          {"name": "low", "components": [{"type": "ElementGroup"}]},
          {"name": "high", "components": [{"type": "ElementGroup"}]}]}]},
       {"name": "Tabs", "components": [{"type": "RectTransform"}, {"type": "TabsManager", "fields": {"selfInitialized": true}}],
        "children": [
          {"name": "Trucks", "components": [
             {"type": "RectTransform", "fields": {"anchorOffset": {"x": -100, "y": 300}, "sizeOverAnchors": {"x": 150, "y": 60}}},
             {"type": "Image"},
             {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Tabs/Trucks", "component": "TabBase", "method": "TabClick", "arg": true}]}},
             {"type": "TabBase", "fields": {"selfInitialized": true, "tab_id": "trucks",
                "selectedColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "unselectedColor": {"r": 0.2, "g": 0.2, "b": 0.2, "a": 1},
                "image": {"ref": "Canvas/Tabs/Trucks", "component": "Image"}, "selectedScale": {"x": 1.2, "y": 1.2, "z": 1},
                "highlight": {"ref": "Canvas/Tabs/Trucks/Glow"}}}],
           "children": [{"name": "Glow", "active": false}]},
          {"name": "Trailers", "components": [
             {"type": "RectTransform", "fields": {"anchorOffset": {"x": 100, "y": 300}, "sizeOverAnchors": {"x": 150, "y": 60}}},
             {"type": "Image"},
             {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Tabs/Trailers", "component": "TabBase", "method": "TabClick", "arg": true}]}},
             {"type": "TabBase", "fields": {"selfInitialized": true, "tab_id": "trailers", "state": 0}}]}]},
       {"name": "Lights", "components": [
          {"type": "RectTransform", "fields": {"anchorOffset": {"x": 0, "y": -300}, "sizeOverAnchors": {"x": 80, "y": 80}}},
          {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 0, "a": 1}}},
          {"type": "ToggleCustom", "fields": {"toggle_id": "lights", "isOn": false, "label": {"ref": "Canvas/Lights/Label"}}},
          {"type": "ToggleBackgroundColor", "fields": {"normalColor": {"r": 0.3, "g": 0.3, "b": 0.3, "a": 1},
                                                       "toggledColor": {"r": 0, "g": 1, "b": 0, "a": 1}}}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Lights"}}]}]}]}
    ]})");
    ASSERT_TRUE(r) << Errors(r);
    rt.Step();

    // Panel: Awake moved it to its hidden place; Show slides and fades it in, and each finished
    // tween runs the bound call with the event's value.
    auto* panel = At<UIPanel>("Canvas/Panel");
    auto* panelRect = dynamic_cast<eng::ui::RectTransform*>(panel->transform());
    // The hidden offset is applied before the panel is shown for the first time, so the slide has
    // a place to start from.
    EXPECT_EQ(panelRect->anchorOffset, eng::Vector2(0, -400));
    panel->Show();
    // Longer than the showTime of 0.3 s, so both tweens have ended and the end values can be
    // compared.
    rt.RunFor(0.4);
    EXPECT_EQ(panelRect->anchorOffset, eng::Vector2(0, 0));
    EXPECT_FLOAT_EQ(At<eng::ui::ElementGroup>("Canvas/Panel")->alpha, 1.0f);
    // The bound call carries the argument false but is marked dynamic, so the value of the event,
    // true, is passed instead. With the fixed argument the toggle would have stayed off.
    EXPECT_TRUE(At<eng::ui::Toggle>("Canvas/Seen")->isOn);

    // Switch: states come from the children, the bound call gets the state's name.
    auto* gears = At<UISwitchControl>("Canvas/Gears");
    // The document cannot set the states; the control collects the children of the object named
    // states, in their order, so index 1 is high.
    ASSERT_EQ(gears->states.size(), 2u);
    gears->OnSwitchTo(1);
    EXPECT_EQ(At<eng::ui::InputField>("Canvas/Log")->text, "high");
    // The state that is not selected takes uiSwitchScaled from the document as its scale. Its
    // alpha of 0.7 comes from the control, since the document gives none.
    EXPECT_EQ(eng::GameObject::Find("Canvas/Gears/states/low")->transform()->localScale(), eng::Vector3(0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(At<eng::ui::ElementGroup>("Canvas/Gears/states/low")->alpha, 0.7f);

    // Tabs: the strip found both; a tap selects the first with its colours, the disabled one stays so.
    auto* tabs = At<TabsManager>("Canvas/Tabs");
    // The document has no tabs list here: with selfInitialized set, the strip and its tabs find
    // each other.
    ASSERT_EQ(tabs->tabs.size(), 2u);
    auto* trucks = At<TabBase>("Canvas/Tabs/Trucks");
    auto* trailers = At<TabBase>("Canvas/Tabs/Trailers");
    EXPECT_EQ(trucks->tabsManager.Get(), tabs);
    // The tap reaches the button, whose bound TabClick goes on to the strip. Colour, scale and
    // highlight all change within that call, without a frame.
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/Tabs/Trucks"));
    EXPECT_EQ(tabs->GetCurrentTab(), trucks);
    EXPECT_EQ(trucks->state, TabBase::TabState::selected);
    EXPECT_EQ(At<eng::ui::Image>("Canvas/Tabs/Trucks")->color, eng::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(trucks->transform()->localScale(), eng::Vector3(1.2f, 1.2f, 1));
    EXPECT_TRUE(eng::GameObject::Find("Canvas/Tabs/Trucks/Glow")->LocallyActive());
    EXPECT_EQ(trailers->state, TabBase::TabState::disabled);
    // State 0 in the document is disabled. The result of the tap is not looked at, because what
    // counts is that the selection stays where it was.
    eng::ui::TapElementAtPath("Canvas/Tabs/Trailers");
    EXPECT_EQ(tabs->GetCurrentTab(), trucks) << "a tab disabled in the document takes no selection";

    // Toggle: a tap turns it on and the background takes the toggled colour.
    auto* lights = At<ToggleCustom>("Canvas/Lights");
    EXPECT_EQ(lights->toggle_id, "lights");
    EXPECT_EQ(lights->label->text, "Lights");
    std::vector<std::string> changed;
    // Listens before the first tap, so the vector gets an entry for that change; it is compared
    // before the second tap.
    lights->onToggleChanged.Subscribe([&](ToggleCustom* t) { changed.push_back(t->toggle_id); });
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/Lights"));
    EXPECT_TRUE(lights->isOn);
    EXPECT_EQ(changed, std::vector<std::string>{"lights"});
    EXPECT_EQ(At<eng::ui::Image>("Canvas/Lights")->color, eng::Color(0, 1, 0, 1));
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/Lights"));
    // The colour goes back to normalColor, not to the black the image had in the document.
    EXPECT_EQ(At<eng::ui::Image>("Canvas/Lights")->color, eng::Color(0.3f, 0.3f, 0.3f, 1));
}

// Every event and field the scene sets on the widgets: each event is bound to its own log field,
// so that a binding the reader dropped shows as an empty log.
TEST(FrameDocumentTest, WidgetEventsAndEditorFieldsAreSetFromTheDocument) {
    eng::HeadlessRuntime rt(0.02);
    eng::DocumentResult r = PlaceScreen(R"({"objects": [
     {"name": "Logs", "children": [
       {"name": "Tab", "components": [{"type": "InputField"}]}, {"name": "Value", "components": [{"type": "InputField"}]},
       {"name": "Up", "components": [{"type": "InputField"}]}, {"name": "Toggle", "components": [{"type": "InputField"}]},
       {"name": "Vector", "components": [{"type": "InputField"}]}, {"name": "Row", "components": [{"type": "InputField"}]},
       {"name": "RowTwo", "components": [{"type": "InputField"}]}]},
     {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
       {"name": "Strip", "components": [{"type": "RectTransform"}, {"type": "TabsManager", "fields": {
          "tabs": [{"ref": "Canvas/Elsewhere/Second"}, {"ref": "Canvas/Elsewhere/First"}],
          "OnTabClick": [{"target": "Logs/Tab", "component": "InputField", "method": "SetText", "arg": "tab clicked"}]}}]},
       {"name": "Elsewhere", "children": [
         {"name": "First", "components": [{"type": "RectTransform"}, {"type": "TabBase", "fields": {"tab_id": "first"}}]},
         {"name": "Second", "components": [{"type": "RectTransform"}, {"type": "TabBase", "fields": {"tab_id": "second"}}]}]},
       {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "CustomSlider", "fields": {
          "minValue": 0, "maxValue": 100, "value": 10,
          "OnValueChanged": [{"target": "Logs/Value", "component": "InputField", "method": "SetText", "arg": "value changed"}],
          "OnTouchUp": [{"target": "Logs/Up", "component": "InputField", "method": "SetText", "arg": "touch up"}]}}]},
       {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "ToggleCustom", "fields": {"isOn": false,
          "onToggleChanged": [{"target": "Logs/Toggle", "component": "InputField", "method": "SetText", "arg": "toggled"}]}}]},
       {"name": "Point", "components": [{"type": "UIVector3Event", "fields": {
          "onEvent": [{"target": "Logs/Vector", "component": "InputField", "method": "SetText", "arg": "vector"}]}}]},
       {"name": "List", "components": [{"type": "RectTransform"}, {"type": "ElementListManager", "fields": {
          "onElementClick": [{"target": "Logs/Row", "component": "InputField", "method": "SetText", "arg": "row"}],
          "onElementClickTwo": [{"target": "Logs/RowTwo", "component": "InputField", "method": "SetText", "arg": "row two"}]}}]},
       {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "UIPanel", "fields": {
          "isShown": true, "animFade": false, "rectTransform": {"ref": "Canvas/Panel"},
          "targetPos": {"x": 0, "y": 0}, "hidedPos": {"x": 0, "y": -300}}}]}]}
    ]})");
    ASSERT_TRUE(r) << Errors(r);
    rt.Step();
    // The text to expect is the argument written in the document, since none of these bound calls
    // is marked dynamic.
    auto log = [](const char* name) { return At<eng::ui::InputField>(std::string("Logs/") + name)->text; };

    auto* strip = At<TabsManager>("Canvas/Strip");
    // The two tabs are not children of the strip, so the list in the document is what links them
    // to it.
    ASSERT_EQ(strip->tabs.size(), 2u);
    EXPECT_EQ(strip->tabs[0]->tab_id, "second") << "the document's order, not the hierarchy's";
    EXPECT_EQ(strip->tabs[1]->tab_id, "first");
    // Called on the strip directly, because these tabs have no button to tap.
    strip->TabClick(strip->tabs[1].Get(), true);
    EXPECT_EQ(log("Tab"), "tab clicked");
    EXPECT_EQ(strip->tabs[1]->state, TabBase::TabState::selected);

    auto* slider = At<CustomSlider>("Canvas/Slider");
    // One step raises both events, as if the handle had been moved and let go: 10 becomes 11 and
    // both logs are written.
    slider->OnClickIncrease();
    EXPECT_FLOAT_EQ(slider->value, 11);
    EXPECT_EQ(log("Value"), "value changed");
    EXPECT_EQ(log("Up"), "touch up");

    At<ToggleCustom>("Canvas/Switch")->SetIsOn(true);
    EXPECT_EQ(log("Toggle"), "toggled");

    // Raised by hand; the bound call passes its fixed text and drops the vector.
    At<UIVector3Event>("Canvas/Point")->onEvent.Invoke(eng::Vector3(1, 2, 3));
    EXPECT_EQ(log("Vector"), "vector");

    // One click raises both events of the list, and a null row is accepted here.
    At<ElementListManager>("Canvas/List")->ElementClick(nullptr, true);
    EXPECT_EQ(log("Row"), "row");
    EXPECT_EQ(log("RowTwo"), "row two");

    // A panel the scene marks shown hides on its first toggle.
    auto* panel = At<UIPanel>("Canvas/Panel");
    // The flag comes from the document, although Show was not called. If the field were dropped,
    // the first toggle would show the panel instead of hiding it.
    EXPECT_TRUE(panel->isShown);
    panel->ToggleShowHide();
    // The flag changes with the call itself; no frame is run for the panel to move.
    EXPECT_FALSE(panel->isShown);
}

// An item with fixed texts and a fixed price, so that the row made from it can be compared with
// known values.
class Tyre : public ElementItem {
public:
    std::string ElementNameId() const override { return "mud"; }
    std::string ElementDisplayName() const override { return "Mud Tyres"; }
    std::string ElementPicture() const override { return "tyre-mud"; }
    int ElementCashPrice() const override { return 900; }
};

TEST(FrameDocumentTest, ListRowsCopiedFromADocumentTemplateKeepTheirFields) {
    eng::HeadlessRuntime rt;
    eng::DocumentResult r = PlaceScreen(R"({"objects": [
     {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
       {"name": "List", "components": [{"type": "RectTransform"},
          {"type": "ElementListManager", "fields": {"list_id": "tyres", "contentPanel": {"ref": "Canvas/List/View/Content"}}}],
        "children": [{"name": "View", "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}]},
       {"name": "Row", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
          {"type": "ItemElement", "fields": {"elementImage": {"ref": "Canvas/Row/Picture"}, "elementName": {"ref": "Canvas/Row/Name"},
             "lockPanel": {"ref": "Canvas/Row/Lock"}, "selectCorner": {"ref": "Canvas/Row/Corner"},
             "scaleSelected": {"x": 1.1, "y": 1.1, "z": 1}, "itemButton": {"ref": "Canvas/Row"}}}],
        "children": [
          {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Lock"}, {"name": "Corner"}]}]}
    ]})");
    ASSERT_TRUE(r) << Errors(r);
    rt.Step();
    auto* list = At<ElementListManager>("Canvas/List");
    EXPECT_EQ(list->list_id, "tyres");
    // The template row is inactive in the document and is reached as a direct child of Canvas.
    eng::Transform* templateTransform = eng::GameObject::Find("Canvas")->transform()->Find("Row");
    ASSERT_NE(templateTransform, nullptr);
    eng::GameObject* templ = templateTransform->gameObject;
    // With these last two arguments the row comes out with its lock panel on and as the current
    // element of the list.
    ItemElement* row = list->AddElement(templ, std::make_shared<Tyre>(), false, true);
    ASSERT_NE(row, nullptr);
    // The template is inactive, so the copy is switched on by hand before it is checked.
    row->gameObject->SetActivation(true);
    // The document points contentPanel at an object two levels below the list, so this also shows
    // that the reference was resolved.
    EXPECT_EQ(row->transform()->parent(), list->contentPanel.Get());
    EXPECT_EQ(row->elementName->text, "Mud Tyres");
    EXPECT_EQ(row->elementImage->sprite, "tyre-mud");
    // The handles of the template point at its own children. In the copy they have to be turned to
    // the copied children, or a new row would write its name into the template.
    EXPECT_TRUE(row->elementName->gameObject->transform()->IsChildOf(row->transform())) << "handles point into the copy";
    EXPECT_TRUE(row->lockPanel->LocallyActive());
    EXPECT_TRUE(row->selectCorner->LocallyActive());
    // This is scaleSelected from the fields of the template, applied because the row was added as
    // the current one.
    EXPECT_EQ(row->transform()->localScale(), eng::Vector3(1.1f, 1.1f, 1));
    // A reference from the row to a component on its own object is moved to the copy in the same
    // way.
    EXPECT_EQ(row->itemButton.Get(), row->FindComponent<eng::ui::Button>());
    EXPECT_EQ(list->currentElement.Get(), row);
}

TEST(FrameDocumentTest, WrongFieldTypeNamesThePathAndPlacesNothing) {
    eng::HeadlessRuntime rt;
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();
    struct Case {
        const char* type;
        const char* fields;
        const char* expected;
    };
    // The endings tell what became of the value: a field of the wrong type keeps its value, a
    // wrong list entry is left out, and an unknown name is ignored. currentView and states exist
    // as members, but documents may not set them, so they count as unknown names.
    const Case cases[] = {
        {"UIMenuView", R"({"menu_id": 5})",
         "Bad.json: 'objects[0].children[0].components[0].fields.menu_id' should be text, found number 5; kept its value"},
        {"UIViewsManager", R"({"menu_views": {"ref": "Screen"}})",
         "Bad.json: 'objects[0].children[0].components[0].fields.menu_views' should be list, found object; kept its value"},
        {"UIViewsManager", R"({"menu_views": ["Screen/View"]})",
         "Bad.json: 'objects[0].children[0].components[0].fields.menu_views[0]' should be reference, found text; element left out"},
        {"UIPanel", R"({"showTime": "slow"})",
         "Bad.json: 'objects[0].children[0].components[0].fields.showTime' should be float, found text; kept its value"},
        {"UIPanel", R"({"targetPos": {"x": "left"}})",
         "Bad.json: 'objects[0].children[0].components[0].fields.targetPos.x' should be float, found text; kept its value"},
        {"TabBase", R"({"selectedColor": [1, 0, 0, 1]})",
         "Bad.json: 'objects[0].children[0].components[0].fields.selectedColor' should be colour object, found list; kept its value"},
        {"UISwitchControl", R"({"onSwitchEvent": "OnGear"})",
         "Bad.json: 'objects[0].children[0].components[0].fields.onSwitchEvent' should be list of bound calls, found text; kept its value"},
        {"CustomSlider", R"({"maxValue": true})",
         "Bad.json: 'objects[0].children[0].components[0].fields.maxValue' should be float, found bool; kept its value"},
        {"UIViewsManager", R"({"currentView": {"ref": "Screen/View"}})",
         "Bad.json: 'objects[0].children[0].components[0].fields.currentView' names no field of UIViewsManager; ignored"},
        {"UISwitchControl", R"({"states": []})",
         "Bad.json: 'objects[0].children[0].components[0].fields.states' names no field of UISwitchControl; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case is put in the same place, first child of the first object and first component,
        // so the path in the messages is the same up to the field.
        const std::string text = std::string(R"({"objects": [{"name": "Screen", "children": [{"name": "View", "components": [{"type": ")") +
                                 c.type + R"(", "fields": )" + c.fields + "}]}]}]}";
        eng::DocumentResult r = eng::Documents::ReadScene("Bad.json", text, "");
        // Even an error that says the value was kept or the name ignored fails the whole read, and
        // no roots are handed over.
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.roots.empty());
        // The whole message must match, path included; other errors beside it are allowed.
        EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), c.expected), r.errors.end()) << Errors(r);
    }
    // Reading alone puts nothing in the scene; that takes PlaceRoots, which is not called here.
    EXPECT_EQ(eng::GameObject::Find("Screen"), nullptr);
}

TEST(FrameDocumentTest, EveryFrameTypeIsMadeWithItsFields) {
    eng::HeadlessRuntime rt;
    eng::ui::RegisterUiTypes();
    RegisterFrameUiTypes();
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
    };
    // What documents may set, listed by hand. A field added to the own table of a type has to be
    // added here as well, or the count below fails; renaming one breaks the name check and the
    // documents that use it.
    const Expect expected[] = {
        {"UIViewsManager", {"menu_views", "fade"}},
        {"UIMenuView", {"menu_id", "isShown", "content_holder"}},
        {"UIPopupsManager", {"popups"}},
        {"UIPopupView", {"id", "isShown", "content_holder"}},
        {"UIPanel", {"animPos", "animFade", "isShown", "targetPos", "hidedPos", "showTime", "hideTime", "rectTransform", "canvasGroup",
                     "OnStateChanged"}},
        {"TabBase", {"selfInitialized", "tab_id", "state", "selectedColor", "unselectedColor", "disabledColor",
                     "selectedTextColor", "unselectedTextColor", "disabledTextColor", "image", "icon", "label", "highlight",
                     "normalScale", "selectedScale", "OnUnselect", "OnSelect", "OnDisabled", "OnStateChanged"}},
        {"TabsManager", {"selfInitialized", "defaultTabPrefab", "tabsHolder", "OnTabClick", "tabs"}},
        // Fields of the toolkit slider and of the selectable are found through the bases.
        {"CustomSlider", {"slider_id", "uiLabelMax", "uiLabelMin", "uiLabelValue", "uiSliderLabel", "value_format",
                          "OnValueChanged", "OnTouchUp", "minValue", "maxValue", "value", "onValueChanged", "interactable", "tintTarget"}},
        {"UISwitchControl", {"scaleSwitchSelected", "onSwitchEvent", "currenState", "uiSwitchScaled", "uiSwitchUnscaled"}},
        {"ToggleCustom", {"toggle_id", "onToggleChanged", "label", "isOn", "graphic", "onValueChanged", "interactable"}},
        {"ToggleBackgroundColor", {"normalColor", "toggledColor"}},
        {"UIScrollReset", {"restPosOnEnable", "resetValue"}},
        {"TweenControl", {"playOnEnable"}},
        {"ElementListManager", {"list_id", "scrollRect", "contentPanel", "onElementClick", "onElementClickTwo"}},
        {"ItemElement", {"elementImage", "elementName", "selectCorner", "lockPanel", "scaleUnselected", "scaleSelected",
                         "itemButton"}},
        {"CartItemElement", {"dataType"}},
        {"UIVector3Event", {"onEvent"}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        // The chain holds the tables of the type and of its bases, so a name may be found in
        // either.
        const auto chain = eng::ComponentFields::Chain(e.type);
        for (const char* name : e.fields) {
            bool found = false;
            for (const eng::ComponentFieldSlot* slot : chain) found = found || slot->table->Find(name) != nullptr;
            EXPECT_TRUE(found) << name;
        }
        // The type's own table holds nothing else: what code keeps at run time stays out of it.
        const eng::ComponentTypeInfo* info = eng::TypeRegistry::Find(e.type);
        ASSERT_NE(info, nullptr);
        // May be null for a type with no table of its own, in which case both counts stay at 0.
        const auto* own = static_cast<const eng::ComponentFieldSlot*>(info->fields.get());
        size_t ownCount = own ? own->table->Entries().size() : 0;
        size_t listedOwn = 0;
        // Counts the listed names that the own table of the type holds, leaving out inherited
        // ones: for CustomSlider, minValue is found in a base and adds nothing. If the table has
        // more entries than this count, one of them is missing from the list.
        for (const char* name : e.fields) listedOwn += own && own->table->Find(name) ? 1 : 0;
        EXPECT_EQ(ownCount, listedOwn);

        // No fields are given, so the type has to be made from its defaults without an error.
        const std::string text = std::string(R"({"name": "E", "components": [{"type": ")") + e.type + R"("}]})";
        eng::DocumentResult r = eng::Documents::ReadTemplate("One.json", text, "");
        ASSERT_TRUE(r) << Errors(r);
        bool made = false;
        for (const auto& c : r.roots[0]->Components()) made = made || c->TypeName() == e.type;
        EXPECT_TRUE(made);
    }
}

}  // namespace
}  // namespace offroad
