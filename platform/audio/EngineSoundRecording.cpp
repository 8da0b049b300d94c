/*
 * Renders a simulated drive block by block: each block takes a state from the drive, steps the
 * mixer, hands its gains and pitches to the voices and lets them add their sound to the buffer.
 * ToWav then turns such samples into 16-bit file bytes.
 */
#include "platform/audio/EngineSoundRecording.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/LoopMixer.h"

namespace eng {

std::vector<float> EngineSoundRecording::Record(const EngineSoundClips& clips, EngineSoundMixer& mixer,
                                                const std::function<EngineSoundState(double)>& drive,
                                                double seconds, int sampleRate, int blockFrames) {
    sampleRate = std::max(sampleRate, 1);
    blockFrames = std::max(blockFrames, 1);
    const size_t total = static_cast<size_t>(std::max(seconds, 0.0) * sampleRate);
    // Must start at zero, because Render adds to what is there.
    std::vector<float> out(total, 0.0f);
    LoopMixer voices(sampleRate);
    std::vector<int> loopVoices;
    for (const auto& clip : clips.loops) loopVoices.push_back(voices.AddVoice(clip));
    const int shiftVoice = voices.AddVoice(clips.shift);
    const int reverseVoice = voices.AddVoice(clips.reverse);
    const float blockSeconds = static_cast<float>(blockFrames) / sampleRate;
    mixer.Reset(drive(0.0));
    for (size_t at = 0; at < total; at += static_cast<size_t>(blockFrames)) {
        // The first block plays the state Reset has just set; stepping starts with the second.
        if (at > 0) mixer.Step(drive(static_cast<double>(at) / sampleRate), blockSeconds);
        const EngineSoundMix mix = mixer.Mix();
        for (size_t i = 0; i < loopVoices.size() && i < mix.engine.size(); ++i)
            voices.SetVoice(loopVoices[i], mix.engine[i].gain, mix.engine[i].pitch);
        voices.SetVoice(shiftVoice, mix.shift.gain, mix.shift.pitch);
        voices.SetVoice(reverseVoice, mix.reverse.gain, mix.reverse.pitch);
        // The last block may be short: 1000 frames in blocks of 735 leave 265.
        voices.Render(out.data() + at, std::min(static_cast<size_t>(blockFrames), total - at));
    }
    return out;
}

std::string EngineSoundRecording::ToWav(const std::vector<float>& samples, int sampleRate) {
    std::vector<int16_t> pcm(samples.size());
    // Clamped before scaling, so a loud mix flattens at plus or minus 32767 instead of wrapping
    // round in 16 bits.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    auto clip = AudioClip::FromSamples(std::move(pcm), 1, std::max(sampleRate, 1));
    return clip ? clip->ToWav() : std::string();
}

}  // namespace eng
