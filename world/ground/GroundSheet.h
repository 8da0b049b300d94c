#pragma once
// A sheet laid over a square of the map's ground as the tiles draw it now: in blocks of 16 m on the
// tiles' own grid, each block's vertices as far apart as the tile under it draws its own (1, 2 or
// 4 m) and its cells split along the same diagonal, so that every triangle of the sheet lies in the
// plane of the tile's triangle under it, lifted by the same height. Blocks beyond the tiles are left
// out: the far ground there takes its shape in its program, coarser than any sheet could follow, and
// a sheet over it would float or sink (at that distance no track would show). The sheet covers the square's
// cells whole, so it may reach up to a step past the square. One submesh per block, each with its
// box, so a view draws only the blocks it sees.
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace offroad {

class TerrainManager;

struct GroundSheetPlace {
    eng::Vector3 origin{0.0f};  // the drawer's position: the vertices lie in its space
    float centreX = 0.0f, centreZ = 0.0f, half = 0.5f;
    float lift = 0.0f;
    float fallbackY = 0.0f;  // the ground's height when the map has no heights
};

// Replaces the mesh's arrays with the sheet; terrain may be null (a level sheet at fallbackY).
void LayGroundSheet(eng::Mesh& mesh, const TerrainManager* terrain, const GroundSheetPlace& place);

}  // namespace offroad
