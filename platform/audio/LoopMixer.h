#pragma once
// Plays looping clips into a mono float buffer in software, each voice at its own gain and pitch,
// with linear resampling. It does in memory what the device does with looping sources, so a mix
// can be written to a file, measured in a test or timed in a benchmark without a sound card.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"

namespace eng {

class LoopMixer {
public:
    explicit LoopMixer(int sampleRate = 44100);

    int sampleRate() const { return rate; }
    // A voice for the clip (stereo is mixed down), silent until given a gain; returns its index.
    // A missing or empty clip gives a voice that stays silent.
    int AddVoice(std::shared_ptr<const AudioClip> clip);
    // Gain changes glide across the next Render so that they do not click.
    void SetVoice(int index, float gain, float pitch);
    // Adds frames of sound to out[0 .. frames).
    void Render(float* out, size_t frames);

private:
    struct Voice {
        std::vector<float> samples;
        double rateRatio = 1.0;  // clip frames per output frame at pitch 1
        double phase = 0.0;
        float gain = 0.0f, lastGain = 0.0f;
        float pitch = 1.0f;
    };
    int rate;
    std::vector<Voice> voices;
};

}  // namespace eng
