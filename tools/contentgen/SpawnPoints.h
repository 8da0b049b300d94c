#pragma once
// Where the players of an online session start on a map: two rows of four facing each other across
// a levelled, dry pad near the free-roam start that the scenery keeps off, so a truck left there in
// neutral stands still and each player sees the one across from them. Written as a template
// document the map's scene places under its vehicles.
#include <string>
#include <vector>

#include "tools/contentgen/MapScenery.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

constexpr int kSessionSpawnCount = 8;
constexpr float kSpawnRowGap = 24.0f;   // metres between the two rows: nose to nose plus a truck each
constexpr float kSpawnSideStep = 8.0f;  // metres between neighbours in a row
constexpr float kSpawnMaxTilt = 3.0f;   // degrees, the fall across the ground a truck stands on

// Chooses the most level dry ground within reach of the free-roam start, away from the roads, the
// start pads and the landmarks, levels it and lays the points on it (terrain.sessionSpawns):
// Spawn1 faces Spawn2 across the pad, Spawn3 faces Spawn4 and so on, so the first two players of a
// session see each other at once. Ground with no such place is left as it is, with no points.
void LevelSessionGround(MapTerrain& terrain);
// The laid points when every one of them passes the checks a task place does, and stands on ground
// that falls no more than kSpawnMaxTilt with open ground between each pair; else none.
std::vector<StartPoint> PlaceSessionSpawns(const MapTerrain& terrain, const std::vector<SceneryLayer>& scenery);
std::string SessionSpawnsJson(const std::vector<StartPoint>& spawns);
// The steepest fall, in degrees, across a point from one side to the other, a wheelbase or less apart.
float GradeAcross(const MapTerrain& terrain, float x, float z);

}  // namespace contentgen
