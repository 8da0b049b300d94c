#pragma once
// How an engine sounds at a moment: from the engine's state, the gain and pitch of each recorded
// loop. Loops recorded at increasing engine speeds are cross-faded by rpm (equal power between the
// two nearest) and each is pitched by rpm over its recorded rpm, so all of them sound at the
// engine's true firing rate. Load (the throttle) makes it louder; a shift dips the engine and
// brings in the shift note; reversing adds the whine of the reverse gear, pitched by road speed.
//
// The same numbers drive the OpenAL sources of EngineSound and the software mix used to check and
// measure it, so what is measured is what is heard.
#include <vector>

namespace eng {

struct EngineSoundState {
    float rpm = 0.0f;
    float speed = 0.0f;     // km/h
    float throttle = 0.0f;  // 0 to 1
    bool shifting = false;
    bool reversing = false;
};

struct EngineLayerMix {
    float gain = 0.0f;
    float pitch = 1.0f;
};

struct EngineSoundMix {
    std::vector<EngineLayerMix> engine;  // one per loop, in the order of the recorded rpms
    EngineLayerMix shift;
    EngineLayerMix reverse;
};

class EngineSoundMixer {
public:
    // The rpm each engine loop was recorded at, ascending.
    explicit EngineSoundMixer(std::vector<float> recordedRpms = {});

    const std::vector<float>& recordedRpms() const { return rpms; }

    float maxRpmLimit = 7000.0f;
    float topSpeed = 100.0f;  // km/h, where the reverse whine reaches its top pitch
    float volume = 1.0f;
    // Seconds to follow the rpm and the throttle; short enough to track a blip, long enough that
    // a jumpy input does not click.
    float rpmSmoothing = 0.05f;
    float loadSmoothing = 0.15f;
    float shiftSmoothing = 0.06f;

    // Moves the smoothed values towards the state by seconds.
    void Step(const EngineSoundState& state, float seconds);
    // Jumps straight to the state (the first frame).
    void Reset(const EngineSoundState& state);
    EngineSoundMix Mix() const;

    float currentRpm() const { return rpm; }
    float load() const { return loadLevel; }

private:
    float Target(const EngineSoundState& s) const;
    std::vector<float> rpms;
    float rpm = 0.0f;
    float loadLevel = 0.0f;
    float shiftLevel = 0.0f;
    float reverseLevel = 0.0f;
    float speed = 0.0f;
};

}  // namespace eng
