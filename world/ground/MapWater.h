#pragma once
// A still water surface: a flat rectangle drawn on this object's MeshDrawer, centred on the
// object. The "water" trigger that vehicles meet is a collider beside it in the scene.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

class MapWater : public eng::Component {
    ENG_COMPONENT(MapWater)
    eng::Vector2 size{100.0f, 100.0f};  // metres along x and z
    eng::Color color{0.16f, 0.30f, 0.36f, 1.0f};
    float smoothness = 0.85f;
    ENG_FIELDS(MapWater, size, color, smoothness)

    void Awake() override;
};

}  // namespace offroad
