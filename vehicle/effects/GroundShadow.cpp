/*
 * Awake builds the patch once as a flat 16-corner mesh and gives it to the object's mesh drawer,
 * adding a drawer if there is none. The softness comes from vertex alpha alone: the four middle
 * corners carry the darkness and the twelve outer ones are clear.
 */
#include "vehicle/effects/GroundShadow.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/render/DynamicMeshDrawer.h"

namespace offroad {

void GroundShadow::Awake() {
    auto* drawer = gameObject->FindComponent<eng::DynamicMeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::DynamicMeshDrawer>();
    patch = std::make_shared<eng::DynamicMesh>();
    patch->name = "GroundShadow";
    // A 4 x 4 grid of corners: the inner square dark, the ring round it fading out.
    const float inner = 0.5f, outer = 0.5f + std::clamp(softEdge, 0.0f, 1.0f);
    // With softEdge 0.2 the corners lie at -0.7, -0.5, 0.5 and 0.7.
    const float at[4] = {-outer, -inner, inner, outer};
    // Adding 0.5 rounds to the nearest byte: darkness 0.6 gives 153.
    const auto alpha = static_cast<uint8_t>(std::clamp(darkness, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            patch->vertices.emplace_back(at[x], at[y], 0.0f);
            patch->normals.emplace_back(0.0f, 0.0f, -1.0f);
            patch->uv.emplace_back(x / 3.0f, 1.0f - y / 3.0f);
            const bool centre = (x == 1 || x == 2) && (y == 1 || y == 2);
            patch->colors.push_back({0, 0, 0, centre ? alpha : uint8_t{0}});
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Corners are numbered row by row, four to a row, so the first cell uses 0, 1, 4 and
            // 5.
            const uint32_t a = static_cast<uint32_t>(y * 4 + x), b = a + 1, c = a + 4, d = a + 5;
            patch->triangles.insert(patch->triangles.end(), {a, c, b, b, c, d});
        }
    patch->RecalculateBounds();
    drawer->mesh = patch;
}

}  // namespace offroad
