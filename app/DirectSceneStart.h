#pragma once
// A scene started directly (`--scene NAME`, other than the list's first) finds what the first
// scenes would have made before it: the game manager with the player's saved game loaded, and the
// loading panel. So a map scene puts the player's selected vehicle on the map, and its way back
// leads to "Home".
#include <string>

namespace offroad {

// Makes them when the scene is not the list's first and no game manager exists yet. A template
// that cannot be read is logged, and the scene starts without it.
void PrepareDirectStart(const std::string& scene);

}  // namespace offroad
