#pragma once
namespace eng {
// Makes the vehicle component types known to documents by name, once; after the physics ones.
void RegisterVehiclePhysicsTypes();
}  // namespace eng
