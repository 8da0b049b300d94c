#include "platform/net/SessionPace.h"

#include <algorithm>

namespace eng::net {

double SessionPace::Advance(double wallNow, bool isOnline) {
    if (!isOnline) {
        online = false;
        return kFrameSeconds;
    }
    if (!online) {
        // The first frame on line: the wall time before it was spent off line, at the fixed step.
        online = true;
        lastFrame = wallNow;
        return kFrameSeconds;
    }
    const double gone = std::max(0.0, wallNow - lastFrame);
    lastFrame = wallNow;
    return gone;
}

double SessionPace::NextFrameAt() const { return online ? lastFrame + kFrameSeconds : 0.0; }

}  // namespace eng::net
