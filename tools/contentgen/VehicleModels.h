#pragma once
// The vehicles, their body parts and the plain wheel, built from boxes and cylinders, each in
// three levels of detail ("..._LOD0" to "..._LOD2"), written as .glb under the content folder.
#include <string>
#include <vector>

#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

// Material slots of the vehicle palette.
enum Mat { Paint = 0, Trim, Glass, Metal, HeadLight, TailLight, Frame, Rubber, MatCount };

// Writes every model under root/Models; false when one could not be written.
bool WriteVehicleModels(const std::string& root);

// For the other model writers: the vehicle palette (partPaint: the parts' own paint shader), a
// node, and a written .glb (false, with the reason on stderr, when it cannot be written).
std::vector<eng::ModelMaterialDesc> VehiclePalette(bool partPaint);
eng::ModelNodeDesc ModelNode(std::string name, Vector3 position = Vector3(0.0f));

}  // namespace contentgen
