/*
 * Smooths the fed engine state and turns it into a gain and pitch per clip. Reset jumps the stored
 * levels to a state, Step eases them towards it, and Mix reads them without changing them. Fed
 * numbers pass through Finite first, so a NaN cannot settle in a level and spoil later steps.
 */
#include "platform/audio/EngineSoundMixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kHalfPi = 1.5707963f;

// Share of the way to the target after seconds with the given time constant.
float Follow(float current, float target, float timeConstant, float seconds) {
    // Negated so that a NaN time also leaves the value as it was.
    if (!(seconds > 0.0f)) return current;
    if (!(timeConstant > 0.0f)) return target;
    // The decay does not depend on how time is cut up: from 0 to 1000 with constant 0.05, 0.05 s
    // gives about 632 in one step or in two.
    return target + (current - target) * std::exp(-seconds / timeConstant);
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

EngineSoundMixer::EngineSoundMixer(std::vector<float> recordedRpms) : rpms(std::move(recordedRpms)) {
    // Mix walks upwards to find the two loops around the rpm, which needs ascending order.
    std::sort(rpms.begin(), rpms.end());
}

float EngineSoundMixer::Target(const EngineSoundState& s) const {
    // A negative limit becomes 0, since std::clamp needs its low bound not above its high one.
    return std::clamp(Finite(s.rpm), 0.0f, std::max(maxRpmLimit, 0.0f));
}

void EngineSoundMixer::Reset(const EngineSoundState& s) {
    rpm = Target(s);
    loadLevel = std::clamp(Finite(s.throttle), 0.0f, 1.0f);
    shiftLevel = s.shifting ? 1.0f : 0.0f;
    reverseLevel = s.reversing ? 1.0f : 0.0f;
    speed = std::fabs(Finite(s.speed));
}

void EngineSoundMixer::Step(const EngineSoundState& s, float seconds) {
    rpm = Follow(rpm, Target(s), rpmSmoothing, seconds);
    loadLevel = Follow(loadLevel, std::clamp(Finite(s.throttle), 0.0f, 1.0f), loadSmoothing, seconds);
    shiftLevel = Follow(shiftLevel, s.shifting ? 1.0f : 0.0f, shiftSmoothing, seconds);
    reverseLevel = Follow(reverseLevel, s.reversing ? 1.0f : 0.0f, shiftSmoothing, seconds);
    speed = Follow(speed, std::fabs(Finite(s.speed)), rpmSmoothing, seconds);
}

EngineSoundMix EngineSoundMixer::Mix() const {
    EngineSoundMix mix;
    mix.engine.resize(rpms.size());
    const float master = std::clamp(volume, 0.0f, 1.0f);
    // Coasting still sounds; a pressed pedal fills it out.
    const float loudness = master * (0.45f + 0.55f * loadLevel) * (1.0f - 0.65f * shiftLevel);
    if (!rpms.empty()) {
        size_t lower = 0;
        while (lower + 1 < rpms.size() && rpms[lower + 1] <= rpm) ++lower;
        float upperShare = 0.0f;
        if (lower + 1 < rpms.size() && rpm > rpms[lower]) {
            upperShare = (rpm - rpms[lower]) / std::max(rpms[lower + 1] - rpms[lower], 1.0f);
        }
        for (size_t i = 0; i < rpms.size(); ++i) {
            mix.engine[i].pitch = std::clamp(rpm / std::max(rpms[i], 1.0f), 0.25f, 4.0f);
        }
        // Cosine and sine keep the summed power constant: at 2000 rpm between loops of 1000 and
        // 3000 the share is 0.5 and both get about 0.707 of the loudness.
        mix.engine[lower].gain = loudness * std::cos(upperShare * kHalfPi);
        if (lower + 1 < rpms.size()) mix.engine[lower + 1].gain = loudness * std::sin(upperShare * kHalfPi);
    }
    mix.shift.gain = master * 0.8f * shiftLevel;
    mix.shift.pitch = 1.0f;
    const float roadShare = std::clamp(speed / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
    // The whine needs the wheels turning to be heard.
    mix.reverse.gain = master * 0.5f * reverseLevel * std::clamp(speed / 5.0f, 0.0f, 1.0f);
    mix.reverse.pitch = 0.5f + 1.5f * roadShare;
    return mix;
}

}  // namespace eng
