#pragma once
// The catalogue's rims and tires as rigs of one wheel pair ("Rim_R"/"Rim_L", "Tire_R"/"Tire_L"
// with "RimControl_R"/"RimControl_L"), each side with three levels of detail ("LOD0" to "LOD2"),
// and the shared twin-tire meshes; written as .glb under the content folder.
#include <string>

namespace contentgen {

// Writes every wheel model under root/Models/Wheels; false when one could not be written.
bool WriteWheelModels(const std::string& root);

}  // namespace contentgen
