#pragma once

namespace offroad {

// The vehicle's component types for documents; once, before documents that name them are read.
void RegisterVehicleTypes();

}  // namespace offroad
