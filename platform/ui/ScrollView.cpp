/*
 * Keeps no scroll position of its own: each read measures the fraction from where the content
 * lies, with both boxes taken into the viewport's space. Dragging, the two scrollbars and the
 * other setters all end in the one-axis SetScrollFraction, which shifts the content's
 * anchorOffset, then moves the bars quietly and raises onValueChanged. Without content or a view
 * rectangle, nothing moves.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Scrollbar.h"

namespace eng::ui {

void ScrollView::Awake() {
    if (RectTransform* view = ViewRect(); view && !view->gameObject->FindComponent<RectClip>())
        view->gameObject->AttachComponent<RectClip>();
}

void ScrollView::Start() {
    // The scrollbars may outlive the scroll view.
    Handle<ScrollView> self(this);
    // The callbacks hold a handle instead of this and look it up on every call, so a bar that
    // changes later finds null, not a dangling pointer.
    if (auto* h = horizontalScrollbar.Get())
        h->onValueChanged.Subscribe([self](float v) { if (auto* s = self.Get()) s->SetScrollFraction(v, 0); });
    if (auto* v = verticalScrollbar.Get())
        v->onValueChanged.Subscribe([self](float v2) { if (auto* s = self.Get()) s->SetScrollFraction(v2, 1); });
    SyncScrollbars();
}

RectTransform* ScrollView::ViewRect() const {
    if (auto* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Bounds ScrollView::ViewBounds() const {
    RectTransform* view = ViewRect();
    if (!view) return {};
    const Rect r = view->rect();
    return {Vector3(r.min(), 0.0f), Vector3(r.max(), 0.0f)};
}

Bounds ScrollView::ContentBounds() const {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!view || !c) return {};
    Vector3 corners[4];
    c->WorldCorners(corners);
    const Matrix4 toView = glm::inverse(UiLocalToWorld(view));
    Bounds b;
    // Seeded from a real corner: the default box sits at the origin and would stretch the result
    // to include it.
    b.min = b.max = Vector3(toView * Vector4(corners[0], 1.0f));
    for (int i = 1; i < 4; ++i) b.Encapsulate(Vector3(toView * Vector4(corners[i], 1.0f)));
    return b;
}

// Content from -250 to 250 in a view from -100 to 100 hides 300, so the fraction is (-100 + 250) /
// 300 = 0.5. Content pulled past an edge reads below 0 or above 1. When everything fits there is
// nothing to divide by, and the answer is 1 or 0 by which side the content's minimum lies on.
float ScrollView::ScrollFraction(int axis) const {
    const Bounds cb = ContentBounds();
    const Bounds vb = ViewBounds();
    const float hidden = cb.size()[axis] - vb.size()[axis];
    if (hidden <= 0.0f) return vb.min[axis] > cb.min[axis] ? 1.0f : 0.0f;
    return (vb.min[axis] - cb.min[axis]) / hidden;
}

void ScrollView::SetScrollFraction(float value, int axis) {
    RectTransform* c = content.Get();
    RectTransform* view = ViewRect();
    if (!c || !view) return;
    const Bounds cb = ContentBounds();
    const Bounds vb = ViewBounds();
    const float hidden = cb.size()[axis] - vb.size()[axis];
    if (hidden <= 0.0f) return;
    // Inverse of ScrollFraction: with the view's minimum at -100 and 300 hidden, 0.25 wants the
    // content's minimum at -175. The value is not clamped here; OnDrag clamps its own.
    const float wantedMin = vb.min[axis] - value * hidden;
    const float offsetInView = wantedMin - cb.min[axis];
    // The offset is in the viewport's space; the content moves in its parent's.
    Vector3 a = UiLocalToWorldPoint(view, Vector3(0.0f));
    Vector3 delta(0.0f);
    delta[axis] = offsetInView;
    // Mapping two points and subtracting cancels the translation, so only the scale and rotation
    // between the two spaces affect the move.
    Vector3 b = UiLocalToWorldPoint(view, delta);
    const Transform* parent = c->parent();
    const Vector3 pa = UiWorldToLocalPoint(parent, a);
    const Vector3 pb = UiWorldToLocalPoint(parent, b);
    const Vector2 move = Vector2(pb - pa);
    if (move == Vector2(0.0f)) return;
    c->anchorOffset += move;
    c->SyncLocalPosition();
    SyncScrollbars();
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollView::normalizedPosition() const { return {ScrollFraction(0), ScrollFraction(1)}; }
// Each axis that moves raises its own event, so a listener may be called twice, the first time
// with y still at its old fraction.
void ScrollView::SetScrollFraction(Vector2 p) {
    SetScrollFraction(p.x, 0);
    SetScrollFraction(p.y, 1);
}
float ScrollView::horizontalScrollFraction() const { return ScrollFraction(0); }
float ScrollView::verticalScrollFraction() const { return ScrollFraction(1); }
void ScrollView::SetHorizontalScrollFraction(float v) { SetScrollFraction(v, 0); }
void ScrollView::SetVerticalScrollFraction(float v) { SetScrollFraction(v, 1); }

Rect ScrollView::ClipRect() const {
    RectTransform* view = ViewRect();
    return view ? view->WorldRect() : Rect{};
}

void ScrollView::OnDrag(const PointerEvent& e) {
    RectTransform* c = content.Get();
    RectTransform* view = ViewRect();
    if (!c || !view || !IsEnabledAndActive()) return;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const Bounds cb = ContentBounds();
        const Bounds vb = ViewBounds();
        const float hidden = cb.size()[axis] - vb.size()[axis];
        if (hidden <= 0.0f) continue;
        // Screen pixels to viewport units along the axis.
        const float unit = UiLocalToWorldPoint(view, Vector3(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, 0.0f))[axis] -
                           UiLocalToWorldPoint(view, Vector3(0.0f))[axis];
        if (unit == 0.0f) continue;
        // In a viewport drawn at scale 2, a 30 pixel drag is 15 units; with 300 hidden the
        // fraction drops by 0.05.
        const float moved = e.delta[axis] / unit;
        // Dragging the content towards the minimum shows more of its far side.
        SetScrollFraction(Scalar::Clamp01(ScrollFraction(axis) - moved / hidden), axis);
    }
}

// The quiet setter matters: a notifying one would call back into SetScrollFraction through the
// subscriptions made in Start.
void ScrollView::SyncScrollbars() {
    if (auto* h = horizontalScrollbar.Get()) h->SetValueQuietly(ScrollFraction(0));
    if (auto* v = verticalScrollbar.Get()) v->SetValueQuietly(ScrollFraction(1));
}

}  // namespace eng::ui
