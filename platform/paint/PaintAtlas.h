#pragma once
// Paint needs every point of a surface to own its texels: a mesh whose UVs repeat or overlap (box
// mapping, tiling) would show a decal on every face that shares its texels. The atlas lays each
// plane of faces out once, side by side, at one density over the whole mesh.
#include <memory>

#include "platform/render/Mesh.h"

namespace eng::paint {

struct AtlasResult {
    std::shared_ptr<Mesh> mesh;
    // UV units per metre of the mesh's own space: the factor from the old metric UVs to the new.
    float uvPerMetre = 1.0f;
};

// A copy of the mesh, three vertices to a triangle, with UVs in [0, 1] where no two triangles
// overlap; padding is kept in texels of a texture of that size. None for an empty or invalid mesh.
AtlasResult MakePaintAtlas(const Mesh& source, int textureSize = 512);

}  // namespace eng::paint
