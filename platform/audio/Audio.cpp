/*
 * Plays 16-bit clips through OpenAL. One shared DeviceState is opened by the first call that needs
 * it, and the outcome is remembered until Shutdown. Clips upload their samples to a buffer when
 * first played, and each source owns one OpenAL source; both store the device generation, which
 * tells them whether their OpenAL names still belong to the open device. Sources also keep their
 * own playing state and position, so sounds run their course even when no device could be opened.
 */
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"

namespace eng {

namespace {

struct DeviceState {
    // Set by the first attempt, successful or not, so a missing device is not searched for again
    // at every sound.
    bool tried = false;
    // The request for silence; nullOpen below records what the open device actually uses.
    bool nullWanted = false;
    bool nullOpen = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Bumped whenever the device closes, so buffers and sources of an old device are not reused.
    uint64_t generation = 1;
    // Kept here so a volume set before the device opens, or between two devices, is not lost.
    float master = 1.0f;
    std::string name;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

bool HasSoundCard() {
    std::error_code ec;
    // ALSA names its PCM nodes like pcmC0D0p, which the prefix tells from others such as
    // controlC0. With the error code, a missing directory gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
}

bool HasSoundServer() {
    // A configured server is taken at its word. Otherwise the socket of PulseAudio or PipeWire in
    // the user's runtime directory has to exist; neither is contacted.
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    const std::string dir = runtime;
    return Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0");
}

// The context goes before the device it belongs to. Clearing both pointers lets Open call this
// again after MakeContext has already cleaned up.
void CloseHalfOpen(DeviceState& d) {
    if (d.context) alcDestroyContext(d.context);
    if (d.device) alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
}

bool MakeContext(DeviceState& d) {
    d.context = alcCreateContext(d.device, nullptr);
    if (d.context && alcMakeContextCurrent(d.context)) return true;
    CloseHalfOpen(d);
    return false;
}

bool Open() {
    DeviceState& d = D();
    if (d.tried) return d.context != nullptr;
    d.tried = true;
    // Registered once per process, after D() has built its state, so at exit Shutdown runs before
    // that state is destroyed.
    static bool closeAtExit = (std::atexit([] { Audio::Shutdown(); }), true);
    (void)closeAtExit;
    // A driver list the user chose is theirs, unless this run wants no sound at all.
    const char* chosen = std::getenv("ALSOFT_DRIVERS");
    const bool userChose = chosen && *chosen && !d.nullWanted;
    // A driver list chosen by the user skips the probe for sound hardware.
    const bool useNull = d.nullWanted || (!userChose && !Audio::soundDeviceExpected());
    // The library reads its driver list once, when first used; later opens keep what it read.
    if (useNull) ::setenv("ALSOFT_DRIVERS", "null", 1);
    d.device = alcOpenDevice(nullptr);
    if (!d.device || !MakeContext(d)) {
        CloseHalfOpen(d);
        Log::Info("Audio: no audio device could be opened; sound is off");
        return false;
    }
    const ALCchar* n = alcGetString(d.device, ALC_DEVICE_SPECIFIER);
    d.name = n ? n : "";
    d.nullOpen = useNull;
    alListenerf(AL_GAIN, d.master);
    if (useNull)
        Log::Info(std::string("Audio: ") + (d.nullWanted ? "headless" : "no sound device found") +
                  "; playing to the null output (nothing is heard)");
    else
        Log::Info("Audio: playing to " + d.name);
    return true;
}

// The top byte is widened before its shift, since a value of 128 or more would not fit a signed
// int. Bytes 44 AC 00 00 in hex read as 44100.
uint32_t Read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// ---- Audio ----

bool Audio::available() { return Open(); }

// Takes effect at the next open; a device that is already open stays as it is until Shutdown.
void Audio::UseNullOutput() { D().nullWanted = true; }
bool Audio::usingNullOutput() { return Open() && D().nullOpen; }
bool Audio::soundDeviceExpected() { return HasSoundCard() || HasSoundServer(); }
std::string Audio::deviceName() { return Open() ? D().name : std::string(); }

// Does not open the device. Open applies the stored value later.
void Audio::SetMasterVolume(float volume) {
    D().master = Scalar::Clamp01(volume);
    if (D().context) alListenerf(AL_GAIN, D().master);
}

float Audio::masterVolume() { return D().master; }

void Audio::Shutdown() {
    DeviceState& d = D();
    if (d.context) {
        // OpenAL requires a context to be no longer current before it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device) alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    // Lets the next call open a device afresh; the volume and the wish for null output are kept.
    d.tried = false;
    d.nullOpen = false;
    d.generation++;
}

// ---- AudioClip ----

AudioClip::~AudioClip() {
    // After a reopen the same number may name another clip's buffer, so only a buffer of the
    // current generation is deleted.
    if (buffer && bufferGeneration == D().generation && D().context) alDeleteBuffers(1, &buffer);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> interleaved, int channels, int frequency,
                                                  std::string name) {
    // Samples must form whole frames: 7 samples in stereo are refused.
    if ((channels != 1 && channels != 2) || frequency <= 0 || interleaved.size() % channels != 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->data = std::move(interleaved);
    clip->channelCount = channels;
    clip->sampleRate = frequency;
    clip->name = std::move(name);
    return clip;
}

// Walks the RIFF chunks, noting the format and where the samples lie, then converts them to 16
// bits. Failure returns null, with the reason in error if the caller passed one.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string* error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        SetError(error, "not a WAV file");
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunkSize = Read32(p + at + 4);
        const unsigned char* body = p + at + 8;
        const size_t available = size - at - 8;
        // Checked against the bytes left, so the reads inside the chunk stay within the file.
        if (chunkSize > available) {
            SetError(error, "WAV chunk runs past the end of the file");
            return nullptr;
        }
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                SetError(error, "WAV format chunk too short");
                return nullptr;
            }
            format = Read16(body);
            channels = Read16(body + 2);
            // Capped so that a huge rate does not turn negative in the cast.
            rate = static_cast<int>(std::min<uint32_t>(Read32(body + 4), std::numeric_limits<int>::max()));
            bits = Read16(body + 14);
            // Extensible: the real format is the first two bytes of the sub-format GUID.
            if (format == 0xFFFE && chunkSize >= 26) format = Read16(body + 24);
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            samples = body;
            sampleBytes = chunkSize;
        }
        // RIFF pads chunks to an even length: a chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    if (!format) {
        SetError(error, "WAV has no format chunk");
        return nullptr;
    }
    if (!samples) {
        SetError(error, "WAV has no data chunk");
        return nullptr;
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) {
        SetError(error, "WAV encoding " + std::to_string(format) + " with " + std::to_string(bits) +
                            " bits is not supported");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        SetError(error, "WAV with " + std::to_string(channels) + " channels is not supported");
        return nullptr;
    }
    if (rate <= 0) {
        SetError(error, "WAV sample rate is 0");
        return nullptr;
    }
    const size_t width = static_cast<size_t>(bits / 8);
    // Dividing and multiplying by channels drops an incomplete last frame: 10 bytes of 16-bit
    // stereo hold 5 samples, of which 4 are kept.
    const size_t count = sampleBytes / width / channels * channels;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = samples + i * width;
        int32_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, s, 4);
            // NaN and infinity become silence, as they have no sensible integer value.
            if (!std::isfinite(f)) f = 0.0f;
            // The scale is symmetric: 1 gives 32767 and -1 gives -32767.
            v = static_cast<int32_t>(std::lround(Scalar::Clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            v = (static_cast<int32_t>(s[0]) - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<int16_t>(Read16(s));
        } else if (bits == 24) {
            // Keeps the upper two of the three little-endian bytes; the lowest is dropped. The
            // 32-bit case below likewise keeps its upper two.
            v = static_cast<int16_t>(s[1] | (s[2] << 8));
        } else {
            v = static_cast<int16_t>(Read16(s + 2));
        }
        out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    return FromSamples(std::move(out), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::string& path, std::string* error) {
    std::string bytes;
    if (!Paths::ReadFile(path, bytes)) {
        SetError(error, "cannot read " + path);
        return nullptr;
    }
    auto clip = FromWav(bytes, error);
    if (clip) {
        // The clip is named after the file without directory and last extension:
        // sounds/horn.low.wav becomes horn.low.
        const size_t slash = path.find_last_of('/');
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = base.find_last_of('.');
        clip->name = dot == std::string::npos ? base : base.substr(0, dot);
    }
    return clip;
}

std::string AudioClip::ToWav() const {
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(data.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. 100 stereo frames are 400 data bytes, so 436 is written.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channelCount));
    put32(static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    put32(static_cast<uint32_t>(sampleRate * channelCount * 2));
    put16(static_cast<uint16_t>(channelCount * 2));
    put16(16);
    out += "data";
    put32(dataBytes);
    for (int16_t s : data) put16(static_cast<uint16_t>(s));
    return out;
}

// Uploads once per device generation and reuses the buffer after that. Returns 0 without a device,
// for an empty clip, or when the upload fails; after a failure the next call tries again.
unsigned AudioClip::deviceBuffer() const {
    if (!Open() || data.empty()) return 0;
    if (buffer && bufferGeneration == D().generation) return buffer;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channelCount == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
        return 0;
    }
    bufferGeneration = D().generation;
    return buffer;
}

// ---- AudioSource ----

AudioSource::~AudioSource() { ReleaseSource(); }

void AudioSource::ReleaseSource() {
    // A source of a closed device went with it, so its number is only forgotten.
    if (source && sourceGeneration == D().generation && D().context) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    source = 0;
}

void AudioSource::Apply() {
    if (!source || sourceGeneration != D().generation) return;
    // Muting sets the gain to zero and does not pause, so the sound keeps moving on.
    alSourcef(source, AL_GAIN, mute ? 0.0f : Scalar::Clamp01(volume));
    // OpenAL accepts only a pitch above zero, hence the lower bound.
    alSourcef(source, AL_PITCH, Scalar::Clamp(pitch, 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
    if (!clip || clip->frameCount() == 0) return;
    // Set before the device is tried, so without one Update still advances the position and ends
    // the sound.
    playing = true;
    paused = false;
    position = 0.0f;
    if (!Open()) return;
    if (source && sourceGeneration != D().generation) source = 0;
    if (!source) {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
            return;
        }
        sourceGeneration = D().generation;
    }
    // OpenAL refuses a new buffer on a source that is playing or paused, so it is stopped first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip->deviceBuffer()));
    // Applied before playback so the sound does not begin with the settings of the last one.
    Apply();
    alSourcePlay(source);
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    position = 0.0f;
    if (source && sourceGeneration == D().generation) alSourceStop(source);
}

void AudioSource::Pause() {
    if (!playing || paused) return;
    paused = true;
    if (source && sourceGeneration == D().generation) alSourcePause(source);
}

void AudioSource::UnPause() {
    // Resumes a paused sound only; after Stop the sound has to begin again with Play.
    if (!playing || !paused) return;
    paused = false;
    if (source && sourceGeneration == D().generation) alSourcePlay(source);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    // Pushed at each update, so changes to volume, pitch, mute or loop reach a sound that is
    // already playing.
    Apply();
    if (!isPlaying() || !clip) return;
    const float length = clip->length();
    // Pitch also changes the playing time: at pitch 2 a clip of 3 seconds is over after 1.5. A
    // negative pitch counts as 0 here.
    position += Time::realFrameSeconds * std::max(pitch, 0.0f);
    if (position >= length) {
        if (loop && length > 0.0f) {
            // Keeps the overshoot when looping: 2.03 in a clip of 2 seconds continues at 0.03.
            position = std::fmod(position, length);
        } else {
            Stop();
        }
    }
}

void AudioSource::OnDisable() { Stop(); }
// Sets source to 0, so the destructor's later call finds nothing to release.
void AudioSource::OnDestroy() { ReleaseSource(); }

}  // namespace eng
