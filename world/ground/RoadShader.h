#pragma once
// The road surface's program: "Road", lit like the ground over the standard vertex stage.
// It reads:
//   "_TerrainNM"    the ground's normals (x, y, z from 0..1), texels on evenly spaced height samples
//                   from corner to corner; the road is lit with them so it shades as the ground
//                   under it does
//   "_TerrainSize"  metres of the square map the normals cover, from world (0, 0)
//   "_RoadWidth"    metres across the road: the texture coordinates times this are metres
//   "_Color"        multiplies the surface
// The surface itself (gravel, wheel ruts, worn edges) is drawn by the shader.
namespace offroad {

// Adds the program to the renderer's registry; once more changes nothing.
void RegisterRoadShader();

}  // namespace offroad
