#pragma once
// The wheel tracks' rig ("TracksRig/root/track_L" and "track_R", each with its belt in three
// levels of detail, "Tracks_LOD0" to "Tracks_LOD2", and its visual road wheels) and the belt's
// tread picture.
#include <string>

namespace contentgen {

// Writes Models/Wheels/tracks_rig.glb and Pictures/Vehicles/track_belt.png under root.
bool WriteTrackModels(const std::string& root);

}  // namespace contentgen
