#pragma once
// A short sound played once at a point of the world, from a clip of the content folder.
#include <string>

#include "platform/core/Math.h"

namespace offroad {

// Plays the clip (under the content folder) at the point, on an object of its own that goes away
// when the clip ends. A clip that cannot be read is logged once per path; the game goes on.
void PlaySoundAt(const std::string& clipPath, const eng::Vector3& position);

// How many sounds have been started this run (what tests count).
int SoundsStarted();

}  // namespace offroad
