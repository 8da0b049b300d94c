/*
 * Arranges children in rows, columns or grids, with no tracking of changes. A group lays itself
 * out when enabled; after that, whoever alters a child, a size or a setting has to ask for a
 * rebuild, directly or through LayoutRebuilder for a whole subtree. Each Rebuild measures, fits
 * its own rectangle if asked, and then places the children, in that order.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

// Null for an object with a plain Transform, which makes Rebuild return early.
RectTransform* LayoutGroup::rect() const { return dynamic_cast<RectTransform*>(transform()); }

namespace {
std::vector<RectTransform*> LayoutChildren(const Transform* t) {
    std::vector<RectTransform*> out;
    for (auto& child : t->Children())
        if (!child->IsDestroyed() && child->activeSelf())
            if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) out.push_back(rt);
    return out;
}

// Top-left of the group's rectangle in its own space.
Vector2 TopLeft(const RectTransform* rt) {
    const Rect r = rt->rect();
    return {r.xMin(), r.yMax()};
}

// Overwrites the child's anchors and position but not its size. For an 80 by 20 child, a pivot of
// (0, 1) lands exactly on the requested corner, while (1, 0) lands 80 right of it and 20 below.
void Place(RectTransform* child, Vector2 topLeftInParent, Vector2 parentTopLeft) {
    // Anchored at the parent's top-left corner: the anchor reference is (0, height) from its min.
    child->anchorMin = child->anchorMax = Vector2(0.0f, 1.0f);
    const Vector2 size = child->sizeDelta;
    const Vector2 pivotPoint = topLeftInParent + Vector2(child->pivot.x * size.x, -(1.0f - child->pivot.y) * size.y);
    child->anchoredPosition = pivotPoint - parentTopLeft;
}

void SetHeight(RectTransform* rt, float h) { rt->SetSizeWithCurrentAnchors(1, h); }
void SetWidth(RectTransform* rt, float w) { rt->SetSizeWithCurrentAnchors(0, w); }
}  // namespace

void HorizontalLayoutGroup::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    float x = padding.left;
    float tallest = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Gaps go between children only: three widths of 40 with gaps of 10 and side padding of 5
        // fit to 150.
        if (i > 0) x += spacing;
        tallest = std::max(tallest, kids[i]->sizeDelta.y);
        x += kids[i]->sizeDelta.x;
    }
    if (fitContent) {
        SetWidth(self, x + padding.right);
        SetHeight(self, tallest + padding.top + padding.bottom);
    }
    // The corner has to come from the rectangle as fitted, not as it was before.
    const Vector2 tl = TopLeft(self);
    float cursor = padding.left;
    for (auto* k : kids) {
        Place(k, tl + Vector2(cursor, -padding.top), tl);
        cursor += k->sizeDelta.x + spacing;
    }
}

// With top and bottom padding 8, spacing 4 and heights 20 and 30, the children start 8 and 32
// below the top and the fitted height is 70.
void VerticalLayoutGroup::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    float y = padding.top;
    float widest = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        if (i > 0) y += spacing;
        widest = std::max(widest, kids[i]->sizeDelta.x);
        y += kids[i]->sizeDelta.y;
    }
    if (fitContent) {
        SetHeight(self, y + padding.bottom);
        SetWidth(self, widest + padding.left + padding.right);
    }
    const Vector2 tl = TopLeft(self);
    float cursor = padding.top;
    for (auto* k : kids) {
        Place(k, tl + Vector2(padding.left, -cursor), tl);
        cursor += k->sizeDelta.y + spacing;
    }
}

void GridLayoutGroup::Rebuild() {
    RectTransform* self = rect();
    if (!self) return;
    auto kids = LayoutChildren(self);
    int columns = constraintCount;
    if (columns <= 0) {
        const float avail = self->rect().width - padding.left - padding.right;
        const float per = cellSize.x + spacing.x;
        // Adding one gap to the width makes up for the last column having none after it: 200
        // available, cells of 64 and gaps of 8 give 208 / 72, so 2 columns. The next line keeps a
        // narrow group from getting zero columns, which the divisions below could not take.
        columns = per > 0 ? static_cast<int>(std::floor((avail + spacing.x) / per)) : 1;
        columns = std::max(columns, 1);
    }
    // Rounds up, so 10 children in 4 columns take 3 rows.
    const int rows = kids.empty() ? 0 : static_cast<int>((kids.size() + columns - 1) / columns);
    if (fitContent) {
        const int usedColumns = std::min<int>(columns, static_cast<int>(kids.size()));
        // The max with 0 keeps an empty group at its padding instead of subtracting a gap.
        SetWidth(self, padding.left + padding.right + usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x);
        SetHeight(self, padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y);
    }
    const Vector2 tl = TopLeft(self);
    for (size_t i = 0; i < kids.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Children lose their own size to the cell size, and Place needs the new one.
        kids[i]->sizeDelta = cellSize;
        const Vector2 at(padding.left + col * (cellSize.x + spacing.x), -(padding.top + row * (cellSize.y + spacing.y)));
        Place(kids[i], tl + at, tl);
    }
}

namespace {
// Goes down before laying out, so each group measures children that are already fitted. The
// starting object's own activity is not tested, only that of the objects below it.
void RebuildPostOrder(Transform* t) {
    for (auto& child : t->Children())
        if (!child->IsDestroyed() && child->activeInHierarchy()) RebuildPostOrder(child->transform());
    for (auto* g : t->gameObject->GetComponents<LayoutGroup>())
        if (g->IsEnabled()) g->Rebuild();
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root && !root->IsDestroyed()) RebuildPostOrder(root);
}

}  // namespace eng::ui
