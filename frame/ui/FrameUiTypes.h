#pragma once
namespace offroad {

// Registers the interface framework's component types and the methods scenes bind to buttons
// (and the toolkit's); idempotent. Call once at start-up, before scene documents are read.
void RegisterFrameUiTypes();

}  // namespace offroad
