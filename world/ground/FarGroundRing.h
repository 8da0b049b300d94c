#pragma once
// The far ground's mesh: a square of side `side` centred on its object, a grid of `cells` × `cells`
// with texture coordinates 0..1 across it, less the square of the tiles in its middle. It has no
// hole for a program to cut out: the tiles' square is simply not part of it, so every pixel it
// covers is drawn and the depth test can reject what lies behind the tiles.
//
// A strip joins the grid to a loop of vertices on the tiles' outer edge, one every loopStep metres.
// The program takes the heights of the grid from the height map; those of the loop from the
// vertices themselves (their normal's x is 1), which the ground writes as the tiles draw their edge,
// so the far ground meets the tiles without a step whatever their level of detail.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace offroad {

struct FarGroundRing {
    std::shared_ptr<eng::Mesh> mesh;
    std::vector<uint32_t> loop;  // the vertices on the tiles' edge
    // The triangles are kept in sectors round the middle, one submesh each with its box, so that a
    // view draws only the sectors it looks into. The boxes are flat: the heights are the program's.
    static constexpr int kSectors = 16;

    // innerHalf: half the side of the tiles' square; whole metres apart in loopStep. No mesh when
    // the square leaves no ring around it.
    static FarGroundRing Make(float side, int cells, float innerHalf, float loopStep, const std::string& name);
    // Half the side of the grid's hole: the first grid line beyond innerHalf.
    static float GridHole(float side, int cells, float innerHalf);
};

}  // namespace offroad
