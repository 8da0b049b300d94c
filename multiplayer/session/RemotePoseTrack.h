#pragma once
// The poses the session gave a remote copy and where they put its truck now. A pose is stamped with
// when it came, and a pose's coming is late or early by the sender's and this peer's frames and the
// network's jitter, so the motion of two poses alone can be off by half or double; the motion of a
// line fitted through the last few tenths of a second of them stays steady.
#include <array>
#include <cstddef>

#include "platform/core/Math.h"

namespace offroad {

struct RemotePoseTrack {
    eng::Vector3 last{0.0f};      // the latest pose
    eng::Vector3 velocity{0.0f};  // the motion the poses show
    double lastChange = -1;       // when the latest pose came; below 0 before the first
    bool placed = false;

    // Takes the pose seen at `now`: a new one when it differs from the latest. A pose farther than
    // `jump` from the latest starts the track afresh (the truck was put somewhere else).
    void Observe(const eng::Vector3& target, double now, float jump);
    // Where the poses put the truck at `now`: the latest carried on along their motion for at
    // most `maxAhead` seconds, and past that the latest itself.
    eng::Vector3 At(double now, double maxAhead) const;

private:
    struct Sample {
        double time = 0;
        eng::Vector3 position{0.0f};
    };
    void Fit();
    static constexpr size_t kSamples = 8;
    std::array<Sample, kSamples> samples{};
    size_t count = 0;
    size_t next = 0;
};

}  // namespace offroad
