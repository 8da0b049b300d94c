/*
 * Turns a list of points into a ribbon facing the camera. WorldPositions puts the points in world
 * space, and both bounds and BuildBatch start from its result, so they agree on where the line
 * lies. Enabling, disabling and destroying only change the shared list from EnabledListOf.
 */
#include "platform/render/PolylineDrawer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/ContentTextures.h"

namespace eng {

void PolylineDrawer::Start() {
    if (!textureAsset && texture) textureAsset = ContentTextures::Load(texture.path);
}

// The clamp comes before the cast, since -1 turned into size_t would ask for an enormous list.
void PolylineDrawer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0)), Vector3(0.0f)); }

void PolylineDrawer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vector3 PolylineDrawer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3(0.0f);
}

std::vector<Vector3> PolylineDrawer::WorldPositions() const {
    if (useWorldSpace || !transform()) return positions;
    const Matrix4 m = transform()->localToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.emplace_back(m * Vector4(p, 1.0f));
    return out;
}

Bounds PolylineDrawer::bounds() const {
    const std::vector<Vector3> points = WorldPositions();
    if (points.empty()) {
        const Vector3 at = transform() ? transform()->position() : Vector3(0.0f);
        return {at, at};
    }
    Bounds b{points.front(), points.front()};
    for (const Vector3& p : points) b.Encapsulate(p);
    // Absolute widths, so a negative one still grows the box: widths 0.1 and -0.4 pad by 0.2 on
    // every axis.
    const Vector3 pad(std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f);
    return {b.min - pad, b.max + pad};
}

bool PolylineDrawer::BuildBatch(const Vector3& eye, BlendedBatch& out) const {
    const std::vector<Vector3> points = WorldPositions();
    const size_t n = points.size();
    if (n < 2) return false;
    out.texture = textureAsset.get();
    // The batch may already hold vertices, so this ribbon's indices count from here.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    Vector3 lastSide(0.0f);
    for (size_t i = 0; i < n; ++i) {
        // Runs by point index, not by length: the second of five points gets 0.25 however the
        // points are spaced. At least two points keep the divisor above zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // The direction at a point runs from its previous to its next neighbour; the two ends use
        // themselves in place of the missing one.
        const Vector3 along = Vec3::Normalize(points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]);
        Vector3 side = Vec3::Normalize(Vec3::Cross(along, eye - points[i]));
        // Looking straight down the line, or at a repeated point: keep the last good side.
        if (side == Vector3(0.0f)) side = lastSide == Vector3(0.0f) ? Vec3::Normalize(Vec3::Cross(along, {0, 1, 0})) : lastSide;
        if (side == Vector3(0.0f)) side = {1, 0, 0};
        lastSide = side;
        const float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
        const ColorBytes c = ColorBytes::FromColor(Color::Lerp(startColor, endColor, t));
        out.vertices.push_back({points[i] + side * half, {t, 0}, c});
        out.vertices.push_back({points[i] - side * half, {t, 1}, c});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices base + 2i and base + 2i + 1. With base 0, segment 1 gives
        // triangles 2, 3, 4 and 4, 3, 5, sharing the edge 3-4.
        const uint32_t v = base + i * 2;
        out.indices.insert(out.indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    return true;
}

void PolylineDrawer::OnEnable() { EnabledListOf<PolylineDrawer>().Add(this); }
void PolylineDrawer::OnDisable() { EnabledListOf<PolylineDrawer>().Remove(this); }
// Removes itself here too, so the list keeps no pointer to a destroyed drawer.
PolylineDrawer::~PolylineDrawer() { EnabledListOf<PolylineDrawer>().Remove(this); }

}  // namespace eng
