// The once-a-frame refresh of the interface: layout groups lay out again only when something they
// read or write has changed (or they were marked), and the draw list built in one walk of each
// tree agrees with what each element's own functions say.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

// A column that counts its layouts.
class CountingColumn : public ColumnLayout {
    ENG_COMPONENT(CountingColumn)
    int layouts = 0;
    // Counts the call before handing on to the real ColumnLayout::Rebuild, so the children are
    // still placed as usual. This is how the tests tell a skipped group from one that was laid out
    // again to the same result.
    void Rebuild() override {
        ++layouts;
        ColumnLayout::Rebuild();
    }
};

// Plain pointers to objects this struct does not own. Items are in creation order, and the first
// test writes to items[0] through items[2], so its columns need at least three.
struct Column {
    CountingColumn* group;
    std::vector<RectTransform*> items;
};

Column MakeColumn(const std::string& name, Transform* parent, int count) {
    Column c;
    RectTransform* rt = MakeRect(name, parent, 0, 0, 400, 600);
    c.group = rt->gameObject->AttachComponent<CountingColumn>();
    c.group->spacing = 5;
    for (int i = 0; i < count; ++i) c.items.push_back(MakeRect("Item" + std::to_string(i), rt, 0, 0, 100, 40));
    return c;
}

TEST(LayoutRefresh, OnlyChangedOrMarkedGroupsLayOutAgain) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    Column a = MakeColumn("A", canvas->transform(), 3);
    Column b = MakeColumn("B", canvas->transform(), 3);
    Canvas::RefreshAll();
    // The baseline is read after a first refresh, so the layouts a new group needs are already in
    // it and the later checks count only what a change causes.
    const int baseA = a.group->layouts, baseB = b.group->layouts;
    for (int i = 0; i < 5; ++i) Canvas::RefreshAll();
    EXPECT_EQ(a.group->layouts, baseA) << "nothing changed";
    EXPECT_EQ(b.group->layouts, baseB);

    // Each kind of change, by direct writes as tweens and panels make them.
    const struct {
        const char* what;
        // Only the last case calls the layout pass itself. The others just write fields, add a
        // child or switch one off, and the refresh has to notice that without being told.
        std::function<void()> change;
    } cases[] = {
        {"a child's size", [&] { a.items[1]->sizeOverAnchors.y = 80; }},
        {"a child pushed out of place", [&] { a.items[2]->anchorOffset = {300, 300}; }},
        {"a child hidden", [&] { a.items[0]->gameObject->SetActivation(false); }},
        {"a child added", [&] { MakeRect("Late", a.group->transform(), 0, 0, 10, 10); }},
        {"the spacing", [&] { a.group->spacing = 12; }},
        {"the padding", [&] { a.group->padding.top = 7; }},
        {"its own size", [&] { static_cast<RectTransform*>(a.group->transform())->sizeOverAnchors.x = 500; }},
        {"marked", [&] { LayoutPass::MarkDirty(static_cast<RectTransform*>(a.group->transform())); }},
    };
    // The cases share one column and are not undone: after the third has hidden items[0], the
    // later ones run with it hidden. The count is therefore taken afresh before each change, and a
    // new case must write a value that differs from the one already in place.
    for (const auto& c : cases) {
        const int before = a.group->layouts;
        c.change();
        Canvas::RefreshAll();
        EXPECT_EQ(a.group->layouts, before + 1) << c.what;
        // A layout writes its children's rectangles itself. If those writes counted as changes,
        // this second refresh would lay the group out again and the count would reach before + 2.
        Canvas::RefreshAll();
        EXPECT_EQ(a.group->layouts, before + 1) << c.what << ": once is enough";
    }
    EXPECT_EQ(b.group->layouts, baseB) << "the other column was never touched";
    // The pushed child is back in its place in the column.
    EXPECT_EQ(a.items[2]->anchorMin, Vector2(0, 1));
    EXPECT_NE(a.items[2]->anchorOffset, Vector2(300, 300));
}

// The height has to travel up two levels within one refresh: the item sizes the inner group, and
// the inner group's new size moves what the outer column places after it. Laying out the outer
// group only before the inner one would leave Below at its old place.
TEST(LayoutRefresh, AFittedInnerGroupResizesItsOuterGroupInTheSameRefresh) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    RectTransform* outer = MakeRect("Outer", canvas->transform(), 0, 0, 800, 800);
    outer->gameObject->AttachComponent<ColumnLayout>();
    RectTransform* inner = MakeRect("Inner", outer, 0, 0, 10, 10);
    auto* innerGroup = inner->gameObject->AttachComponent<ColumnLayout>();
    innerGroup->fitContent = true;
    RectTransform* item = MakeRect("Item", inner, 0, 0, 100, 50);
    RectTransform* below = MakeRect("Below", outer, 0, 0, 100, 20);
    Canvas::RefreshAll();
    EXPECT_FLOAT_EQ(inner->sizeOverAnchors.y, 50);
    const float belowTop = below->WorldRect().yMax();
    item->sizeOverAnchors.y = 120;
    Canvas::RefreshAll();
    EXPECT_FLOAT_EQ(inner->sizeOverAnchors.y, 120);
    // World y grows upwards, so a taller inner group pushes Below down by 120 - 50 = 70.
    EXPECT_FLOAT_EQ(below->WorldRect().yMax(), belowTop - 70);
}

// Every item of the draw list against the element's own RectTransform::WorldRect and
// Graphic::DrawColor, over a tree of turned, scaled, nested elements with groups and masks.
TEST(LayoutRefresh, DrawListAgreesWithEachElementsOwnFunctions) {
    HeadlessRuntime rt;
    Random::Seed(7);
    Canvas* canvas = MakeCanvas("Canvas", {1280, 720});
    // Each element made below joins this list and may become a parent, so the tree nests to a
    // random depth. The index drawn from it is valid only as long as the integer Range leaves out
    // its upper bound.
    std::vector<Transform*> parents{canvas->transform()};
    for (int i = 0; i < 120; ++i) {
        Transform* parent = parents[static_cast<size_t>(Random::Range(0, static_cast<int>(parents.size())))];
        RectTransform* rt = MakeRect("E" + std::to_string(i), parent, Random::Range(-50.0f, 200.0f),
                                     Random::Range(-50.0f, 200.0f), Random::Range(10.0f, 300.0f), Random::Range(10.0f, 300.0f));
        rt->anchorMin = {Random::Range(0.0f, 0.5f), Random::Range(0.0f, 0.5f)};
        // The spread is added to anchorMin, so max is never below min, and at most 0.5 + 0.5 = 1.
        rt->anchorMax = rt->anchorMin + Vector2(Random::Range(0.0f, 0.5f), Random::Range(0.0f, 0.5f));
        rt->pivot = {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f)};
        // The steps 7, 5, 9 and 13 coincide at some indices, so features meet on one element: 0
        // has all four, 35 is turned and scaled, 45 is scaled and grouped.
        if (i % 7 == 0) rt->SetLocalRotation(Quat::Euler(0, 0, Random::Range(-40.0f, 40.0f)));
        if (i % 5 == 0) rt->SetLocalScale({Random::Range(0.5f, 1.5f), Random::Range(0.5f, 1.5f), 1});
        if (i % 9 == 0) {
            auto* g = rt->gameObject->AttachComponent<ElementGroup>();
            g->alpha = Random::Range(0.2f, 1.0f);
            // Of the grouped elements, 0 and 18 ignore the groups above them while 9 and 27 still
            // take them into account, so both paths are compared.
            g->ignoreParentGroups = i % 18 == 0;
        }
        if (i % 13 == 0) rt->gameObject->AttachComponent<RectClip>();
        if (i % 2) rt->gameObject->AttachComponent<Image>()->color = Color(1, 1, 1, Random::Range(0.1f, 1.0f));
        else rt->gameObject->AttachComponent<Text>()->text = "<b>n</b> " + std::to_string(i);
        parents.push_back(rt);
    }
    Canvas::RefreshAll();
    const auto items = CollectDrawList();
    // Each of the 120 elements got one graphic, an Image on odd indices and a Text on even ones,
    // so the list must hold one item for each. Elements with a RectClip are listed too.
    ASSERT_EQ(items.size(), 120u);
    for (const DrawItem& item : items) {
        const Rect expected = item.graphic->rectTransform()->WorldRect();
        const std::string& name = item.graphic->gameObject->name;
        EXPECT_NEAR(item.worldRect.x, expected.x, 1e-2f) << name;
        EXPECT_NEAR(item.worldRect.y, expected.y, 1e-2f) << name;
        EXPECT_NEAR(item.worldRect.width, expected.width, 1e-2f) << name;
        EXPECT_NEAR(item.worldRect.height, expected.height, 1e-2f) << name;
        EXPECT_NEAR(item.color.a, item.graphic->DrawColor().a, 1e-5f) << name;
        EXPECT_EQ(item.canvas, canvas);
        if (auto* text = dynamic_cast<Text*>(item.graphic)) {
            EXPECT_EQ(item.spans.size(), text->Spans().size()) << name;
        }
    }
    // Elements' local positions follow their anchored values after the refresh.
    for (Transform* t : parents) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || t == canvas->transform()) continue;
        EXPECT_NEAR(rt->localPosition().x, rt->ComputedLocalPosition().x, 1e-3f);
        EXPECT_NEAR(rt->localPosition().y, rt->ComputedLocalPosition().y, 1e-3f);
    }
}

// CachedSpans is read straight after the writes with no refresh between, so the cache has to
// notice by itself that the text or the switch is no longer what it was built from.
TEST(LayoutRefresh, ALabelsSpansFollowItsTextAndRichTextSwitch) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* label = MakeRect("Label", canvas->transform(), 0, 0, 100, 40)->gameObject->AttachComponent<Text>();
    label->text = "<b>a</b>b";
    EXPECT_EQ(label->CachedSpans().size(), 2u);
    label->text = "plain";
    ASSERT_EQ(label->CachedSpans().size(), 1u);
    EXPECT_EQ(label->CachedSpans()[0].text, "plain");
    label->text = "<b>x</b>";
    label->richText = false;
    ASSERT_EQ(label->CachedSpans().size(), 1u);
    EXPECT_EQ(label->CachedSpans()[0].text, "<b>x</b>");
}

}  // namespace
}  // namespace eng::ui
