#pragma once
// The engine sound rendered in software: the mixer is stepped once a block, as EngineSound steps
// it once a frame, and its gains and pitches play the clips through a LoopMixer. Used to write a
// drive's sound to a file, to check it by measurement and to time it, all without a device.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/EngineSound.h"
#include "platform/audio/EngineSoundMixer.h"

namespace eng {

namespace EngineSoundRecording {
// Mono samples for seconds of the drive (the engine's state at each time in seconds). The mixer
// must have one recorded rpm per loop of the clips; it starts at the drive's first state.
std::vector<float> Record(const EngineSoundClips& clips, EngineSoundMixer& mixer,
                          const std::function<EngineSoundState(double)>& drive, double seconds,
                          int sampleRate = 44100, int blockFrames = 735);
// 16-bit PCM WAV bytes of mono samples.
std::string ToWav(const std::vector<float>& samples, int sampleRate);
}  // namespace EngineSoundRecording

}  // namespace eng
