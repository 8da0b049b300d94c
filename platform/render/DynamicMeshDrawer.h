#pragma once
// Draws a dynamic mesh with its vertex colours times the material's "_Color" and "_MainTex",
// blended over the scene.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/EnabledList.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/render/BlendedBatch.h"
#include "platform/render/DynamicMesh.h"
#include "platform/render/Material.h"

namespace eng {

class DynamicMeshDrawer : public Component {
    ENG_COMPONENT(DynamicMeshDrawer)

    DynamicMeshDrawer() = default;
    DynamicMeshDrawer(const DynamicMeshDrawer& other) = default;

    std::shared_ptr<DynamicMesh> mesh;
    std::shared_ptr<Material> material;
    // Blended geometry neither casts nor takes shadows yet; kept so content can say so.
    bool castShadows = false;
    bool receiveShadows = false;
    TextureRef texture;
    ENG_FIELDS(DynamicMeshDrawer, castShadows, receiveShadows, texture)

    // The mesh's bounds in world space; empty at the object without a mesh.
    Bounds bounds() const;
    // Appends the mesh in world space; false without a valid mesh with triangles.
    bool BuildBatch(BlendedBatch& out) const;

    void Start() override;
    // Drawn from the list of enabled ones (EnabledListOf), which these keep.
    void OnEnable() override;
    void OnDisable() override;
    ~DynamicMeshDrawer() override;

private:
    mutable uint64_t reportedVersion = 0;
};

}  // namespace eng
