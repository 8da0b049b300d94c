#pragma once

namespace offroad {
// Registers the game frame's components with their fields and bindable methods, so that scene and
// template documents can make them. Idempotent.
void RegisterFrameTypes();
}  // namespace offroad
