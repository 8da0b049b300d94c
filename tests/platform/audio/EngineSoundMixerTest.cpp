// The engine sound's gains and pitches from the engine's state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/EngineSoundMixer.h"

namespace eng {
namespace {

// The rpm at which each loop was recorded, in rising order; the gains and pitches below use the
// same indices.
const std::vector<float> kRpms = {800, 1600, 3200, 5200};

// Reset takes the state over at once, without the smoothing that Step applies, so the expected
// values are exact. The mixer is passed by value, which leaves the caller's own untouched.
EngineSoundMix MixAt(EngineSoundState s, EngineSoundMixer mixer = EngineSoundMixer(kRpms)) {
    mixer.Reset(s);
    return mixer.Mix();
}

// The total power of the engine loops. An equal-power cross-fade keeps it constant between two
// loops, and its square root is the overall engine level.
float SumOfSquares(const EngineSoundMix& m) {
    float sum = 0.0f;
    for (const auto& l : m.engine) sum += l.gain * l.gain;
    return sum;
}

TEST(EngineSoundMixer, LoopsCrossFadeByRpmAndArePitchedToTheEngineSpeed) {
    struct Case {
        float rpm;
        std::vector<float> gains;  // at full throttle
        float pitchOfLowest;
    };
    // Gains follow a quarter turn of cosine and sine between neighbouring loops. For example, 2000
    // rpm lies a quarter of the way from 1600 to 3200, giving cos and sin of 22.5 degrees, about
    // 0.92 and 0.38. The lowest loop's pitch is then 2000 / 800 = 2.5.
    const float h = std::sqrt(0.5f);
    for (const Case& c : {Case{800, {1, 0, 0, 0}, 1.0f},        // on a recorded rpm: that loop alone
                          Case{1200, {h, h, 0, 0}, 1.5f},       // half-way: equal power
                          Case{2000, {0, std::cos(0.25f * 1.5707963f), std::sin(0.25f * 1.5707963f), 0}, 2.5f},
                          Case{5200, {0, 0, 0, 1}, 4.0f},       // top loop alone (the lowest's pitch capped)
                          Case{6500, {0, 0, 0, 1}, 4.0f},       // beyond the top loop: it is pitched up
                          Case{400, {1, 0, 0, 0}, 0.5f},        // below idle: idle pitched down
                          Case{9000, {0, 0, 0, 1}, 4.0f}}) {    // past the limit: held at 7000
        const EngineSoundMix m = MixAt({c.rpm, 0, 1, false, false});
        ASSERT_EQ(m.engine.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(m.engine[i].gain, c.gains[i], 1e-4f) << c.rpm << " loop " << i;
        EXPECT_NEAR(SumOfSquares(m), 1.0f, 1e-4f) << c.rpm;
        EXPECT_NEAR(m.engine[0].pitch, c.pitchOfLowest, 1e-4f) << c.rpm;
        const float held = std::min(c.rpm, 7000.0f);
        // Only audible loops whose ratio stays within the cap of 4 must match it exactly. At 9000
        // rpm the top loop is checked against 7000 / 5200, about 1.35.
        for (size_t i = 0; i < 4; ++i)
            if (m.engine[i].gain > 0 && held / kRpms[i] <= 4.0f) {
                EXPECT_NEAR(m.engine[i].pitch, held / kRpms[i], 1e-4f) << c.rpm << " loop " << i;
            }
    }
}

TEST(EngineSoundMixer, LoadMakesItLouderAndTheShiftNoteDipsTheEngine) {
    // 2400 rpm falls between two loops, so the level is taken from their combined power and not
    // from a single gain.
    const float coasting = std::sqrt(SumOfSquares(MixAt({2400, 50, 0, false, false})));
    const float pulling = std::sqrt(SumOfSquares(MixAt({2400, 50, 1, false, false})));
    EXPECT_NEAR(coasting, 0.45f, 1e-4f);
    EXPECT_NEAR(pulling, 1.0f, 1e-4f);
    const EngineSoundMix plain = MixAt({2400, 50, 1, false, false});
    EXPECT_EQ(plain.shift.gain, 0.0f);
    const EngineSoundMix shifting = MixAt({2400, 50, 1, true, false});
    // During a shift the engine drops from 1.0 to 0.35 at full throttle while the shift note comes
    // in at 0.8. Half volume below halves both, to 0.175 and 0.4.
    EXPECT_NEAR(std::sqrt(SumOfSquares(shifting)), 0.35f, 1e-4f);
    EXPECT_NEAR(shifting.shift.gain, 0.8f, 1e-4f);
    // Volume scales everything.
    EngineSoundMixer quiet(kRpms);
    quiet.volume = 0.5f;
    const EngineSoundMix half = MixAt({2400, 50, 1, true, false}, quiet);
    EXPECT_NEAR(half.shift.gain, 0.4f, 1e-4f);
    EXPECT_NEAR(std::sqrt(SumOfSquares(half)), 0.175f, 1e-4f);
}

TEST(EngineSoundMixer, ReverseWhineNeedsReverseAndRoadSpeedAndRisesWithIt) {
    EXPECT_EQ(MixAt({1500, 30, 1, false, false}).reverse.gain, 0.0f);
    // Reverse gear at a standstill stays silent, and so does driving forward at speed 30 above.
    EXPECT_EQ(MixAt({1500, 0, 1, false, true}).reverse.gain, 0.0f);
    const EngineSoundMix slow = MixAt({1500, 2.5f, 1, false, true});
    const EngineSoundMix fast = MixAt({1500, 50, 1, false, true});
    // At speed 2.5 the whine has half the gain it has at 50, so it fades in from standstill and
    // does not switch on abruptly.
    EXPECT_NEAR(slow.reverse.gain, 0.25f, 1e-4f);
    EXPECT_NEAR(fast.reverse.gain, 0.5f, 1e-4f);
    EXPECT_NEAR(fast.reverse.pitch, 1.25f, 1e-4f);  // half the top speed
    EXPECT_GT(fast.reverse.pitch, slow.reverse.pitch);
    // Negative speeds (as some feeds give in reverse) count by size.
    EXPECT_NEAR(MixAt({1500, -50, 1, false, true}).reverse.pitch, 1.25f, 1e-4f);
}

TEST(EngineSoundMixer, StepsFollowSmoothlyAndBadInputsGiveSilenceNotNoise) {
    EngineSoundMixer m(kRpms);
    m.Reset({1000, 0, 0, false, false});
    // The step lasts exactly one smoothing time, so the rpm should reach 1000 + 2000 * 0.632,
    // about 2264. The load lags too and must not jump straight to 1.
    m.Step({3000, 0, 1, false, false}, m.rpmSmoothing);
    // One time constant: 63% of the way.
    EXPECT_NEAR(m.currentRpm(), 1000 + 2000 * (1 - std::exp(-1.0f)), 1.0f);
    EXPECT_LT(m.load(), 1.0f);
    // Two more seconds in small steps let both values settle on their targets.
    for (int i = 0; i < 100; ++i) m.Step({3000, 0, 1, false, false}, 0.02f);
    EXPECT_NEAR(m.currentRpm(), 3000.0f, 0.5f);
    EXPECT_NEAR(m.load(), 1.0f, 1e-3f);
    // A step of zero length must leave the settled rpm where it is.
    m.Step({3000, 0, 1, false, false}, 0.0f);
    EXPECT_NEAR(m.currentRpm(), 3000.0f, 0.5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Smoothing builds each value on the last one, so a NaN that got into the stored state would
    // stay there. The stored rpm is therefore checked as well as the mix.
    m.Step({nan, inf, nan, false, true}, 0.02f);
    const EngineSoundMix mix = m.Mix();
    for (const auto& l : mix.engine) {
        EXPECT_TRUE(std::isfinite(l.gain));
        EXPECT_TRUE(std::isfinite(l.pitch));
    }
    EXPECT_TRUE(std::isfinite(mix.reverse.gain));
    EXPECT_TRUE(std::isfinite(m.currentRpm()));
    // No loops: still a mix, with the notes that do not need them.
    EngineSoundMixer none;
    none.Reset({2000, 0, 1, true, false});
    EXPECT_TRUE(none.Mix().engine.empty());
    EXPECT_GT(none.Mix().shift.gain, 0.0f);
}

}  // namespace
}  // namespace eng
