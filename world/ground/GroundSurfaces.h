#pragma once
// What the map's ground is made of, point by point: the strongest layer of the splat map
// (grass, dirt, rock, mud in the first layer, sand and gravel in the second), and the road where
// a road mesh lies.
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/vehiclephysics/FrictionPreset.h"

namespace offroad {

class GroundSurfaces {
public:
    // From a splat map of two layers one under another (side × 2 side pixels) over a map of
    // mapSize metres; row r is z = r × mapSize / side. A picture of another shape is ignored.
    void ReadSplat(const eng::Image& splat, float mapSize);
    // Road wherever a strip lies, by whole metres, over a map of mapSize metres: the strip's points
    // row after row, `across` in each row (a road mesh's vertices). Every metre a quad of it
    // touches is road, not only those its points fall in.
    void MarkRoad(const std::vector<eng::Vector3>& points, int across, float mapSize);

    // The surface at a world point: the road where it was marked, else the splat's, else none.
    std::optional<eng::GroundSurface> At(float x, float z) const;
    bool Empty() const { return splatSide == 0 && roadSide == 0; }

private:
    std::vector<uint8_t> splatSurface;  // GroundSurface by splat pixel, row after row
    int splatSide = 0;
    float splatCell = 1.0f;
    std::vector<bool> road;  // a metre square each, row after row
    int roadSide = 0;
};

}  // namespace offroad
