#pragma once
// How the interface painter will draw an element turned: read back from the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace offroad::test {

// The element's drawn upward direction, degrees counter-clockwise from straight up, in (-180, 180].
inline float DrawnAngleOf(const eng::ui::DrawItem& item) {
    if (!item.turned) return 0.0f;
    const eng::Vector2 up = (item.corners[1] + item.corners[2]) * 0.5f - (item.corners[0] + item.corners[3]) * 0.5f;
    return std::atan2(-up.x, up.y) * 180.0f / 3.14159265f;
}

// The draw item of the object's first graphic in this frame's list, or none.
inline const eng::ui::DrawItem* DrawnItemOf(const std::vector<eng::ui::DrawItem>& items, const eng::GameObject* object) {
    for (const eng::ui::DrawItem& item : items)
        if (item.graphic && item.graphic->gameObject == object) return &item;
    return nullptr;
}

inline float DrawnAngle(const eng::GameObject* object) {
    const std::vector<eng::ui::DrawItem> items = eng::ui::CollectDrawList();
    const eng::ui::DrawItem* item = DrawnItemOf(items, object);
    if (!item) {
        ADD_FAILURE() << "not drawn";
        return 0.0f;
    }
    return DrawnAngleOf(*item);
}

// The same angle in (-180, 180].
inline float Wrapped(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

}  // namespace offroad::test
