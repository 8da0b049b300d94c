#pragma once
// Where the game is put together: the platform's subsystems, every floor's component types and
// the scenes, each made once, in an order written down in CompositionRoot.cpp. Nothing below app/
// makes another floor's part of this; each floor registers only its own types.
#include <string>

namespace offroad {

// The platform's systems that hook into the frame, in the order their hooks must run. Call after
// the runtime's clock is set and the runtime reset (which readies its own scene manager, routines
// and tweens). A headless run gets the null sound output.
void CreateSubsystems(bool headless);

// The component types of every floor from the platform up to the garage, bottom floor first: the
// platform's, then the frame's, the vehicle's, the world's and the garage's. Tests and benchmarks
// whose documents name them register through this too, so the order is written once.
void RegisterFloorTypes();

// The floors' types, then the app's own.
void RegisterAllTypes();

// The three above, then the scenes from the content's scene list. False with why when the list is
// missing or bad: the game has nothing to start then.
bool ComposeGame(bool headless, std::string& error);

}  // namespace offroad
