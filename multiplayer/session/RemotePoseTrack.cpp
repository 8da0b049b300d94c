#include "multiplayer/session/RemotePoseTrack.h"

#include <algorithm>

namespace offroad {
namespace {
// The poses of this long before the latest shape the line: some six ticks, enough to even out a
// late or early one, short enough to follow a truck turning.
constexpr double kFitWindow = 0.35;
}  // namespace

void RemotePoseTrack::Observe(const eng::Vector3& target, double now, float jump) {
    if (lastChange >= 0 && glm::length(target - last) <= 1e-4f) return;
    // Put somewhere else: the poses before say nothing of the motion now.
    if (lastChange >= 0 && glm::length(target - last) > jump) count = 0;
    Sample* latest = count > 0 ? &samples[(next + kSamples - 1) % kSamples] : nullptr;
    if (latest && now <= latest->time) {
        // Two poses in one moment: the later one stands for it.
        latest->position = target;
    } else {
        samples[next] = {now, target};
        next = (next + 1) % kSamples;
        count = std::min(count + 1, kSamples);
        lastChange = now;
    }
    last = target;
    Fit();
}

void RemotePoseTrack::Fit() {
    // Least squares of position against time over the window, its times taken from the latest.
    double st = 0, stt = 0;
    eng::Vector3 sp{0.0f}, stp{0.0f};
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const Sample& s = samples[(next + kSamples - 1 - i) % kSamples];
        const double t = s.time - lastChange;
        if (t < -kFitWindow) break;
        st += t;
        stt += t * t;
        sp += s.position;
        stp += s.position * static_cast<float>(t);
        ++n;
    }
    const double meanT = st / static_cast<double>(n);
    const eng::Vector3 meanP = sp / static_cast<float>(n);
    const double spread = stt - st * meanT;
    velocity = n >= 2 && spread > 1e-9 ? (stp - meanP * static_cast<float>(st)) / static_cast<float>(spread)
                                       : eng::Vector3(0.0f);
}

eng::Vector3 RemotePoseTrack::At(double now, double maxAhead) const {
    // With no newer pose for longer than a few lost ones would explain, the truck has stopped
    // where its latest pose put it.
    if (lastChange < 0 || now - lastChange > maxAhead) return last;
    return last + velocity * static_cast<float>(now - lastChange);
}

}  // namespace offroad
