#pragma once
// The vehicle program, for materials whose shader name starts with "Vehicle"
// ("VehicleBody", "VehicleParts", "VehicleDirt"). It lights like the standard shader and reads:
//   "_PaintColor", "_PaintMetallic", "_PaintSmoothness"   the paint, when the material has one
//   "_Metallic", "_Glossiness", "_Fresnel*", "_CoatAmount", "_CoatSmoothness"   a body finish
//   "_DecalTex", "_DecalMSTex"   the body's decal colour and metal/smoothness textures (paint UVs)
//   "_DirtLevel" (0 clean to 1), "_DirtColor", "_DirtSmoothness", "_DirtStartPoint" and
//   "_DirtEndPoint" (heights in the mesh's own space between which dirt climbs), "_DirtDistribution"
//   (how ragged its edge is), "_DirtNoise" (a noise picture, with its scale)
// Dirt starts at the bottom of the mesh and climbs with the level.

namespace offroad {

// Adds the program to the renderer's registry; once more changes nothing.
void RegisterVehicleShader();

}  // namespace offroad
