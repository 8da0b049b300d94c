/*
 * Computes scroll positions by bringing rectangles into the viewport's local space.
 * ScrollToCeneter measures the gap between the two centres, and NormalizeScrollDistance turns it
 * into a fraction of the length that can be scrolled. The corners array is shared by all calls, so
 * they must not run on several threads at once.
 */
#include "frame/ui/UIUtility.h"

namespace offroad {

eng::Vector3 UIUtility::corners[4];

eng::ui::Bounds UIUtility::TransformBoundsTo(eng::ui::RectTransform* source, eng::Transform* target) {
    eng::ui::Bounds b;
    if (!source) return b;
    source->WorldCorners(corners);
    const eng::Matrix4 toTarget = glm::inverse(eng::ui::UiLocalToWorld(target));
    // Starts from the first corner, because growing the default box would pull the origin into the
    // result.
    b.min = b.max = eng::Vector3(toTarget * eng::Vector4(corners[0], 1.0f));
    for (int i = 1; i < 4; ++i) b.Encapsulate(eng::Vector3(toTarget * eng::Vector4(corners[i], 1.0f)));
    return b;
}

float UIUtility::NormalizeScrollDistance(eng::ui::ScrollView* scrollRect, int axis, float distance) {
    if (!scrollRect || axis < 0 || axis > 2) return 0.0f;
    eng::ui::RectTransform* view = scrollRect->ViewRect();
    if (!view) return 0.0f;
    const eng::ui::Bounds content = TransformBoundsTo(scrollRect->content.Get(), view);
    const eng::Vector2 viewSize = view->rect().size();
    // A viewport rectangle is flat, so it has no size to subtract on z.
    const float viewOnAxis = axis == 2 ? 0.0f : viewSize[axis];
    const float hidden = content.size()[axis] - viewOnAxis;
    if (hidden == 0.0f) return 0.0f;
    return distance / hidden;
}

void UIUtility::ScrollToCeneter(eng::ui::ScrollView* scrollRect, eng::ui::RectTransform* target) {
    if (!scrollRect) return;
    eng::ui::RectTransform* view = scrollRect->ViewRect();
    if (!view) return;
    const float viewCentre = view->rect().center().y;
    const float targetCentre = TransformBoundsTo(target, view).center().y;
    const float offset = viewCentre - targetCentre;
    const float current = scrollRect->verticalScrollFraction();
    // With content 1000 high and a viewport of 200, 800 is hidden. A target centre 200 below the
    // viewport's gives offset 200 and a fraction of 0.25, so a position of 1.0 becomes 0.75. The
    // clamp stops targets near an end from scrolling past it.
    const float next = eng::Scalar::Clamp01(current - NormalizeScrollDistance(scrollRect, 1, offset));
    scrollRect->SetVerticalScrollFraction(next);
}

}  // namespace offroad
