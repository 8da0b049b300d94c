/*
 * Arranges a group's children and notices when that has to be done again. Each Rebuild measures
 * the active children, resizes its own rectangle if fitContent is set, and then places the
 * children from the top-left corner. Enabled groups register in a shared list, which RunChanged
 * walks deepest first, rebuilding those whose snapshot differs from the one stored after their
 * last layout. LayoutPass::Run instead rebuilds a subtree without comparing anything.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/EnabledList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCast.h"

namespace eng::ui {

// Null when the object's transform is not a RectTransform; Rebuild and Snapshot then do nothing.
RectTransform* Layout::rect() const { return As<RectTransform>(transform()); }

namespace {
EnabledList<Layout>& Groups() { return EnabledListOf<Layout>(); }

std::vector<RectTransform*> LayoutChildren(const Transform* t) {
    std::vector<RectTransform*> out;
    for (auto& child : t->Children())
        if (!child->IsDestroyed() && child->LocallyActive())
            if (auto* rt = As<RectTransform>(child->transform())) out.push_back(rt);
    return out;
}

void AppendVector(std::vector<float>& out, Vector2 v) {
    out.push_back(v.x);
    out.push_back(v.y);
}

// Top-left of the group's rectangle in its own space.
Vector2 TopLeft(const RectTransform* rt) {
    const Rect r = rt->rect();
    return {r.xMin(), r.yMax()};
}

// The child's size must be final before this call, since the pivot offset is worked out from it. Y
// points up, so the pivot lies (1 - pivot.y) of the height below the top. A 100 by 40 child with a
// centred pivot, put 10 right of and 5 below the corner, gets the offset (60, -25).
void Place(RectTransform* child, Vector2 topLeftInParent, Vector2 parentTopLeft) {
    // Anchored at the parent's top-left corner: the anchor reference is (0, height) from its min.
    child->anchorMin = child->anchorMax = Vector2(0.0f, 1.0f);
    const Vector2 size = child->sizeOverAnchors;
    const Vector2 pivotPoint = topLeftInParent + Vector2(child->pivot.x * size.x, -(1.0f - child->pivot.y) * size.y);
    child->anchorOffset = pivotPoint - parentTopLeft;
}

void SetHeight(RectTransform* rt, float h) { rt->SetSizeKeepingAnchors(1, h); }
void SetWidth(RectTransform* rt, float w) { rt->SetSizeKeepingAnchors(0, w); }
}  // namespace

// The first pass only measures; the second places. With left and right padding 10, spacing 5 and
// widths 50 and 30, x reaches 95, the fitted width is 105, and the children start at 10 and 65.
void RowLayout::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    float x = padding.left;
    float tallest = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        if (i > 0) x += spacing;
        tallest = std::max(tallest, kids[i]->sizeOverAnchors.y);
        x += kids[i]->sizeOverAnchors.x;
    }
    if (fitContent) {
        SetWidth(self, x + padding.right);
        SetHeight(self, tallest + padding.top + padding.bottom);
    }
    // Read after the fit, because resizing can move the corner.
    const Vector2 tl = TopLeft(self);
    float cursor = padding.left;
    for (auto* k : kids) {
        Place(k, tl + Vector2(cursor, -padding.top), tl);
        cursor += k->sizeOverAnchors.x + spacing;
    }
}

// The same two passes as RowLayout, turned downwards: heights add up and the widest child sets the
// fitted width. The cursor counts down from the top as a positive number and is negated when
// placing.
void ColumnLayout::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    float y = padding.top;
    float widest = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        if (i > 0) y += spacing;
        widest = std::max(widest, kids[i]->sizeOverAnchors.x);
        y += kids[i]->sizeOverAnchors.y;
    }
    if (fitContent) {
        SetHeight(self, y + padding.bottom);
        SetWidth(self, widest + padding.left + padding.right);
    }
    const Vector2 tl = TopLeft(self);
    float cursor = padding.top;
    for (auto* k : kids) {
        Place(k, tl + Vector2(padding.left, -cursor), tl);
        cursor += k->sizeOverAnchors.y + spacing;
    }
}

void GridLayout::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    int columns = constraintCount;
    if (columns <= 0) {
        const float avail = self->rect().width - padding.left - padding.right;
        const float per = cellSize.x + spacing.x;
        // n cells take n - 1 gaps, so one extra gap is added to make the division exact: 320
        // available, cells of 100 and gaps of 10 give 330 / 110 = 3 columns. A cell and gap that
        // add up to zero or less would break the division, so they give one column.
        columns = per > 0 ? static_cast<int>(std::floor((avail + spacing.x) / per)) : 1;
        columns = std::max(columns, 1);
    }
    // Rounds up: 7 children in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = kids.empty() ? 0 : static_cast<int>((kids.size() + columns - 1) / columns);
    if (fitContent) {
        // Two children in a five-column grid fit to two columns, not five.
        const int usedColumns = std::min<int>(columns, static_cast<int>(kids.size()));
        SetWidth(self, padding.left + padding.right + usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x);
        SetHeight(self, padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y);
    }
    const Vector2 tl = TopLeft(self);
    for (size_t i = 0; i < kids.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // The grid dictates the size, and it must be set before Place reads it.
        kids[i]->sizeOverAnchors = cellSize;
        const Vector2 at(padding.left + col * (cellSize.x + spacing.x), -(padding.top + row * (cellSize.y + spacing.y)));
        Place(kids[i], tl + at, tl);
    }
}

// The list holds plain pointers, so a group must leave it before its memory goes.
Layout::~Layout() { Groups().Remove(this); }

void Layout::OnEnable() {
    Groups().Add(this);
    Rebuild();
    // Rebuild alone stores no snapshot. Staying dirty makes the next RebuildIfChanged lay out once
    // more and record one.
    dirty = true;
}

void Layout::OnDisable() { Groups().Remove(this); }

void Layout::Snapshot(std::vector<float>& out) const {
    out.clear();
    RectTransform* self = rect();
    if (!self) return;
    const Rect r = self->rect();
    out.insert(out.end(), {r.x, r.y, r.width, r.height, padding.left, padding.right, padding.top, padding.bottom,
                           fitContent ? 1.0f : 0.0f});
    AppendSettings(out);
    for (auto& child : self->Children()) {
        // The child's identity as well as its values: a child swapped for an equal one still moves.
        const auto id = reinterpret_cast<uintptr_t>(child.get());
        // A float holds whole numbers of 24 bits exactly, so the address is split into pieces of
        // 24, 24 and 16 bits; converted whole, two nearby addresses could compare equal.
        out.push_back(static_cast<float>(id & 0xffffff));
        out.push_back(static_cast<float>((id >> 24) & 0xffffff));
        out.push_back(static_cast<float>(id >> 48));
        const auto* rt = child->IsDestroyed() ? nullptr : As<RectTransform>(child->transform());
        // 2 is an active child, 1 an inactive one, and 0 one without a usable rectangle, which
        // adds no further values.
        out.push_back(rt ? (child->LocallyActive() ? 2.0f : 1.0f) : 0.0f);
        if (!rt) continue;
        AppendVector(out, rt->sizeOverAnchors);
        AppendVector(out, rt->pivot);
        AppendVector(out, rt->anchorMin);
        AppendVector(out, rt->anchorMax);
        AppendVector(out, rt->anchorOffset);
    }
}

bool Layout::RebuildIfChanged() {
    static thread_local std::vector<float> now;
    Snapshot(now);
    if (!dirty && now == lastState) return false;
    Rebuild();
    // Taken again after the rebuild, so the group's own writes to its children and rectangle do
    // not count as a change next time.
    Snapshot(lastState);
    dirty = false;
    return true;
}

namespace {
// Children go first, so a parent measures sizes its nested groups have already fitted. Inactive
// branches are skipped.
void RebuildPostOrder(Transform* t) {
    for (auto& child : t->Children())
        if (!child->IsDestroyed() && child->ActiveInScene()) RebuildPostOrder(child->transform());
    for (auto* g : t->gameObject->FindComponents<Layout>())
        if (g->IsEnabled()) g->Rebuild();
}

size_t Depth(const Transform* t) {
    size_t d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}
}  // namespace

void LayoutPass::Run(RectTransform* root) {
    if (root && !root->IsDestroyed()) RebuildPostOrder(root);
}

void LayoutPass::RunChanged() {
    std::vector<std::pair<size_t, Layout*>> order;
    order.reserve(Groups().size());
    for (Layout* g : Groups().Items())
        if (Live(g)) order.emplace_back(Depth(g->transform()), g);
    // A nested group that resizes itself alters its parent's snapshot, and the parent, coming
    // later, picks that up in the same pass. Groups of equal depth keep their list order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, g] : order) g->RebuildIfChanged();
}

void LayoutPass::MarkDirty(RectTransform* root) {
    if (!root || root->IsDestroyed()) return;
    for (auto* g : root->gameObject->FindComponents<Layout>()) g->MarkDirty();
}

}  // namespace eng::ui
