#pragma once

namespace offroad {

// The garage's component types for documents; once, before documents that name them are read.
void RegisterGarageTypes();
// Every component type the game's documents name: the frame's, the physics', the vehicle's and
// the garage's.
void RegisterGameTypes();

}  // namespace offroad
