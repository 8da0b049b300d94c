#pragma once
// The graphics processor's textures a road's carving draws into, one set for all of a map's roads:
// they are carved one after another while the map loads, and each set of a 2049-sample map is
// some sixty megabytes in the driver, so a set per road kept several of them alive at once. The
// set is made by the first carving, used by the later ones of its size, and let go by the
// terrain once the frame's carvings are done (Release).
#include <memory>

#include "platform/render/DataPasses.h"

namespace offroad {

class RoadCarveTargets {
public:
    struct Set {
        explicit Set(int side);
        eng::DataTexture roadHeight;  // the carving mesh's height
        eng::DataTexture mask;        // weight and coverage
        // The terrain's heights going in; the merged heights coming out, since the last pass
        // no longer reads them.
        eng::DataTexture heights;
        eng::DataTexture temporary;
        eng::DataDepth depth;
    };

    // The set for a height map side samples across: the one held when it is of that side, else a
    // new one in its place.
    Set& For(int side);
    void Release() { set.reset(); }
    bool Held() const { return set != nullptr; }
    // How many sets were made.
    int Builds() const { return builds; }

private:
    std::unique_ptr<Set> set;
    int heldSide = 0;
    int builds = 0;
};

}  // namespace offroad
