// A 10 s rev sweep of the generated engine loops, mixed in software as the device would play it,
// written to a WAV file and measured: the note must follow the rpm.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/EngineSound.h"
#include "platform/audio/EngineSoundRecording.h"
#include "platform/core/Paths.h"

namespace eng {
namespace {

constexpr int kRate = 22050;

// The strongest repeat in the window between the given frequencies, found by normalised
// autocorrelation: the shortest lag whose correlation is within 10% of the best, so that a
// repeat of two or more periods is not taken for the note.
float EstimatePitch(const float* x, size_t n, float lowHz, float highHz) {
    const size_t minLag = static_cast<size_t>(kRate / highHz), maxLag = static_cast<size_t>(kRate / lowHz);
    const size_t span = n - maxLag - 1;  // room for the lag one past the range
    std::vector<float> r(maxLag + 2, 0.0f);
    float best = 0.0f;
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < span; ++i) {
            xy += x[i] * x[i + lag];
            xx += x[i] * x[i];
            yy += x[i + lag] * x[i + lag];
        }
        r[lag] = xx > 0 && yy > 0 ? static_cast<float>(xy / std::sqrt(xx * yy)) : 0.0f;
        best = std::max(best, r[lag]);
    }
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9f * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Between samples: the peak of the parabola through the three points.
            const float a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const float d = a - 2 * b + c;
            const float shift = std::fabs(d) > 1e-9f ? 0.5f * (a - c) / d : 0.0f;
            return kRate / (static_cast<float>(lag) + shift);
        }
    return 0.0f;
}

TEST(EngineSoundSweep, PitchRisesWithRpmThroughEveryLoop) {
    const EngineSound defaults;
    const EngineSoundClips clips = EngineSoundClips::Load(defaults.loops, defaults.shiftClip, defaults.reverseClip);
    for (const auto& clip : clips.loops) ASSERT_NE(clip, nullptr) << "engine loops missing from the content folder";
    EngineSoundMixer mixer(clips.rpms);
    const float fromRpm = 900.0f, toRpm = 6200.0f, seconds = 10.0f;
    auto rpmAt = [&](double t) { return fromRpm + (toRpm - fromRpm) * static_cast<float>(t / seconds); };
    const std::vector<float> sound = EngineSoundRecording::Record(
        clips, mixer, [&](double t) { return EngineSoundState{rpmAt(t), 40.0f, 1.0f, false, false}; }, seconds, kRate);
    ASSERT_EQ(sound.size(), static_cast<size_t>(seconds * kRate));

    // The file a developer can listen to, read back as a clip of the full length.
    const std::string path = ::testing::TempDir() + "engine_rev_sweep.wav";
    ASSERT_TRUE(Paths::WriteFileAtomic(path, EngineSoundRecording::ToWav(sound, kRate)));
    std::string why;
    auto clip = AudioClip::LoadWavFile(path, &why);
    ASSERT_NE(clip, nullptr) << why;
    EXPECT_NEAR(clip->length(), seconds, 1e-3f);

    // Half-second windows: the firing note of a six-cylinder engine is rpm / 20 Hz.
    const size_t window = kRate / 2;
    float last = 0.0f;
    int rises = 0;
    for (size_t at = 0; at + window <= sound.size(); at += window) {
        const double mid = (static_cast<double>(at) + window / 2.0) / kRate;
        const float expected = rpmAt(mid) / 20.0f;
        const float heard = EstimatePitch(sound.data() + at, window, 30.0f, 400.0f);
        EXPECT_NEAR(heard, expected, expected * 0.06f) << "window at " << mid << " s";
        if (last > 0.0f && heard > last) ++rises;
        last = heard;
    }
    EXPECT_EQ(rises, 19);
    // Loud enough to be heard, never clipping.
    float peak = 0.0f;
    for (float v : sound) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
}

TEST(EngineSoundSweep, ShiftingChangesTheSoundWhileItLasts) {
    const EngineSound defaults;
    const EngineSoundClips clips = EngineSoundClips::Load(defaults.loops, defaults.shiftClip, defaults.reverseClip);
    ASSERT_NE(clips.shift, nullptr);
    EngineSoundMixer mixer(clips.rpms);
    // Two seconds at 3000 rpm with a shift from 0.8 s to 1.2 s.
    const std::vector<float> sound = EngineSoundRecording::Record(
        clips, mixer,
        [](double t) { return EngineSoundState{3000.0f, 40.0f, 1.0f, t >= 0.8 && t < 1.2, false}; }, 2.0, kRate);
    auto pitchAt = [&](double from) {
        return EstimatePitch(sound.data() + static_cast<size_t>(from * kRate), kRate / 5, 30.0f, 400.0f);
    };
    auto highBand = [&](double from) {
        // Energy of the first difference: the hiss of the shift note is mostly high frequencies.
        double e = 0;
        const size_t a = static_cast<size_t>(from * kRate);
        for (size_t i = a + 1; i < a + kRate / 5; ++i) e += (sound[i] - sound[i - 1]) * (sound[i] - sound[i - 1]);
        return e;
    };
    EXPECT_NEAR(pitchAt(0.3), 150.0f, 9.0f);
    EXPECT_GT(highBand(0.9), highBand(0.3) * 1.5);
    EXPECT_NEAR(pitchAt(1.6), 150.0f, 9.0f);
}

}  // namespace
}  // namespace eng
