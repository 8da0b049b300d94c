#pragma once
// The vehicles, their body parts and the plain wheel, built from boxes and cylinders, each in
// three levels of detail ("..._LOD0" to "..._LOD2"), written as .glb under the content folder.
#include <string>

namespace contentgen {

// Writes every model under root/Models; false when one could not be written.
bool WriteVehicleModels(const std::string& root);

}  // namespace contentgen
