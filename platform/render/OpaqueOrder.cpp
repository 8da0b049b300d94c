/*
 * Stores each item's depth before sorting, so comparisons only read fields.
 */
#include "platform/render/OpaqueOrder.h"

#include <algorithm>

namespace eng {

float OpaqueOrder::ViewDepth(const Bounds& box, const Vector3& eye, const Vector3& forward) {
    // Negative for a centre behind the eye; it is a distance only when forward has unit length.
    return Vec3::Dot(box.center() - eye, forward);
}

void OpaqueOrder::Sort(std::vector<DrawItem>& items, const Vector3& eye, const Vector3& forward) {
    for (DrawItem& item : items) item.viewDepth = ViewDepth(item.worldBounds, eye, forward);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.visible != b.visible) return a.visible;
        if (a.encloses != b.encloses) return b.encloses;
        return a.viewDepth < b.viewDepth;
    });
}

}  // namespace eng
