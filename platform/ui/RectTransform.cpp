/*
 * Turns anchors, pivot and offsets into rectangles, positions and matrices, computed afresh on
 * each call with nothing cached. A rectangle depends on its parent's size, so rect() climbs
 * through ParentRect until an ancestor has no RectTransform, while UiLocalToWorld climbs the whole
 * transform chain. Walks over a tree can hand the parent rectangle down through RectIn and
 * LocalPositionIn and spare the repeated climb.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/UiCast.h"

namespace eng::ui {

Rect Rect::Intersect(const Rect& o) const {
    const Vector2 lo = glm::max(min(), o.min());
    Vector2 hi = glm::min(max(), o.max());
    // Without an overlap hi falls below lo and the size would be negative: x ranges 0..10 and
    // 20..30 give lo 20 and hi 10, raised here to 20.
    hi = glm::max(hi, lo);
    return MinMax(lo, hi);
}

Rect RectTransform::ParentRect() const {
    if (auto* p = As<RectTransform>(parent())) return p->rect();
    return {};
}

// With a parent 200 wide, anchors 0 to 1 and sizeOverAnchors -20 the width is 180; pivot 0.5 then
// makes it run from -90 to 90.
Rect RectTransform::RectIn(const Rect& pr) const {
    const Vector2 size = pr.size() * (anchorMax - anchorMin) + sizeOverAnchors;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

Vector3 RectTransform::LocalPositionIn(const Rect& pr) const {
    const Vector2 anchorRef = pr.min() + pr.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Vector2 p = anchorRef + anchorOffset;
    return {p.x, p.y, localPosition().z};
}

Vector3 RectTransform::ComputedLocalPosition() const { return LocalPositionIn(ParentRect()); }

void RectTransform::SyncLocalPosition() {
    const Vector3 p = ComputedLocalPosition();
    SetLocalPosition({p.x, p.y, localPosition().z});
}

void RectTransform::LocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::WorldCorners(Vector3 corners[4]) const {
    LocalCorners(corners);
    const Matrix4 m = UiLocalToWorld(this);
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(corners[i], 1.0f));
}

Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    WorldCorners(c);
    Vector2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vector2(c[i]));
        hi = glm::max(hi, Vector2(c[i]));
    }
    return Rect::MinMax(lo, hi);
}

// Solves the size formula of RectIn for sizeOverAnchors: parent 200, anchors 0 to 0.5 and size 150
// store 50. With anchors apart, the size still follows later changes of the parent.
void RectTransform::SetSizeKeepingAnchors(int axis, float size) {
    const Rect pr = ParentRect();
    const int a = axis == 0 ? 0 : 1;
    sizeOverAnchors[a] = size - pr.size()[a] * (anchorMax[a] - anchorMin[a]);
}

RectTransform* AddRectTransform(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = As<RectTransform>(object->transform())) return rt;
    const std::shared_ptr<Object> keep = object->transform()->shared_from_this();
    return object->AttachComponent<RectTransform>();
}

// A point is scaled first, then rotated, then moved, then taken through the parent's matrix.
Matrix4 UiLocalToWorld(const Transform* t) {
    if (!t) return Matrix4(1.0f);
    const Matrix4 parentM = UiLocalToWorld(t->parent());
    Vector3 local = t->localPosition();
    if (auto* rt = As<RectTransform>(t)) local = rt->ComputedLocalPosition();
    Matrix4 m = glm::translate(parentM, local);
    m = m * glm::mat4_cast(t->localRotation());
    return glm::scale(m, t->localScale());
}

Vector3 UiLocalToWorldPoint(const Transform* t, const Vector3& local) {
    return Vector3(UiLocalToWorld(t) * Vector4(local, 1.0f));
}

Vector3 UiWorldToLocalPoint(const Transform* t, const Vector3& world) {
    return Vector3(glm::inverse(UiLocalToWorld(t)) * Vector4(world, 1.0f));
}

}  // namespace eng::ui
