#pragma once
// The ground's normals that a map's roads read, one picture for all of them: made by the first
// road's carve and patched around each later carve, so a map with many roads holds the map's
// normals once rather than once per road. Held only while a road holds it.
#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "world/ground/RoadMeshCarving.h"

namespace offroad {

class TerrainNormalMap {
public:
    // The normals of heights (side², 0..1 of terrainHeight, cell metres apart) after a carve that
    // changed the samples in changed: the picture the roads hold, its pixels around those samples
    // made again, or a new one when none is held for side. Null without heights.
    std::shared_ptr<eng::Texture> Update(const std::vector<float>& heights, int side, float cell, float terrainHeight,
                                         const SampleRect& changed);
    // At most this many pixels a side: the road shows the ground's light, not its every metre, so
    // a 2049-sample map's normals are taken at every second sample (a quarter of the bytes).
    static constexpr int kMostPixels = 1025;
    // Samples from one pixel to the next for a height map side samples across.
    static int Stride(int side);
    // Once the map's roads have carved, nothing reads the picture's pixels but the device: they go
    // at its next upload, and a later carve makes them again from the heights.
    void LetPixelsGo();
    // How many whole pictures were made, and whether one is still held.
    int Builds() const { return builds; }
    bool Held() const { return !texture.expired(); }

private:
    std::weak_ptr<eng::Texture> texture;
    int heldSide = 0;
    int builds = 0;
};

}  // namespace offroad
