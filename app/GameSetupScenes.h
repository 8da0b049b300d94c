#pragma once
// The scenes the executable knows and the one it starts with.
#include <string>

namespace offroad {
void RegisterScenes();
std::string FirstSceneName();
}  // namespace offroad
