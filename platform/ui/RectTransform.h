#pragma once
// The rectangle of an interface element, placed relative to its parent's rectangle.
//
// The element's rectangle is (parent size * (anchorMax - anchorMin) + sizeOverAnchors) wide and high. Its
// pivot sits at the parent point lerp(anchorMin, anchorMax, pivot) offset by anchorOffset. A
// root element (no rectangle above it) has a zero-size parent rectangle at its parent's origin.
//
// Positions derive from the anchored values at every read, so a tween may write anchorOffset
// directly; localPosition.xy of the plain transform is brought up to date by SyncLocalPosition
// (the canvases do that once a frame for their trees).
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace eng::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges included, so a tap on the border of a button still counts.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The overlap; zero-sized at the nearer corner when there is none.
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

// An axis-aligned box in 3D (world or local space).
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

class RectTransform : public Transform {
    ENG_COMPONENT(RectTransform)

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorOffset{0.0f, 0.0f};
    Vector2 sizeOverAnchors{100.0f, 100.0f};
    ENG_FIELDS(RectTransform, anchorMin, anchorMax, pivot, anchorOffset, sizeOverAnchors)

    // In the element's own space, relative to its pivot.
    Rect rect() const;
    // The parent's rectangle in the parent's space; zero-sized at the origin for a root element.
    Rect ParentRect() const;
    // Where the pivot lies in the parent's space.
    Vector3 ComputedLocalPosition() const;
    // Writes ComputedLocalPosition into localPosition (x and y; z is kept).
    void SyncLocalPosition();
    // rect() and ComputedLocalPosition() for a given parent rectangle, for walks that pass it down.
    Rect RectIn(const Rect& parentRect) const;
    Vector3 LocalPositionIn(const Rect& parentRect) const;

    // Bottom-left, top-left, top-right, bottom-right, in world space.
    void WorldCorners(Vector3 corners[4]) const;
    void LocalCorners(Vector3 corners[4]) const;
    // The axis-aligned rectangle that holds the world corners (x and y).
    Rect WorldRect() const;

    void SetSizeKeepingAnchors(int axis, float size);
};

// Gives the object a RectTransform in place of its plain transform (or returns the one it has).
// Prefer it to AttachComponent<RectTransform>(): it keeps the replaced transform alive until the swap
// is over, which the swap itself does not do.
RectTransform* AddRectTransform(GameObject* object);

// Local-to-world matrix of any transform, with rectangles placed from their anchored values.
Matrix4 UiLocalToWorld(const Transform* t);
Vector3 UiLocalToWorldPoint(const Transform* t, const Vector3& local);
Vector3 UiWorldToLocalPoint(const Transform* t, const Vector3& world);

}  // namespace eng::ui
