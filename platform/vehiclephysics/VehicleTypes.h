#pragma once
namespace eng {
// Makes the vehicle component types (and the physics ones) known to documents by name, once.
void RegisterVehiclePhysicsTypes();
}  // namespace eng
