#pragma once
// Sound through OpenAL Soft: clips from WAV, sources with volume, pitch, loop, play and stop.
// Without an audio device (as on CI) everything still works and keeps its state; nothing is heard.
// The library's own null output stands in for a device there, opened without probing the sound
// systems (each of which would print its own errors about the missing card).
//
// A source keeps its own play position on the frame clock (unscaled time times pitch), so whether
// it is playing, and where, is the same with or without a device and on the virtual clock in tests.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace eng {

class AudioClip {
public:
    AudioClip() = default;
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // PCM WAV (8, 16, 24 or 32-bit integer, or 32-bit float; mono or stereo), kept as 16-bit.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, std::string* error = nullptr);
    // Interleaved 16-bit samples; none when channels is not 1 or 2, the rate is not positive, or the
    // sample count is not a whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> interleaved, int channels, int frequency,
                                                  std::string name = {});
    // 16-bit PCM WAV bytes of this clip.
    std::string ToWav() const;

    std::string name;
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    size_t frameCount() const { return channelCount ? data.size() / channelCount : 0; }
    float length() const { return sampleRate ? static_cast<float>(frameCount()) / sampleRate : 0.0f; }
    const std::vector<int16_t>& samples() const { return data; }

    // The device buffer, made on first use; 0 without a device.
    unsigned deviceBuffer() const;

private:
    std::vector<int16_t> data;
    int channelCount = 0;
    int sampleRate = 0;
    mutable unsigned buffer = 0;
    mutable uint64_t bufferGeneration = 0;
};

class Audio {
public:
    // Opens the output on first call: the default device, or the null output (sources play and
    // keep time, nothing is heard) where no sound device can be found or UseNullOutput was called.
    // False (not an error) when not even that opens. Either way the log gets one line.
    static bool available();
    // From now on the null output, whatever devices there are (headless runs). Takes effect when
    // the output next opens; call it before the first sound.
    static void UseNullOutput();
    static bool usingNullOutput();
    // Whether this machine seems to have somewhere to play sound: a sound card, or a sound
    // server's socket. Without one the sound library is not asked to try them all.
    static bool soundDeviceExpected();
    static std::string deviceName();
    static void SetMasterVolume(float volume);
    static float masterVolume();
    // Closes the device; sources and clips made later open it again.
    static void Shutdown();
};

// A copy has the settings, not the playing state.
struct AudioSourceRunning {
    unsigned source = 0;
    uint64_t sourceGeneration = 0;
    bool playing = false;
    bool paused = false;
    float position = 0.0f;
};

class AudioSource : public Component, private RunningState<AudioSourceRunning> {
    ENG_COMPONENT(AudioSource)

    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback speed, above 0
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    // From the start; nothing happens without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing && !paused; }
    // Seconds into the clip.
    float time() const { return position; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply();
    void ReleaseSource();
};

}  // namespace eng
