#pragma once

namespace offroad {

// The vehicle's component types for documents, and its material program; once, before documents that
// name them are read.
void RegisterVehicleTypes();

}  // namespace offroad
