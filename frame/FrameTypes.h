#pragma once

namespace offroad {
// Registers the game frame's components (its ui and settings rooms' too) with their fields and
// bindable methods, so that scene and template documents can make them. The platform's types are
// registered before, by whoever composes the program. Idempotent.
void RegisterFrameTypes();
}  // namespace offroad
