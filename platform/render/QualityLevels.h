#pragma once
// The engine's quality levels and the display's frame-rate target.
//
// Levels, lowest first: 0 "Very Low", 1 "Low", 2 "Medium", 3 "High", 4 "Ultra". A level sets the
// resolution and distance of shadows; whether a camera draws them at all is the camera's own
// switch (Camera::shadows), which the quality components set per level. The level lasts for the
// run: a runtime reset puts back the default level (and the default LOD bias).
#include <string>
#include <vector>

namespace eng {

namespace QualityLevels {
constexpr int kLevelCount = 5;
constexpr int kDefaultLevel = 3;

const std::vector<std::string>& names();
int GetQualityLevel();
// Clamped to the levels; applies the level's render settings.
void SetQualityLevel(int level);
// Whether the level is meant to draw shadows (on from "High" up).
bool ShadowsAt(int level);

// Scales the screen heights levels of detail are chosen by: 2 keeps each level up to twice as far,
// 0.5 switches at half the distance. 1 by default; a negative or non-finite value is ignored.
float lodBias();
void SetLodBias(float bias);

// Frames per second the main loop aims for; -1 is the platform's default (the display's rate).
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace QualityLevels

}  // namespace eng
