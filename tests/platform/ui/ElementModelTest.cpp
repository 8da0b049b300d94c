/*
 * Builds small trees of interface elements and checks the numbers that come out: world rectangles,
 * canvas scale, inherited alpha, the draw list, layouts and scrolling. Each test starts a
 * HeadlessRuntime before it makes any object, places elements by anchors, pivot and size, then
 * reads the results in world units with y growing upward. Rectangles are asked for directly after
 * the fields are set, while the layout tests first run a pass, since stacking and wrapping write
 * into the children. Expected values are worked out by hand from the parent's edges.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

TEST(RectTransformTest, StretchedChildFollowsParentSizeAndAnchors) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* parent = MakeRect("Panel", canvas->transform(), 100, 200, 400, 300);
    GameObject* go = GameObject::Create("Fill", parent);
    auto* child = AddRectTransform(go);
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 1};
    child->sizeOverAnchors = {-20, -40};  // 10 and 20 inset on each side
    // With the pivot in the middle the negative size is shared by both sides: the width is 400 -
    // 20 = 380 and the left edge 100 + 10 = 110.
    child->pivot = {0.5f, 0.5f};
    const Rect r = child->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 110);
    EXPECT_FLOAT_EQ(r.y, 220);
    EXPECT_FLOAT_EQ(r.width, 380);
    EXPECT_FLOAT_EQ(r.height, 260);
    Vector3 c[4];
    child->WorldCorners(c);
    // Corner 1 takes the left edge and the top, 220 + 260 = 480; corner 3 takes the bottom and the
    // right edge, 110 + 380 = 490.
    EXPECT_EQ(c[1], Vector3(110, 480, 0));  // top-left
    EXPECT_EQ(c[3], Vector3(490, 220, 0));  // bottom-right
}

TEST(RectTransformTest, PivotAndAnchoredPositionPlaceThePivotPoint) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Badge", canvas->transform());
    auto* r = AddRectTransform(go);
    r->anchorMin = r->anchorMax = {1, 1};  // top-right corner of the screen
    r->pivot = {1, 1};
    r->anchorOffset = {-10, -10};
    // Both anchors are one point, so the parent adds nothing to the size and this is the whole of
    // it. The pivot lands at 1920 - 10 = 1910, and the left edge at 1910 - 50 = 1860.
    r->sizeOverAnchors = {50, 20};
    const Rect w = r->WorldRect();
    EXPECT_FLOAT_EQ(w.xMax(), 1910);
    EXPECT_FLOAT_EQ(w.yMax(), 1070);
    EXPECT_FLOAT_EQ(w.x, 1860);
    // The local position holds the pivot's place, here the top-right corner, and not the
    // rectangle's lower left corner.
    r->SyncLocalPosition();
    EXPECT_FLOAT_EQ(r->localPosition().x, 1910);
    EXPECT_FLOAT_EQ(r->localPosition().y, 1070);
}

TEST(CanvasTest, ScalesReferenceLayoutToTheScreen) {
    HeadlessRuntime rt;
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The expected scales follow from a 1920 by 1080 reference. The blend works on powers: a
    // screen twice as wide and equally high gives 2^0.5 * 1^0.5 = 1.414 at one half, where a plain
    // average would give 1.5.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},
        {{960, 540}, 0.5f, 0.5f},
        {{3840, 1080}, 0.0f, 2.0f},   // by width
        {{3840, 1080}, 1.0f, 1.0f},   // by height
        {{3840, 1080}, 0.5f, 1.41421356f},
    };
    for (const auto& c : cases) {
        Canvas* canvas = MakeCanvas("C", c.screen);
        canvas->widthHeightBlend = c.match;
        // The blend is set after the canvas was made, so the scale is worked out again before it
        // is read.
        canvas->Refresh();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        auto* root = dynamic_cast<RectTransform*>(canvas->transform());
        // The root's world rectangle is in screen pixels whatever the scale; only what is authored
        // inside it is multiplied.
        const Rect screen = root->WorldRect();
        EXPECT_NEAR(screen.width, c.screen.x, 1e-2f);
        EXPECT_NEAR(screen.height, c.screen.y, 1e-2f);
        // An element authored at the reference centre stays at the screen's centre.
        GameObject* go = GameObject::Create("Mid", canvas->transform());
        auto* mid = AddRectTransform(go);
        // Only the size is given, so the centre comes from the default anchors and pivot. Ten
        // units become 5 pixels at scale 0.5 and about 14.14 at 1.414.
        mid->sizeOverAnchors = {10, 10};
        EXPECT_NEAR(mid->WorldRect().center().x, c.screen.x / 2, 1e-2f);
        EXPECT_NEAR(mid->WorldRect().width, 10 * c.scale, 1e-3f);
    }
}

TEST(CanvasGroupTest, AlphaMultipliesAndIgnoreParentStopsInheritance) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* outer = MakeRect("Outer", canvas->transform(), 0, 0, 100, 100);
    outer->gameObject->AttachComponent<ElementGroup>()->alpha = 0.5f;
    auto* inner = MakeRect("Inner", outer, 0, 0, 10, 10);
    auto* innerGroup = inner->gameObject->AttachComponent<ElementGroup>();
    innerGroup->alpha = 0.5f;
    auto* img = inner->gameObject->AttachComponent<Image>();
    img->color = Color(1, 0, 0, 0.8f);
    // The colour's own alpha is multiplied by each group up the tree: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.2f);
    innerGroup->ignoreParentGroups = true;
    // The inner group still applies but the walk upward ends there: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.4f);
    // A disabled group neither multiplies nor shields. If only its alpha still counted the result
    // would be 0.2, and if only its shield did, 0.8.
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.4f);  // the outer group again
}

TEST(DrawListTest, OrderColourSpritesTextAndScrollClip) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* view = MakeRect("Scroll", canvas->transform(), 100, 100, 200, 200);
    auto* scroll = view->gameObject->AttachComponent<ScrollView>();
    auto* content = MakeRect("Content", view, 0, -300, 200, 500);
    scroll->content = content;
    auto* row = MakeRect("Row", content, 0, 0, 200, 50);
    auto* img = row->gameObject->AttachComponent<Image>();
    img->sprite = "row-bg";
    auto* label = MakeRect("Label", row, 0, 0, 200, 50)->gameObject->AttachComponent<Text>();
    label->text = "<color=#FF0000>12</color>";
    // The view and the content carry no graphic of their own, so two entries are expected, the
    // parent's image before its child's text.
    const auto list = CollectDrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].graphic, img);
    EXPECT_EQ(list[0].sprite, "row-bg");
    EXPECT_TRUE(list[0].clipped);
    // The clip is the scroll view's own rectangle, handed down through the content to the row.
    EXPECT_EQ(list[0].clipRect, (Rect{100, 100, 200, 200}));
    EXPECT_EQ(list[1].graphic, label);
    ASSERT_EQ(list[1].spans.size(), 1u);
    // The colour tag is parsed away and leaves one span holding just the visible characters.
    EXPECT_EQ(list[1].spans[0].text, "12");
    EXPECT_LT(list[0].order, list[1].order);
    // Switching off the row takes its label out too, although the label itself was not touched.
    row->gameObject->SetActivation(false);
    EXPECT_TRUE(CollectDrawList().empty());
}

TEST(LayoutTest, VerticalStacksFromTopAndFitsContent) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* list = MakeRect("List", canvas->transform(), 0, 0, 300, 10);
    // With the pivot on the top edge, fitting the height moves the bottom edge and leaves the top
    // where it is.
    list->pivot = {0, 1};
    auto* layout = list->gameObject->AttachComponent<ColumnLayout>();
    layout->padding.top = 5;
    layout->spacing = 10;
    layout->fitContent = true;
    auto* a = MakeRect("A", list, 0, 0, 100, 40);
    auto* hidden = MakeRect("Hidden", list, 0, 0, 100, 999);
    hidden->gameObject->SetActivation(false);
    auto* b = MakeRect("B", list, 0, 0, 80, 60);
    LayoutPass::Run(list);
    // The inactive child adds neither its 999 nor a second gap, so the height is 115, with one
    // spacing between the two visible rows.
    EXPECT_FLOAT_EQ(list->rect().height, 5 + 40 + 10 + 60);
    const Rect la = list->WorldRect();
    EXPECT_FLOAT_EQ(a->WorldRect().yMax(), la.yMax() - 5);
    // Measured from the list's top, this row starts at 5 + 40 + 10 = 55.
    EXPECT_FLOAT_EQ(b->WorldRect().yMax(), a->WorldRect().yMin() - 10);
    EXPECT_FLOAT_EQ(b->WorldRect().x, la.x);
}

TEST(LayoutTest, GridWrapsAtConstraintCount) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* grid = MakeRect("Grid", canvas->transform(), 0, 500, 1000, 500);
    auto* g = grid->gameObject->AttachComponent<GridLayout>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    // The count decides the wrap, not the room: a width of 1000 would hold nine cells of 100 with
    // gaps of 10.
    g->constraintCount = 2;
    RectTransform* cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = MakeRect("Cell" + std::to_string(i), grid, 0, 0, 1, 1);
    g->Rebuild();
    // The grid's top is at 500 + 500 = 1000, so the first row's bottom is 950. The third cell
    // starts a new row at 950 - 5 - 50 = 895. The cells' own size of 1 by 1 gives way to cellSize.
    EXPECT_EQ(cells[0]->WorldRect(), (Rect{0, 950, 100, 50}));
    EXPECT_EQ(cells[1]->WorldRect(), (Rect{110, 950, 100, 50}));
    EXPECT_EQ(cells[2]->WorldRect(), (Rect{0, 895, 100, 50}));
}

TEST(ScrollViewTest, NormalizedPositionMovesContentWithinViewport) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* view = MakeRect("Scroll", canvas->transform(), 0, 0, 200, 100);
    auto* scroll = view->gameObject->AttachComponent<ScrollView>();
    auto* content = MakeRect("Content", view, 0, -300, 200, 400);  // top edge showing
    scroll->content = content;
    // The fraction runs from 0 at the bottom to 1 at the top over the hidden height, 400 - 100 =
    // 300. The content's y is therefore -300 times the fraction, which gives -150 at one half.
    EXPECT_FLOAT_EQ(scroll->verticalScrollFraction(), 1.0f);
    scroll->SetVerticalScrollFraction(0.0f);
    EXPECT_FLOAT_EQ(content->WorldRect().y, 0.0f);  // bottom edge showing
    EXPECT_FLOAT_EQ(scroll->verticalScrollFraction(), 0.0f);
    scroll->SetVerticalScrollFraction(0.5f);
    EXPECT_FLOAT_EQ(content->WorldRect().y, -150.0f);
    EXPECT_FLOAT_EQ(scroll->verticalScrollFraction(), 0.5f);
    // Content no wider than the view: the horizontal position cannot move.
    const Vector2 before = content->anchorOffset;
    // Content and view are both 200 wide, so the range is zero and the offset has to stay exactly
    // as it was, whatever fraction is asked for.
    scroll->SetHorizontalScrollFraction(0.7f);
    EXPECT_EQ(content->anchorOffset, before);
}

}  // namespace
}  // namespace eng::ui

namespace eng::ui {
namespace {

TEST(RectTransformTest, ReplacingThePlainTransformKeepsPlaceChildrenAndPose) {
    HeadlessRuntime rt;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = GameObject::Create("Element", parent->transform());
    GameObject* child = GameObject::Create("Child", go->transform());
    // Set on the plain transform before the swap, so that the scale read later can only have been
    // carried over.
    go->transform()->SetLocalScale(Vector3(2.0f));
    RectTransform* r = AddRectTransform(go);
    ASSERT_NE(r, nullptr);
    // The object's transform is now another component, so it is asked for afresh here and not
    // taken from an earlier pointer. The parent link, the child's link and the path lookup must
    // all lead through the new one.
    EXPECT_EQ(go->transform(), r);
    EXPECT_EQ(go->FindComponent<Transform>(), r);
    EXPECT_EQ(r->parent(), parent->transform());
    EXPECT_EQ(child->transform()->parent(), r);
    EXPECT_EQ(parent->transform()->Find("Element/Child"), child->transform());
    EXPECT_EQ(r->localScale(), Vector3(2.0f));
    EXPECT_EQ(AddRectTransform(go), r);  // already one: the same
    // Runs one frame over the tree after the swap.
    rt.Step();
}

}  // namespace
}  // namespace eng::ui
