#pragma once
// What the ground looks like: the six tiling ground textures as one texture array, the splat map
// that weighs them over a map, the base map (their blend, for the far ground) and the map's
// picture for the minimap and the map list.
#include "platform/render/Image.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

// Layer order of the ground texture array and of the splat weights.
enum GroundLayer { Grass = 0, Dirt, Rock, Mud, Sand, Gravel, GroundLayerCount };

constexpr int kGroundTextureSize = 256;

// The layers one under another, kGroundTextureSize square each, tiling seamlessly.
eng::Image GroundTextureArray();

// Two layers one under another, side × side each: grass, dirt, rock and mud weights in the first,
// sand and gravel in the second; the weights of a pixel add up to 255. Row r is z = r × cell.
eng::Image SplatMap(const MapTerrain& terrain, int side);

// The blended ground colour, unlit, same rows as the splat map.
eng::Image BaseMap(const MapTerrain& terrain, const eng::Image& splat, const eng::Image& textures);

// Shaded from the north-west, water and roads marked; north (+z) at the top.
eng::Image MapPicture(const MapTerrain& terrain, const eng::Image& baseMap, int side);

}  // namespace contentgen
