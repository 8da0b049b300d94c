/*
 * Builds the beam's wall and the ground ring as one mesh coloured by vertex, and gives it to the
 * object's drawer in Awake. Every segment adds one wall quad and one ring quad with vertices of
 * their own. The mesh is built once, so changing the radius or colours afterwards does not alter
 * it.
 */
#include "world/modes/CheckpointBeam.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/Image.h"

namespace offroad {

std::shared_ptr<eng::DynamicMesh> CheckpointBeam::BuildMesh(float radius, float height, float ringWidth,
                                                            const eng::Color& color, const eng::Color& ringColor) {
    auto mesh = std::make_shared<eng::DynamicMesh>();
    mesh->name = "CheckpointBeam";
    const eng::ColorBytes bottom = eng::ColorBytes::FromColor(color);
    eng::Color topColor = color;
    // Only the alpha differs from the bottom colour, so the beam fades out without shifting in
    // hue.
    topColor.a = 0.0f;
    const eng::ColorBytes top = eng::ColorBytes::FromColor(topColor);
    const eng::ColorBytes ring = eng::ColorBytes::FromColor(ringColor);
    auto add = [&](eng::Vector3 p, eng::ColorBytes c) {
        // Each vertex gets its colour in the same call, which keeps both lists equal in length and
        // matched by index.
        mesh->vertices.push_back(p);
        mesh->colors.push_back(c);
        return static_cast<uint32_t>(mesh->vertices.size() - 1);
    };
    // Both windings, so the beam's far side shows through its near side.
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        for (uint32_t i : {a, b, c, a, c, d, a, c, b, a, d, c}) mesh->triangles.push_back(i);
    };
    constexpr float turn = 6.28318530718f;
    const float inner = radius, outer = radius + ringWidth, lift = 0.08f;
    for (int s = 0; s < segments; ++s) {
        // The product is a float, so no step is lost to integer division: segment 8 of 32 starts
        // at 1.571, a quarter turn.
        const float a0 = turn * s / segments, a1 = turn * (s + 1) / segments;
        const eng::Vector3 d0(std::cos(a0), 0.0f, std::sin(a0)), d1(std::cos(a1), 0.0f, std::sin(a1));
        // C++ does not fix the order in which these add calls run, but each returns its own
        // vertex's index, so the corners are right in any order.
        quad(add(d0 * inner, bottom), add(d1 * inner, bottom), add(d1 * inner + eng::Vector3(0, height, 0), top),
             add(d0 * inner + eng::Vector3(0, height, 0), top));
        // Lifted slightly so the ring does not share a plane with flat ground at the object's
        // base, where the two would flicker.
        const eng::Vector3 up(0.0f, lift, 0.0f);
        quad(add(d0 * inner + up, ring), add(d0 * outer + up, ring), add(d1 * outer + up, ring),
             add(d1 * inner + up, ring));
    }
    mesh->RecalculateBounds();
    return mesh;
}

void CheckpointBeam::Awake() {
    auto* drawer = gameObject->FindComponent<eng::DynamicMeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::DynamicMeshDrawer>();
    drawer->mesh = BuildMesh(radius, height, ringWidth, color, ringColor);
}

}  // namespace offroad
