/*
 * Keeps one mono copy of samples per voice and adds them all into the caller's buffer. SetVoice
 * only stores targets; the next Render glides from the last gain to the new one, while a new pitch
 * holds from its first frame.
 */
#include "platform/audio/LoopMixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

LoopMixer::LoopMixer(int sampleRate) : rate(std::max(sampleRate, 1)) {}

int LoopMixer::AddVoice(std::shared_ptr<const AudioClip> clip) {
    Voice v;
    if (clip && clip->frameCount() > 0) {
        const int channels = clip->channels();
        const auto& data = clip->samples();
        v.samples.resize(clip->frameCount());
        for (size_t f = 0; f < v.samples.size(); ++f) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) sum += data[f * channels + c];
            // Averages the channels and scales to -1 to 1, so a stereo frame of 16384 and 0
            // becomes 0.25.
            v.samples[f] = sum / (32768.0f * channels);
        }
        // A 22050 Hz clip in a 44100 Hz mix advances half a clip frame per output frame at pitch
        // 1.
        v.rateRatio = static_cast<double>(clip->frequency()) / rate;
    }
    // Added even without samples, so the returned indexes stay in step with the caller's clips.
    voices.push_back(std::move(v));
    return static_cast<int>(voices.size()) - 1;
}

void LoopMixer::SetVoice(int index, float gain, float pitch) {
    if (index < 0 || index >= static_cast<int>(voices.size())) return;
    Voice& v = voices[static_cast<size_t>(index)];
    v.gain = std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
    v.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 8.0f) : 1.0f;
}

void LoopMixer::Render(float* out, size_t frames) {
    if (frames == 0) return;
    for (Voice& v : voices) {
        const size_t n = v.samples.size();
        if (n == 0) continue;
        if (v.gain <= 0.0f && v.lastGain <= 0.0f) {
            // Silent voices keep their place, as a playing source does.
            v.phase = std::fmod(v.phase + v.rateRatio * v.pitch * static_cast<double>(frames), static_cast<double>(n));
            continue;
        }
        const double step = v.rateRatio * v.pitch;
        const float g0 = v.lastGain, dg = (v.gain - v.lastGain) / static_cast<float>(frames);
        const float* s = v.samples.data();
        double phase = v.phase;
        for (size_t i = 0; i < frames; ++i) {
            const size_t a = static_cast<size_t>(phase);
            // The last sample blends into the first, which keeps the loop's seam smooth.
            const size_t b = a + 1 < n ? a + 1 : 0;
            const float frac = static_cast<float>(phase - static_cast<double>(a));
            out[i] += (s[a] + (s[b] - s[a]) * frac) * (g0 + dg * static_cast<float>(i));
            phase += step;
            while (phase >= static_cast<double>(n)) phase -= static_cast<double>(n);
        }
        v.phase = phase;
        // The glide stops one step short of the target, and the next Render starts exactly on it.
        v.lastGain = v.gain;
    }
}

}  // namespace eng
