#pragma once
// Scroll-view operations on rectangles.
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace offroad {

class UIUtility {
public:
    // Scratch for the four world corners of a rectangle.
    static eng::Vector3 corners[4];

    // The box in target's local space that holds source's four world corners; an empty box at the
    // origin without a source.
    static eng::ui::Bounds TransformBoundsTo(eng::ui::RectTransform* source, eng::Transform* target);
    // distance / (content size - viewport size) on the axis (0 x, 1 y, 2 z). Content as large as
    // the viewport cannot scroll: 0, so the position stays put.
    static float NormalizeScrollDistance(eng::ui::ScrollView* scrollRect, int axis, float distance);
    // Scrolls vertically, at once, so that the target's centre is at the viewport's centre (as far
    // as the content allows).
    static void ScrollToCeneter(eng::ui::ScrollView* scrollRect, eng::ui::RectTransform* target);
};

}  // namespace offroad
