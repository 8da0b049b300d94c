#pragma once
// A polyline drawn as a flat ribbon that turns to face the camera, its width and colour running
// from the first point to the last (a rope, a cable, a trail).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/EnabledList.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/BlendedBatch.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng {

class PolylineDrawer : public Component {
    ENG_COMPONENT(PolylineDrawer)

    PolylineDrawer() = default;
    PolylineDrawer(const PolylineDrawer& other) = default;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Off: the points are in the object's space and move with it.
    bool useWorldSpace = true;
    std::vector<Vector3> positions;
    TextureRef texture;
    ENG_FIELDS(PolylineDrawer, startWidth, endWidth, startColor, endColor, useWorldSpace, positions, texture)

    // Set from `texture` when first updated unless code gave one.
    std::shared_ptr<Texture> textureAsset;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; a negative count counts as 0.
    void SetPositionCount(int count);
    // Outside the list: ignored, and the origin read.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }

    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    // The box around the points, half the wider width around them.
    Bounds bounds() const;
    // Appends the ribbon as seen from eye; false with fewer than two points.
    bool BuildBatch(const Vector3& eye, BlendedBatch& out) const;

    void Start() override;
    // Drawn from the list of enabled ones (EnabledListOf), which these keep.
    void OnEnable() override;
    void OnDisable() override;
    ~PolylineDrawer() override;
};

}  // namespace eng
