/*
 * Checks how WAV data becomes clips and back, how sources play them, and how the output device is
 * opened. Clip tests feed byte strings from Wav() to FromWav. Source tests play a square wave from
 * Tone() and advance it by stepping a HeadlessRuntime at 0.1 s a frame, so positions can be worked
 * out instead of timed. Master volume, time scale and the output device are shared by the whole
 * process, so the tests reset the first two, and the output tests call Shutdown before they open a
 * device.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {
namespace {

// A WAV file built by hand, so the reader is checked against the format and not against our writer.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                const std::string& extraChunk = {}) {
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the host.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    put32(0);  // readers must not trust the RIFF size
    out += "WAVE";
    // The extra chunk sits before "fmt ", so a reader has to walk the chunks and cannot rely on
    // fixed offsets. Without it, "data" starts at byte 36 and the samples at byte 44.
    out += extraChunk;
    out += "fmt ";
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    put32(rate * channels * bits / 8);
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(bits);
    out += "data";
    put32(static_cast<uint32_t>(data.size()));
    out += data;
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Wider samples keep their top 16 bits: the 24-bit bytes ff 34 12 become 0x1234. Eight-bit samples
// are unsigned around 128, so 255 becomes 127 << 8 and 0 becomes -32768. Floats fit a scale of
// 32767 with rounding: 0.5 gives 16383.5, hence 16384, and -1.0 gives -32767.
TEST(AudioClip, ReadsPcmWidthsAndFloatAsSixteenBit) {
    struct Case {
        const char* name;
        uint16_t format, bits;
        std::string data;
        std::vector<int16_t> expect;
    };
    float f[2] = {0.5f, -1.0f};
    // The floats are copied as they lie in memory, which matches the file's byte order on a
    // little-endian host.
    std::string floats(reinterpret_cast<const char*>(f), sizeof f);
    const Case cases[] = {
        {"8-bit", 1, 8, Bytes({128, 255, 0}), {0, 127 << 8, -32768}},
        {"16-bit", 1, 16, Bytes({0x34, 0x12, 0x00, 0x80}), {0x1234, -32768}},
        {"24-bit", 1, 24, Bytes({0xff, 0x34, 0x12, 0x00, 0x00, 0x80}), {0x1234, -32768}},
        {"32-bit", 1, 32, Bytes({0, 0, 0x34, 0x12}), {0x1234}},
        {"float", 3, 32, floats, {16384, -32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::FromWav(Wav(c.format, 1, 8000, c.bits, c.data), &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 8000);
        EXPECT_EQ(clip->samples(), c.expect);
    }
}

TEST(AudioClip, StereoLengthAndUnknownChunksAreSkipped) {
    std::string data(4 * 22050, '\0');  // half a second of 16-bit stereo at 22050 Hz
    // The size field says 3 but the chunk takes 4 bytes, since RIFF pads chunks to an even length.
    // A reader that skipped only 3 would look for "fmt " one byte too early.
    std::string list = "LIST" + Bytes({3, 0, 0, 0}) + "abc" + Bytes({0});  // odd size, padded
    auto clip = AudioClip::FromWav(Wav(1, 2, 22050, 16, data, list));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    // A stereo frame of 16-bit samples takes 4 bytes, so 88200 bytes hold 22050 frames, which last
    // one second at this rate.
    EXPECT_EQ(clip->frameCount(), 22050u / 1);
    EXPECT_NEAR(clip->length(), 1.0f, 1e-6f);
}

TEST(AudioClip, BadFilesFailWithAReason) {
    // Each pair holds a piece of the expected error text and the bytes that cause it. Cutting at
    // 45 leaves one of the two promised data bytes; cutting at 36 ends the file right after the
    // format chunk. The six-channel case carries 12 bytes, one whole frame, so that only its
    // channel count is out of line.
    const std::pair<const char*, std::string> cases[] = {
        {"not a WAV", "hello there, not a wave"},
        {"runs past", Wav(1, 1, 8000, 16, "ab").substr(0, 45)},
        {"not supported", Wav(2, 1, 8000, 4, "ab")},
        {"channels", Wav(1, 6, 8000, 16, std::string(12, '\0'))},
        {"sample rate", Wav(1, 1, 0, 16, "ab")},
        {"no data chunk", Wav(1, 1, 8000, 16, "ab").substr(0, 36)},
    };
    for (const auto& [why, bytes] : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(bytes, &error), nullptr) << why;
        EXPECT_NE(error.find(why), std::string::npos) << why << ": " << error;
    }
    std::string error;
    EXPECT_EQ(AudioClip::LoadWavFile(::testing::TempDir() + "/no-such.wav", &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(AudioClip, WritesWavThatReadsBackAndFilesGetTheirName) {
    std::vector<int16_t> s = {0, 1000, -1000, 32767, -32768, 5};
    // Samples are interleaved, so these six values make three stereo frames. They include both
    // 16-bit extremes, which must survive the round trip unchanged.
    auto clip = AudioClip::FromSamples(s, 2, 44100);
    ASSERT_NE(clip, nullptr);
    const std::string path = ::testing::TempDir() + "/menu_loop.wav";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string bytes = clip->ToWav();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing flushes the buffered bytes; the reader below could otherwise find a short file.
        std::fclose(f);
    }
    auto back = AudioClip::LoadWavFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->samples(), s);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 44100);
    // The clip's name is the file name without folder or extension.
    EXPECT_EQ(back->name, "menu_loop");
    // Rejected in turn: three samples that do not fill whole stereo frames, a channel count of
    // three, and a rate of zero.
    EXPECT_EQ(AudioClip::FromSamples({1, 2, 3}, 2, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 1, 0), nullptr);
}

// A mono square wave with a period of 40 samples, 200 Hz at this rate. Tone(0.5f) yields 4000
// samples.
std::shared_ptr<AudioClip> Tone(float seconds) {
    const int rate = 8000;
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 40 < 20) ? 8000 : -8000);
    return AudioClip::FromSamples(std::move(s), 1, rate, "tone");
}

TEST(AudioSource, PlaysToTheEndOnTheFrameClockThenStops) {
    HeadlessRuntime rt(0.1);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->clip = Tone(0.5f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    rt.Step();
    EXPECT_NEAR(src->time(), 0.1f, 1e-5f);
    // Twice the pitch plays twice as fast.
    src->pitch = 2.0f;
    rt.Step();
    // 0.1 s from the first frame plus 0.1 s at double pitch, which covers 0.2 s of the clip.
    EXPECT_NEAR(src->time(), 0.3f, 1e-5f);
    EXPECT_TRUE(rt.RunUntil([&] { return !src->isPlaying(); }, 1.0));
    // Reaching the end rewinds the source, so the time reads 0 and not the clip's length.
    EXPECT_EQ(src->time(), 0.0f);
}

TEST(AudioSource, LoopsPausesAndStops) {
    HeadlessRuntime rt(0.1);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->clip = Tone(0.25f);
    src->loop = true;
    src->Play();
    // One second passes over the 0.25 s clip several times, so the time must wrap to stay below
    // the clip's length.
    rt.RunFor(1.0);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(src->time(), 0.25f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    const float at = src->time();
    rt.RunFor(0.5);
    EXPECT_EQ(src->time(), at);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // UnPause resumes only a paused source. After Stop there is nothing to resume, so it must not
    // start the clip again.
    src->UnPause();
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, NoClipDoesNothingAndTimeScaleDoesNotSlowSound) {
    HeadlessRuntime rt(0.1);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    src->clip = Tone(1.0f);
    // With game time frozen, two frames must still move the sound on by 0.2 s. The scale is
    // static, so it is set back to 1 at the end for the tests that follow.
    Time::timeScale = 0.0f;
    src->Play();
    rt.Step();
    rt.Step();
    EXPECT_NEAR(src->time(), 0.2f, 1e-5f);
    Time::timeScale = 1.0f;
}

TEST(AudioSource, PlayOnAwakeAndDisablingStops) {
    HeadlessRuntime rt(0.1);
    GameObject* go = GameObject::Create("Speaker");
    // Inactive first, so that the clip and playOnAwake are already set when activation starts the
    // sound.
    go->SetActivation(false);
    auto* src = go->AttachComponent<AudioSource>();
    src->clip = Tone(1.0f);
    src->playOnAwake = true;
    EXPECT_FALSE(src->isPlaying());
    go->SetActivation(true);
    EXPECT_TRUE(src->isPlaying());
    go->SetActivation(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, CopiesTakeSettingsNotPlayback) {
    HeadlessRuntime rt(0.1);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->clip = Tone(1.0f);
    src->volume = 0.3f;
    src->loop = true;
    src->Play();
    rt.Step();
    auto* copy = Instantiate(src);
    ASSERT_NE(copy, nullptr);
    // The copy points to the same clip object; the samples are not duplicated.
    EXPECT_EQ(copy->clip, src->clip);
    EXPECT_EQ(copy->volume, 0.3f);
    EXPECT_TRUE(copy->loop);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(src->isPlaying());
    // The copy must still play once the original is destroyed and a frame has run, so it cannot
    // lean on the original's playback state.
    Destroy(src->gameObject);
    rt.Step();
    copy->Play();
    EXPECT_TRUE(copy->isPlaying());
}

TEST(Audio, NoDeviceIsNotAnErrorAndMasterVolumeClamps) {
    LogCapture log;
    // Whether or not a device opened (the test environment picks the null driver), nothing fails
    // and nothing is logged as an error.
    (void)Audio::available();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    Audio::SetMasterVolume(2.0f);
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
    Audio::SetMasterVolume(-1.0f);
    EXPECT_EQ(Audio::masterVolume(), 0.0f);
    Audio::SetMasterVolume(1.0f);
}

// What the process writes to its standard error while fn runs (the sound library writes there).
template <class Fn>
std::string StandardErrorOf(Fn fn) {
    // Text buffered before the call belongs to the real standard error, so it is flushed before
    // descriptor 2 is redirected. Redirecting the descriptor and not the stream also catches code
    // that writes to it directly.
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(sink), 2);
    fn();
    // Flushed while descriptor 2 still points to the sink, or the last of fn's output would miss
    // the capture.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string out;
    // The duplicated descriptor shares its file position with the sink, so the position stands at
    // the end of what was written.
    std::rewind(sink);
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) out.append(buffer, n);
    std::fclose(sink);
    return out;
}

// Counts log lines that begin with "Audio:". Searching backwards from position 0 can match only at
// the start of the line.
size_t AudioLines(const LogCapture& log) {
    size_t n = 0;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Audio:", 0) == 0) ++n;
    return n;
}

// The test runner picks the null driver for every test; these two start as a plain machine does.
// Where no sound device can be found the null output opens without the library trying (and
// reporting at length) every sound system it knows; either way the log gets one line.
TEST(AudioOutput, WithoutAKnownDeviceTheNullOutputOpensQuietlyWithOneLine) {
    ::unsetenv("ALSOFT_DRIVERS");
    // Drops an output left open by an earlier test, so that available() opens one under the
    // changed environment, inside both captures.
    Audio::Shutdown();
    LogCapture log;
    bool opened = false;
    const std::string printed = StandardErrorOf([&] { opened = Audio::available(); });
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
    EXPECT_EQ(AudioLines(log), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Where a device is expected, the outcome depends on the machine, so only the quiet output and
    // the single log line are checked there.
    if (!Audio::soundDeviceExpected()) {
        EXPECT_TRUE(opened) << "the null output is an output";
        EXPECT_TRUE(Audio::usingNullOutput());
    }
    Audio::Shutdown();
}

TEST(AudioOutput, HeadlessRunsAlwaysUseTheNullOutput) {
    ::unsetenv("ALSOFT_DRIVERS");
    Audio::Shutdown();
    Audio::UseNullOutput();
    LogCapture log;
    bool opened = false;
    const std::string printed = StandardErrorOf([&] { opened = Audio::available(); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Audio::usingNullOutput());
    EXPECT_TRUE(printed.empty()) << printed;
    EXPECT_EQ(AudioLines(log), 1u);
    // Sources play on it as on any device.
    HeadlessRuntime rt(0.1);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->clip = Tone(0.5f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Six frames make 0.6 s, just past the end of the 0.5 s clip.
    rt.Frames(6);
    EXPECT_FALSE(src->isPlaying());
    Audio::Shutdown();
}

TEST(Audio, SourcesKeepWorkingAcrossADeviceShutdown) {
    HeadlessRuntime rt(0.1);
    auto clip = Tone(1.0f);
    auto* src = GameObject::Create("Speaker")->AttachComponent<AudioSource>();
    src->clip = clip;
    src->Play();
    Audio::Shutdown();
    rt.Step();
    EXPECT_TRUE(src->isPlaying());
    src->Play();  // on a fresh device, or none
    rt.Step();
    // The time is 0.1 and not 0.2 because the second Play starts the clip from the beginning.
    EXPECT_NEAR(src->time(), 0.1f, 1e-5f);
}

}  // namespace
}  // namespace eng
