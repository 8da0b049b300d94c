#pragma once
// The scenes the executable knows and the one it starts with.
#include <string>

#include "app/SceneList.h"

namespace offroad {
// Registers every scene of the list, and what the scenes' pieces need from each other.
void RegisterScenes(const SceneList& list);
// The content's own list (SceneList::DefaultPath); false with why when it cannot be read.
bool RegisterScenes(std::string& error);
// The first scene of the last list registered.
std::string FirstSceneName();
}  // namespace offroad
