#pragma once
// The ground's programs.
//
// "TerrainTile" (lit like the standard shader, over the standard vertex stage) reads:
//   "_Splatmap"        two-layer texture array of weights: grass, dirt, rock, mud; sand, gravel
//   "_TexArray"        the ground layers in that order, as a texture array
//   "_TexArrayTiling"  a colour used as four numbers: the layers' repeats across the map (x, y)
//   "_TerrainSize"     metres of the square map, from world (0, 0)
//   "_Basemap"         the blended colour, under the layers where the splat map has none
// "TerrainTileBase" reads the same but draws "_Basemap" alone: the tiles farther from the camera
//   than the base-map distance draw with it (TerrainManager chooses per tile).
// "TerrainFar" (its own vertex stage: heights from the texture) reads:
//   "_Heightmap"       heights packed high byte in red, low byte in green, with scale and offset
//   "_Basemap"         with the same scale and offset
//   "_TerrainHeight"   metres of the largest height
//   "_TerrainSize"     metres of the square map
//   its vertices whose normal's x is 1 keep their own height (the edge against the tiles)
// Both draw the land beyond the map's edge by MapSurround's rule, reading "_PlainHeight" (metres)
// and "_PlainColor".
namespace offroad {

// Adds the programs to the renderer's registry; once more changes nothing.
void RegisterTerrainShaders();

}  // namespace offroad
