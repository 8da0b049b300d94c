#pragma once
// The vehicle shader of the GL renderer, for materials whose shader name starts with "Vehicle"
// ("VehicleBody", "VehicleParts", "VehicleDirt"). It lights like the standard shader and reads:
//   "_PaintColor", "_PaintMetallic", "_PaintSmoothness"   the paint, when the material has one
//   "_DirtLevel" (0 clean to 1), "_DirtColor", "_DirtSmoothness", "_DirtStartPoint" and
//   "_DirtEndPoint" (heights in the mesh's own space between which dirt climbs), "_DirtDistribution"
//   (how ragged its edge is), "_DirtNoise" (a noise picture, with its scale)
// Dirt starts at the bottom of the mesh and climbs with the level.
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

class Material;
class Texture;

namespace gl {

bool IsVehicleShader(std::string_view shader);
// Fragment source; it declares the standard shader's inputs and uniforms and its own.
const char* VehicleFragmentSource();
// Sets the vehicle uniforms of a material on the bound vehicle program. bindTexture binds a
// texture (none: white) to a texture unit.
void ApplyVehicleMaterial(unsigned program, const Material& material, const Matrix4& model,
                          void (*bindTexture)(void* context, const Texture* texture, int unit), void* context);

}  // namespace gl
}  // namespace eng
