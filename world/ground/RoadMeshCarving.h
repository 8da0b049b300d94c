#pragma once
// The road carving on the processor: what the baking camera and the merge draw on the graphics
// processor, done texel by texel, so a run without one carves the same heights.
//
// The bake covers the height map texel for texel: texel (c, r) is the height sample of column c and
// row r. The height texture holds the carving mesh's height as a fraction of the terrain's height;
// the mask holds, per texel, how much of the road's height the ground takes (red) and whether the
// mesh covers it at all (green). Both are 16-bit, as their render textures are.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace offroad {

// Where the bake's texels lie: texel (c, r) at world (originX + c × cell, originZ + r × cell).
struct RoadBakeGrid {
    int side = 0;
    float originX = 0.0f, originZ = 0.0f;
    float cell = 1.0f;
};

// Height samples [minColumn, maxColumn] × [minRow, maxRow]; empty when min > max.
struct SampleRect {
    int minColumn = 0, maxColumn = -1, minRow = 0, maxRow = -1;
    bool Empty() const { return minColumn > maxColumn || minRow > maxRow; }
    void Add(int column, int row);
};

struct RoadBake {
    RoadBakeGrid grid;
    std::vector<uint16_t> height;  // side², row after row
    std::vector<uint16_t> mask;    // side² pairs: weight, coverage
    // The texels the mesh covers: [minColumn, maxColumn] × [minRow, maxRow]; empty when min > max.
    int minColumn = 0, maxColumn = -1, minRow = 0, maxRow = -1;
};

// How the mask weight falls across the strip: 1 within flatHalfWidth metres of the centre line,
// easing to 0 at the strip's edge (halfWidth). The strip's texture u runs 0 to 1 across it.
float RoadMaskWeight(float u, float halfWidth, float flatHalfWidth);

uint16_t ToUnorm16(float value);
inline float FromUnorm16(uint16_t value) { return static_cast<float>(value) / 65535.0f; }

// Draws the carving mesh (world space, seen from above) into the height and mask textures. Where
// the mesh lies over itself the highest surface wins, as under a depth test.
void BakeRoad(const eng::Mesh& carving, const RoadBakeGrid& grid, float terrainHeight, float halfWidth,
              float flatHalfWidth, RoadBake& out);

// Merges the bake into heights (side², 0..1 of the terrain's height, the bake's grid): each covered
// sample, as 16 bits hold it, moves to the road's height by the mask's weight; those whose 16-bit
// value changes take the new one, the rest stay exactly as they are. Returns the number changed,
// and grows changed (when given) over them.
size_t MergeRoad(const RoadBake& bake, std::vector<float>& heights, SampleRect* changed = nullptr);

// The ground's normals from heights (side², 0..1 of terrainHeight, cell metres apart) into an RGBA8
// picture of side² pixels, row 0 first: each normal's x, y, z from -1..1 to 0..255 in red, green,
// blue. Nothing is written when the heights are not side².
void TerrainNormals(const std::vector<float>& heights, int side, float cell, float terrainHeight, uint8_t* rgba);
// The same at every stride-th sample, into a picture of NormalsSide(side, stride)² pixels: pixel
// (c, r) holds the normal at sample (c × stride, r × stride). Only the pixels in `only` (clipped to
// the picture) are written, the rest left as they are.
void TerrainNormals(const std::vector<float>& heights, int side, float cell, float terrainHeight, uint8_t* rgba,
                    const SampleRect& only, int stride = 1);
inline int NormalsSide(int side, int stride) { return side < 1 || stride < 1 ? 0 : (side - 1) / stride + 1; }

}  // namespace offroad
