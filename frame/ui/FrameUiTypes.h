#pragma once
namespace offroad {

// Registers the interface framework's component types and the methods scenes bind to buttons;
// idempotent. Part of the frame's registration, after the toolkit's (eng::ui::RegisterUiTypes).
void RegisterFrameUiTypes();

}  // namespace offroad
