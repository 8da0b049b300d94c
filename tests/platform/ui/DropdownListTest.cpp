/*
 * Opens a dropdown's list and checks what it shows, where it lies, what a tap on or beside it
 * does, and when it goes away. Build makes the same small scene for nearly every test, and its
 * listeners write choices and button clicks into the Scene. Some tests tap by object path, which
 * acts at once; others queue pointer events, which take a runtime step to arrive. The results are
 * read back through object paths, world rectangles and the draw list, so the names of the list's
 * parts matter here. The runtime has to exist before the scene is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

// The list hangs directly under the canvas and not under its dropdown, which is what lets it draw
// over the dropdown's later siblings.
constexpr const char* kListPath = "Canvas/Dropdown List";

// A dropdown on a panel, with a button drawn after it where its list opens and another far away.
struct Scene {
    Canvas* canvas = nullptr;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    // One entry for each notification, in order, so a repeated or missing one shows as well as a
    // wrong value.
    std::vector<int> chosen;
    // Names of the buttons clicked; it stays empty as long as the list keeps taps from what lies
    // beneath or beside it.
    std::vector<std::string> clicks;
};

// The listener copies the name, since the reference may end with this call, but refers to the log,
// which must outlive the button.
Button* MakeButton(const std::string& name, Transform* parent, Rect r, std::vector<std::string>& log) {
    auto* rt = MakeRect(name, parent, r.x, r.y, r.width, r.height);
    rt->gameObject->AttachComponent<Image>();
    auto* b = rt->gameObject->AttachComponent<Button>();
    b->onClick.Subscribe([&log, name] { log.push_back(name); });
    return b;
}

// World y grows upwards: the dropdown fills 600 to 660 by default and "Behind" 300 to 590, right
// where the options open. The listeners refer to s, so the Scene must neither move nor end before
// its objects do.
void Build(Scene& s, Rect at = {100, 600, 300, 60}) {
    s.canvas = MakeCanvas();
    auto* panel = MakeRect("Panel", s.canvas->transform(), 0, 0, 1920, 1080);
    auto* rt = MakeRect("Fps", panel, at.x, at.y, at.width, at.height);
    auto* look = rt->gameObject->AttachComponent<Image>();
    look->sprite = "UI/Menu/button";
    look->color = Color(0.9f, 0.9f, 0.9f, 1.0f);
    s.dropdown = rt->gameObject->AttachComponent<Dropdown>();
    s.caption = MakeRect("Label", rt, 0, 0, at.width, at.height)->gameObject->AttachComponent<Text>();
    // The caption covers the whole dropdown, so it has to let the pointer through for a tap on the
    // centre to reach the control.
    s.caption->takesPointer = false;
    s.caption->fontSize = 28;
    s.caption->alignment = TextAlignment::Center;
    s.dropdown->captionText = s.caption;
    s.dropdown->AddOptions({"30 FPS", "60 FPS"});
    s.dropdown->onValueChanged.Subscribe([&s](int v) { s.chosen.push_back(v); });
    MakeButton("Behind", panel, {100, 300, 300, 290}, s.clicks);
    MakeButton("Far", panel, {1500, 100, 200, 200}, s.clicks);
}

// Press and release each get a step of their own, so the runtime sees the button down before it
// sees it up.
void Tap(HeadlessRuntime& rt, Vector2 at) {
    Input::QueuePointerButton(0, true, at);
    rt.Step();
    Input::QueuePointerButton(0, false, at);
    rt.Step();
}

Rect WorldRectAt(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    // EXPECT_NE records the failure but does not stop, so the missing object is caught here and an
    // empty rectangle returned. An object that is found must have a RectTransform.
    if (!go) return {};
    return dynamic_cast<RectTransform*>(go->transform())->WorldRect();
}

std::string Path(int item) { return std::string(kListPath) + "/Items/Item " + std::to_string(item); }

// A text is drawn as one or more spans, so they are joined before it is compared with an option.
std::string TextOf(const DrawItem& item) {
    std::string out;
    for (const auto& span : item.spans) out += span.text;
    return out;
}

// Only the option of the current value carries the mark, and its label stands out.
void ExpectMarked(int chosen, int count) {
    // Takes the colour of an option that is not chosen as the measure: option 1 when 0 is chosen,
    // otherwise option 0. The list therefore needs at least two options.
    const Color plain = GameObject::Find(Path(chosen == 0 ? 1 : 0) + "/Label")->FindComponent<Text>()->color;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GameObject::Find(Path(i) + "/Mark") != nullptr, i == chosen);
        const Color label = GameObject::Find(Path(i) + "/Label")->FindComponent<Text>()->color;
        if (i == chosen) EXPECT_NE(label, plain);
        else EXPECT_EQ(label, plain);
    }
}

TEST(DropdownListTest, OpenListShowsEveryOptionBelowTheDropdownDrawnOverEverythingElse) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    s.dropdown->SetValueQuietly(1);
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    ASSERT_TRUE(s.dropdown->IsExpanded());
    ASSERT_NE(s.dropdown->ListObject(), nullptr);
    EXPECT_EQ(s.dropdown->ListObject(), GameObject::Find(kListPath));

    const auto items = CollectDrawList();
    int lastOutside = -1, firstOption = -1;
    std::vector<std::string> optionTexts;
    for (const DrawItem& d : items) {
        const bool inList = d.graphic->transform()->IsChildOf(s.dropdown->ListObject()->transform());
        // Keeps the highest order drawn outside the list; the first text inside it has to come
        // after that.
        if (!inList) lastOutside = std::max(lastOutside, d.order);
        if (inList && !d.spans.empty()) {
            optionTexts.push_back(TextOf(d));
            if (firstOption < 0) firstOption = d.order;
        }
    }
    EXPECT_EQ(optionTexts, (std::vector<std::string>{"30 FPS", "60 FPS"}));
    // Later siblings of the dropdown ("Behind", "Far") draw below the list.
    EXPECT_GT(firstOption, lastOutside);

    const Rect dropdown = WorldRectAt("Canvas/Panel/Fps");
    const Rect first = WorldRectAt(Path(0));
    const Rect second = WorldRectAt(Path(1));
    // With y growing upwards, the top of the first option may touch the bottom of the dropdown but
    // not pass it, and the second lies below the first with a gap.
    EXPECT_LE(first.yMax(), dropdown.yMin());
    EXPECT_LT(second.yMax(), first.yMin());
    EXPECT_FLOAT_EQ(first.height, dropdown.height);
    EXPECT_GE(first.xMin(), dropdown.xMin());
    EXPECT_LE(first.xMax(), dropdown.xMax());
    // Every option has the dropdown's look; the one of the current value is marked.
    for (int i : {0, 1}) {
        auto* background = GameObject::Find(Path(i))->FindComponent<Image>();
        EXPECT_EQ(background->sprite, "UI/Menu/button");
        EXPECT_EQ(background->color, Color(0.9f, 0.9f, 0.9f, 1.0f));
        EXPECT_FLOAT_EQ(GameObject::Find(Path(i) + "/Label")->FindComponent<Text>()->fontSize, 28.0f);
    }
    ExpectMarked(1, 2);
}

TEST(DropdownListTest, TappingAnOptionByPathChoosesItNotifiesAndCloses) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    ASSERT_TRUE(TapElementAtPath(Path(1)));
    EXPECT_EQ(s.dropdown->value, 1);
    EXPECT_EQ(s.chosen, (std::vector<int>{1}));
    EXPECT_EQ(s.caption->text, "60 FPS");
    EXPECT_FALSE(s.dropdown->IsExpanded());
    // The path stops resolving as soon as the choice is made, before any step. After the step the
    // draw list is searched too, for any graphic at or under an option.
    EXPECT_EQ(GameObject::Find(kListPath), nullptr);
    rt.Step();
    for (const DrawItem& d : CollectDrawList())
        EXPECT_EQ(d.graphic->gameObject->FindComponentAbove<DropdownItem>(), nullptr);

    // Choosing the option already chosen closes the list without a notification.
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    ASSERT_TRUE(TapElementAtPath(Path(1)));
    EXPECT_FALSE(s.dropdown->IsExpanded());
    // Still the single entry of the first choice, so the second tap on option 1 told the listeners
    // nothing.
    EXPECT_EQ(s.chosen, (std::vector<int>{1}));
}

TEST(DropdownListTest, PointerTapsOpenChooseAndNeverReachWhatTheListCovers) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    Tap(rt, WorldRectAt("Canvas/Panel/Fps").center());
    ASSERT_TRUE(s.dropdown->IsExpanded());
    // Kept from before the list closes, as the same point is tapped again once the option is gone.
    const Rect second = WorldRectAt(Path(1));
    // "Behind" lies under the second option.
    ASSERT_TRUE(WorldRectAt("Canvas/Panel/Behind").Contains(second.center()));
    Tap(rt, second.center());
    EXPECT_EQ(s.chosen, (std::vector<int>{1}));
    EXPECT_FALSE(s.dropdown->IsExpanded());
    // The tap that chose the option was used up by it and did not also click the button under the
    // same point.
    EXPECT_TRUE(s.clicks.empty());
    rt.Step();
    EXPECT_EQ(GameObject::Find(kListPath), nullptr);
    // With the list gone, the same point reaches the button again.
    Tap(rt, second.center());
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Behind"}));
}

// A tap outside does nothing but close: the far button logs no click, and a tap on the open
// dropdown shuts it without opening it again.
TEST(DropdownListTest, TapOutsideTheOptionsClosesWithoutChoosing) {
    struct Case {
        const char* name;
        Vector2 at;  // empty means the dropdown's own centre
        bool onDropdown;
    };
    const Case cases[] = {
        {"far button", {1600, 200}, false},
        {"empty screen", {1000, 900}, false},
        {"the dropdown itself", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRuntime rt;
        Scene s;
        Build(s);
        Tap(rt, WorldRectAt("Canvas/Panel/Fps").center());
        ASSERT_TRUE(s.dropdown->IsExpanded());
        Tap(rt, c.onDropdown ? WorldRectAt("Canvas/Panel/Fps").center() : c.at);
        EXPECT_FALSE(s.dropdown->IsExpanded());
        EXPECT_TRUE(s.chosen.empty());
        EXPECT_TRUE(s.clicks.empty());
        EXPECT_EQ(s.dropdown->value, 0);
        EXPECT_EQ(GameObject::Find(kListPath), nullptr);
    }
}

TEST(DropdownListTest, TapBetweenOptionsKeepsTheListOpen) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    Tap(rt, WorldRectAt("Canvas/Panel/Fps").center());
    const Rect first = WorldRectAt(Path(0));
    const Rect second = WorldRectAt(Path(1));
    ASSERT_LT(second.yMax(), first.yMin());
    // Aims halfway between the bottom of the first option and the top of the second. That strip
    // belongs to the list, so the tap neither chooses, closes, nor reaches "Behind".
    Tap(rt, {first.center().x, (first.yMin() + second.yMax()) * 0.5f});
    EXPECT_TRUE(s.dropdown->IsExpanded());
    EXPECT_TRUE(s.chosen.empty());
    EXPECT_TRUE(s.clicks.empty());
}

TEST(DropdownListTest, ListOpensAboveWhenThereIsNoRoomBelow) {
    HeadlessRuntime rt;
    Scene s;
    // At y 20 only 20 units are left beneath the dropdown, while two options of 60 need at least
    // 120.
    Build(s, {100, 20, 300, 60});
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    const Rect dropdown = WorldRectAt("Canvas/Panel/Fps");
    const Rect first = WorldRectAt(Path(0));
    const Rect second = WorldRectAt(Path(1));
    // The last option sits nearest the dropdown when the list opens upwards, because the order
    // still runs from the top down.
    EXPECT_GE(second.yMin(), dropdown.yMax());
    EXPECT_LT(second.yMax(), first.yMin());  // still in option order from the top
    const Rect items = WorldRectAt(std::string(kListPath) + "/Items");
    EXPECT_LE(items.yMax(), 1080.0f);
}

TEST(DropdownListTest, ListFollowsTheCanvasScale) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    // Half the reference size: every world rectangle halves.
    s.canvas->screenSizeOverride = {960, 540};
    // The new size is applied before the list opens, so the options are laid out at half scale: a
    // height of 60 becomes 30.
    s.canvas->Refresh();
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    const Rect dropdown = WorldRectAt("Canvas/Panel/Fps");
    const Rect first = WorldRectAt(Path(0));
    EXPECT_FLOAT_EQ(dropdown.height, 30.0f);
    EXPECT_FLOAT_EQ(first.height, dropdown.height);
    EXPECT_LE(first.yMax(), dropdown.yMin());
    EXPECT_GE(first.xMin(), dropdown.xMin());
    EXPECT_LE(first.xMax(), dropdown.xMax());
}

TEST(DropdownListTest, HidingOrDestroyingTheDropdownRemovesItsList) {
    {
        HeadlessRuntime rt;
        Scene s;
        Build(s);
        ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
        // Hides the parent and not the dropdown itself; the list lies outside that panel, so it
        // goes only because the dropdown closes it, and it does so without a step.
        GameObject::Find("Canvas/Panel")->SetActivation(false);
        EXPECT_FALSE(s.dropdown->IsExpanded());
        EXPECT_EQ(GameObject::Find(kListPath), nullptr);
    }
    {
        HeadlessRuntime rt;
        Scene s;
        Build(s);
        ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
        Destroy(s.dropdown->gameObject);
        rt.Step();
        rt.Step();
        EXPECT_EQ(GameObject::Find(kListPath), nullptr);
        // The two buttons are still drawn, so the loop below has something to look through and
        // does not pass on an empty list.
        EXPECT_TRUE(CollectDrawList().size() > 0);
        // rfind from position 0 gives 0 only for a name that begins with "Item ", so any option
        // left behind fails here.
        for (const DrawItem& d : CollectDrawList()) EXPECT_NE(d.graphic->gameObject->name.rfind("Item ", 0), 0u);
    }
}

TEST(DropdownListTest, ACopyOfAnOpenDropdownStartsClosedAndLeavesTheOriginalsList) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    GameObject* list = s.dropdown->ListObject();
    ASSERT_NE(list, nullptr);
    Dropdown* copy = Instantiate(s.dropdown, s.dropdown->transform()->parent());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsExpanded());
    EXPECT_EQ(copy->ListObject(), nullptr);
    // Hiding the copy must not reach the original's list, as it would if the copy had taken over
    // the pointer to it.
    copy->Hide();
    EXPECT_EQ(s.dropdown->ListObject(), list);
    // The copy's options choose for the copy alone.
    copy->Show();
    ASSERT_NE(copy->ListObject(), nullptr);
    EXPECT_NE(copy->ListObject(), list);
}

TEST(DropdownListTest, ClosedDropdownsAndOnesOffCanvasShowNoList) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    s.dropdown->interactable = false;
    // The tap still counts as landed on the element; it is the dropdown that does not answer it.
    EXPECT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    EXPECT_FALSE(s.dropdown->IsExpanded());
    EXPECT_EQ(GameObject::Find(kListPath), nullptr);

    // Off any canvas the dropdown still opens and chooses; there is just nothing to draw.
    auto* loose = GameObject::Create("Loose")->AttachComponent<Dropdown>();
    loose->AddOptions({"A", "B"});
    loose->Show();
    EXPECT_TRUE(loose->IsExpanded());
    // Open and without a list object at once, so IsExpanded is the one to ask whether a dropdown
    // is open.
    EXPECT_EQ(loose->ListObject(), nullptr);
    loose->Choose(1);
    EXPECT_FALSE(loose->IsExpanded());
    EXPECT_EQ(loose->value, 1);
}

TEST(DropdownListTest, AListenerMayReopenTheListFromItsChoice) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    // This listener runs in the middle of the choice. A dropdown that closed itself after telling
    // its listeners would take down the list just reopened here.
    s.dropdown->onValueChanged.Subscribe([&s](int) { s.dropdown->Show(); });
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    // Used only to compare addresses; the object it points to is on its way out once the option is
    // tapped.
    GameObject* before = s.dropdown->ListObject();
    ASSERT_TRUE(TapElementAtPath(Path(1)));
    EXPECT_TRUE(s.dropdown->IsExpanded());
    ASSERT_NE(s.dropdown->ListObject(), nullptr);
    EXPECT_NE(s.dropdown->ListObject(), before);
    rt.Step();
    // The new list shows the new value as chosen.
    ExpectMarked(1, 2);
}

TEST(DropdownListTest, OptionImagesShowBesideTheirText) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    // Set on one option before the list opens, so the other shows that an option without an image
    // gets no icon object at all, not an empty one.
    s.dropdown->options[1].image = "UI/Currency/gold";
    ASSERT_TRUE(TapElementAtPath("Canvas/Panel/Fps"));
    EXPECT_EQ(GameObject::Find(Path(0) + "/Icon"), nullptr);
    GameObject* icon = GameObject::Find(Path(1) + "/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->FindComponent<Image>()->sprite, "UI/Currency/gold");
    const Rect iconRect = WorldRectAt(Path(1) + "/Icon");
    const Rect labelRect = WorldRectAt(Path(1) + "/Label");
    EXPECT_LE(iconRect.xMax(), labelRect.xMin());
    EXPECT_TRUE(WorldRectAt(Path(1)).Contains(iconRect.center()));
}

}  // namespace
}  // namespace eng::ui
