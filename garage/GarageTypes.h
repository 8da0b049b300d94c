#pragma once

namespace offroad {

// The garage's component types for documents; once, before documents that name them are read.
void RegisterGarageTypes();
// Only "Home"'s start-up controller, for tools that run Home's start-up without the garage stand.
void RegisterHomeControllerType();
// The workshop's components.
void RegisterWorkshopTypes();

}  // namespace offroad
