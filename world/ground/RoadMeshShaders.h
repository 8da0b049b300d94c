#pragma once
// The fragment stages of the road carving on the graphics processor (see platform DataPasses),
// by the shader names of the carving's materials:
//   "RoadDepthBake"   the carving mesh's height from its depth below the baking camera, as a
//                     fraction of "_Distance" (the terrain's height); reads uCameraY, uFar
//   "RoadHeightMask"  red: how much of the road's height the ground takes across the strip
//                     ("_HalfWidth", "_FlatHalfWidth" in metres); green: 1 where the strip is
//   "RoadMergeFirst"  the terrain's heights ("_TexLayer1") into the merge's base
//   "RoadMergeFinal"  the base ("_BaseHeightmap") moved to the road's height ("_InputTexture") by
//                     the mask ("_Mask") where the strip is
// Each computes what the processor's path (RoadMeshCarving) computes, in the same order.
#include <string_view>

namespace offroad {

// None for a name that is not one of them.
const char* RoadCarvingStage(std::string_view shader);

}  // namespace offroad
