#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Time.h"

namespace eng {
namespace {

// Drives tweens the way the frame loop does: a new frame number, then the tween tick.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFrame = Time::frameCount;
        Tweens::KillAll();
    }
    // A tween left running still holds pointers to the test's local variables, which are gone by
    // now, so it has to be dropped before anything ticks again.
    void TearDown() override {
        Tweens::KillAll();
        Time::frameCount = savedFrame;
    }
    static void Frame(float dt) { Frame(dt, dt); }
    // The frame number goes up before the update because a tween sits out the tick of the frame it
    // was made in. Raised first, it lets a tween made just before this call move by the full dt.
    static void Frame(float dt, float unscaled) {
        ++Time::frameCount;
        Tweens::Update(dt, unscaled);
    }
    // Frames of dt until pred holds; the number of frames it took, or -1 after limit frames.
    template <class Pred>
    static int FramesUntil(float dt, Pred pred, int limit = 10000) {
        // Counting starts at 1 and pred is tested after each frame, so a condition that already
        // holds still costs one frame.
        for (int i = 1; i <= limit; ++i) {
            Frame(dt);
            if (pred()) return i;
        }
        return -1;
    }
    int64_t savedFrame = 0;
};

// The rows follow from the formulas. At t = 0.25, InQuad gives 0.25 * 0.25 = 0.0625, OutQuad gives
// 1 - 0.75 * 0.75 = 0.4375, and InOutQuad gives 2 * 0.0625 = 0.125.
TEST(Ease, Curves) {
    struct Case {
        Ease ease;
        float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
    };
    const Case cases[] = {
        {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(EvaluateEase(c.ease, i * 0.25f), c.at[i]) << int(c.ease) << " " << i;
        // The ends are compared exactly, since a tween has to land on its end value without
        // rounding. Times outside 0 to 1 are clamped to the nearer end.
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

TEST_F(TweenTest, LinearFloatStepsAndLandsOnTheEnd) {
    float x = 0.0f;
    int completed = 0;
    Tweens::To(&x, 10.0f, 1.0f).WithEase(Ease::Linear).WhenDone([&] { ++completed; });
    const float expected[] = {2.5f, 5.0f, 7.5f};
    for (float e : expected) {
        Frame(0.25f);
        EXPECT_FLOAT_EQ(x, e);
        EXPECT_EQ(completed, 0);
    }
    // The fourth quarter second makes up the full duration. The value must now be exact, and the
    // extra frame after it must not call back again.
    Frame(0.25f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completed, 1);
    Frame(0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// No ease is set here. Halfway, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so x is 7.5, where a linear
// tween would be at 5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float x = 0.0f;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(TweenTest, CompletesOnTheFirstFrameReachingDelayPlusDurationTimesLoops) {
    struct Case {
        float duration, delay;
        int loops;
        float dt;
        int frames;
    };
    // The expected frame is (delay + duration * loops) / dt, rounded up: (0.4 + 0.2) / 0.02 is 30.
    // A tween of no length still needs one frame to finish. The 300 s case checks that 15000 float
    // steps do not shift the end by a single frame.
    const Case cases[] = {
        {0.2f, 0.0f, 1, 0.02f, 10},  // ten float 0.02s sum to a hair under 0.2: still frame 10
        {0.3f, 0.0f, 1, 0.02f, 15},
        {0.2f, 0.4f, 1, 0.02f, 30},
        {0.1f, 0.0f, 3, 0.02f, 15},
        {0.25f, 0.0f, 1, 0.1f, 3},   // 0.3 >= 0.25
        {0.5f, 0.0f, 2, 1.0f / 60.0f, 60},
        {0.0f, 0.0f, 1, 0.02f, 1},
        {0.0f, 0.1f, 1, 0.02f, 5},
        {300.0f, 0.0f, 1, 0.02f, 15000},
    };
    for (const auto& c : cases) {
        // x lives for one pass of the loop, so a tween that failed to finish in the last case must
        // not be ticked again.
        Tweens::KillAll();
        float x = 0.0f;
        int completedAt = -1, frame = 0;
        // The callback holds frame by reference and so reads the number of the frame it fires in.
        Tweens::To(&x, 1.0f, c.duration).WithDelay(c.delay).WithLoops(c.loops).WhenDone([&] { completedAt = frame; });
        // Two spare frames let a late completion show up as a wrong number, while a tween that
        // never completes leaves -1.
        for (frame = 1; frame <= c.frames + 2 && completedAt < 0; ++frame) Frame(c.dt);
        EXPECT_EQ(completedAt, c.frames) << c.duration << " " << c.delay << " " << c.loops << " " << c.dt;
        EXPECT_EQ(x, 1.0f);
    }
}

TEST_F(TweenTest, MadeDuringAFrameStartsCountingNextFrame) {
    float x = 0.0f;
    int completedAt = -1;
    // Made in the frame's Update phase, before the tween tick of the same frame.
    ++Time::frameCount;
    Tweens::To(&x, 1.0f, 0.2f).WhenDone([&] { completedAt = 0; });
    // The frame number is still the one the tween was made in, so this tick passes it over.
    Tweens::Update(0.02f, 0.02f);
    EXPECT_EQ(x, 0.0f);  // the start value is not even read yet
    const int frames = FramesUntil(0.02f, [&] { return completedAt == 0; });
    EXPECT_EQ(frames, 10);  // 0.2 s after the frame it was made in
}

TEST_F(TweenTest, MadeInAWhenDoneStartsOnTheNextTick) {
    float a = 0.0f, b = 0.0f;
    int frame = 0, bDoneAt = -1;
    // The first tween ends on frame 2 and makes the second inside that tick. The second starts
    // counting on frame 3 and, at 0.25 s a frame, ends on frame 4.
    Tweens::To(&a, 1.0f, 0.5f).WhenDone([&] {
        Tweens::To(&b, 1.0f, 0.5f).WhenDone([&] { bDoneAt = frame; });
    });
    for (frame = 1; frame <= 6; ++frame) {
        Frame(0.25f);
        if (frame == 2) {
            EXPECT_EQ(b, 0.0f);  // made during this tick: untouched by it
        }
    }
    EXPECT_EQ(bDoneAt, 4);
    EXPECT_EQ(b, 1.0f);
}

// The frame number stays the same throughout, yet only the first update is skipped. The second
// moves x by 0.25 / 0.5, which is half the way.
TEST_F(TweenTest, WithoutNewFramesAMadeTweenWaitsOneUpdate) {
    float x = 0.0f;
    Tweens::To(&x, 1.0f, 0.5f).WithEase(Ease::Linear);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_EQ(x, 0.0f);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, LoopSequences) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> values;  // one per 0.25 s frame of a 1 s linear 0 -> 8 tween
    };
    // With Restart, the fourth value is 0 and not 8: at exactly 1 s the first loop is over and the
    // next stands at its start. Only the end of the last loop lands on 8. A yoyo ends on 0 after
    // two loops and on 8 after three.
    const Case cases[] = {
        {2, LoopType::Yoyo, {2, 4, 6, 8, 6, 4, 2, 0}},
        {3, LoopType::Yoyo, {2, 4, 6, 8, 6, 4, 2, 0, 2, 4, 6, 8}},
        {2, LoopType::Restart, {2, 4, 6, 0, 2, 4, 6, 8}},
        {1, LoopType::Yoyo, {2, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        Tweens::KillAll();
        float x = 0.0f;
        int completedAt = -1;
        // Any count stored here differs from -1, so completedAt also serves as the mark that the
        // callback ran.
        Tweens::To(&x, 8.0f, 1.0f).WithEase(Ease::Linear).WithLoops(c.loops, c.type).WhenDone([&] {
            completedAt = static_cast<int>(Tweens::ActiveCount());
        });
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Tested before each frame, so a callback that comes before the last listed value
            // fails the case.
            EXPECT_EQ(completedAt, -1) << c.loops << " frame " << i;
            Frame(0.25f);
            EXPECT_FLOAT_EQ(x, c.values[i]) << c.loops << " frame " << i;
        }
        EXPECT_NE(completedAt, -1) << c.loops;
        EXPECT_EQ(x, c.values.back());
    }
}

// The way back retraces the same curve. Easing afresh from the far end would give 1 - 0.0625 =
// 0.9375 at 1.25 s instead of 0.75 * 0.75 = 0.5625.
TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
    float x = 0.0f;
    Tweens::To(&x, 1.0f, 1.0f).WithEase(Ease::InQuad).WithLoops(2, LoopType::Yoyo);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(x, 0.0625f);
    Frame(1.0f);  // 1.25 s: a quarter of the way back, i.e. at t = 0.75 of the way out
    EXPECT_FLOAT_EQ(x, 0.5625f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    float x = 0.0f;
    bool completed = false;
    Tween t = Tweens::To(&x, 1.0f, 0.3f).WithLoops(-1, LoopType::Yoyo).WhenDone([&] { completed = true; });
    // This is 17 s of a 0.3 s loop, more than 50 turns, and x must stay within its two ends at
    // each of them.
    for (int i = 0; i < 1000; ++i) {
        Frame(0.017f);
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_FALSE(completed);
    EXPECT_TRUE(t.IsActive());
    // A plain Kill stops the tween where it is and does not call back.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DelayWritesNothingAndStartIsReadWhenItEnds) {
    float x = 0.0f;
    int writes = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; ++writes; }, 10.0f, 1.0f)
        .WithEase(Ease::Linear)
        .WithDelay(0.5f);
    Frame(0.25f);
    x = 6.0f;  // moved by someone else during the delay
    Frame(0.24f);
    EXPECT_EQ(writes, 0);
    Frame(0.01f);   // delay over: starts from 6
    // Halfway from 6 to 10 is 8. Had the start been read when the tween was made, x would be 5.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(x, 8.0f);
}

// FromTo is given its start value and has no getter, so the 100 in x plays no part and halfway
// between 2 and 4 is 3.
TEST_F(TweenTest, FromToIgnoresTheCurrentValue) {
    float x = 100.0f;
    Tweens::FromTo([&](float v) { x = v; }, 2.0f, 4.0f, 1.0f).WithEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(x, 3.0f);
}

// Each component moves on its own: z goes from 3 to -1 and passes 1 halfway, and alpha falls from
// 1 to 0 and passes 0.5. At the end the whole values are compared exactly.
TEST_F(TweenTest, VectorsAndColours) {
    Vector2 v2(0.0f);
    Vector3 v3(1.0f, 2.0f, 3.0f);
    Color c = Color::Black();
    Tweens::To(&v2, Vector2(2.0f, -4.0f), 1.0f).WithEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(3.0f, 2.0f, -1.0f), 1.0f).WithEase(Ease::Linear);
    Tweens::To(&c, Color(1.0f, 0.5f, 0.0f, 0.0f), 1.0f).WithEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.y, -2.0f);
    EXPECT_FLOAT_EQ(v3.x, 2.0f);
    EXPECT_FLOAT_EQ(v3.z, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    Frame(0.5f);
    EXPECT_EQ(v2, Vector2(2.0f, -4.0f));
    EXPECT_EQ(v3, Vector3(3.0f, 2.0f, -1.0f));
    EXPECT_EQ(c, Color(1.0f, 0.5f, 0.0f, 0.0f));
}

// Only the alpha is written into the colour. A tween of the whole colour would put red back to
// 0.2.
TEST_F(TweenTest, FadeMovesOnlyTheAlpha) {
    Color c(0.2f, 0.4f, 0.6f, 0.0f);
    Tweens::Fade(&c, 1.0f, 1.0f).WithEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    c.r = 0.9f;  // a colour change made meanwhile is kept
    Frame(0.5f);
    EXPECT_EQ(c, Color(0.9f, 0.4f, 0.6f, 1.0f));
}

// The owners' addresses are the keys, and their values do not matter. Kill returns how many tweens
// it stopped, so a second call gives 0, as does a null target.
TEST_F(TweenTest, KillByTarget) {
    int ownerA = 0, ownerB = 0;
    float a1 = 0, a2 = 0, b = 0;
    int completions = 0;
    Tweens::To(&a1, 1.0f, 1.0f).SetTarget(&ownerA).WhenDone([&] { ++completions; });
    Tweens::To(&a2, 1.0f, 1.0f).SetTarget(&ownerA).WhenDone([&] { ++completions; });
    Tweens::To(&b, 1.0f, 1.0f).SetTarget(&ownerB);
    Frame(0.5f);
    EXPECT_TRUE(Tweens::IsTweenRunning(&ownerA));
    EXPECT_EQ(Tweens::Kill(&ownerA), 2);
    EXPECT_FALSE(Tweens::IsTweenRunning(&ownerA));
    EXPECT_EQ(Tweens::Kill(&ownerA), 0);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    const float frozen = a1;
    // At 1.1 s all three would be over: b gets there, while a1 keeps its value and no callback
    // comes.
    Frame(0.6f);
    EXPECT_EQ(a1, frozen);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenTest, CompleteByTargetWritesTheFinalValueAndCallsBack) {
    int owner = 0;
    float x = 0, y = 0;
    int completions = 0;
    Tweens::To(&x, 5.0f, 1.0f).SetTarget(&owner).WhenDone([&] { ++completions; });
    Tweens::To(&y, 5.0f, 1.0f).SetTarget(&owner).WithLoops(2, LoopType::Yoyo).WhenDone([&] { ++completions; });
    Frame(0.5f);
    // Complete jumps to the end of all loops, not just the current one, so y goes to 0 and not to
    // 5. The tweens are then gone, and later ticks cannot call back a second time.
    EXPECT_EQ(Tweens::Complete(&owner), 2);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 0.0f);  // an even yoyo ends where it started
    EXPECT_EQ(completions, 2);
    Frame(1.0f);
    EXPECT_EQ(completions, 2);
}

// Without SetTarget, the address being written is the key, so a tween can be stopped without
// keeping its handle.
TEST_F(TweenTest, PointerIsTheDefaultTarget) {
    float x = 0;
    Tweens::To(&x, 1.0f, 1.0f);
    EXPECT_EQ(Tweens::Kill(&x), 1);
}

TEST_F(TweenTest, HandleCompleteAndKill) {
    float x = 0;
    int completions = 0;
    Tween t = Tweens::To(&x, 3.0f, 1.0f).WhenDone([&] { ++completions; });
    // Both handles stand for the same tween, so finishing it through one makes the other inactive.
    Tween copy = t;
    t.Complete();  // before its first tick
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(copy.IsActive());
    copy.Complete();
    copy.Kill();
    copy.WithDelay(1.0f).WithEase(Ease::Linear);  // harmless on a finished tween
    EXPECT_EQ(completions, 1);
    // A handle that never had a tween takes the same calls and does nothing.
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill(true);
}

TEST_F(TweenTest, KillingFromCallbacksIsSafe) {
    float a = 0, b = 0, c = 0;
    int bDone = 0;
    // Declared ahead of the first tween because its callback captures this handle by reference. It
    // is filled in below, before the tick that runs the callback.
    Tween tb;
    // a completes first in the same tick and kills b, which would also have completed.
    Tweens::To(&a, 1.0f, 0.5f).WhenDone([&] { tb.Kill(); });
    tb = Tweens::To(&b, 1.0f, 0.5f).WhenDone([&] { ++bDone; });
    // c's setter kills c: no on-complete afterwards.
    Tween tc;
    bool cDone = false;
    tc = Tweens::To([&] { return c; }, [&](float v) { c = v; tc.Kill(); }, 1.0f, 0.5f).WhenDone([&] { cDone = true; });
    Frame(0.5f);
    EXPECT_EQ(a, 1.0f);
    // The first tween was made first and ticks first, so b is killed before its own turn and is
    // never written.
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(bDone, 0);
    EXPECT_FALSE(cDone);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllFromACallback) {
    float a = 0, b = 0;
    Tweens::To(&a, 1.0f, 0.1f).WhenDone([] { Tweens::KillAll(); });
    Tweens::To(&b, 1.0f, 1.0f);
    Frame(0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    // Whether b was ticked before the list was emptied is left open; from here on it must not
    // move.
    const float frozen = b;
    Frame(1.0f);
    EXPECT_EQ(b, frozen);
}

TEST_F(TweenTest, KillingItselfWithCompleteInsideOnCompleteIsHarmless) {
    float x = 0;
    int completions = 0;
    Tween t;
    t = Tweens::To(&x, 1.0f, 0.1f).SetTarget(&x).WhenDone([&] {
        ++completions;
        // By now the tween counts as finished, so neither the handle nor the target can complete
        // it again. Otherwise the callback would call itself without end.
        t.Complete();
        Tweens::Complete(&x);
        Tweens::Update(1.0f, 1.0f);  // a nested tick is ignored
    });
    Frame(0.1f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ExpiredGuardDiesSilently) {
    auto owner = std::make_shared<float>(0.0f);
    int writes = 0;
    bool completed = false;
    std::weak_ptr<float> weak = owner;
    // Both lambdas dereference lock() without a test, so the guard has to be checked before either
    // one runs. The guard must not keep the owner alive itself, or the reset below would expire
    // nothing.
    Tweens::To([weak] { return *weak.lock(); },
               [weak, &writes](float v) {
                   *weak.lock() = v;
                   ++writes;
               },
               1.0f, 1.0f)
        .SetGuard(owner)
        .WhenDone([&] { completed = true; });
    Frame(0.5f);
    EXPECT_EQ(writes, 1);
    owner.reset();
    Frame(0.6f);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ExpiredGuardBeforeCompleteSkipsEverything) {
    auto owner = std::make_shared<int>(1);
    float x = 0;
    bool completed = false;
    Tween t = Tweens::To(&x, 1.0f, 1.0f).SetGuard(owner).WhenDone([&] { completed = true; });
    owner.reset();
    // With its guard expired, even an explicit Complete writes no final value and makes no
    // callback.
    t.Complete();
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, IgnoreTimeScaleUsesUnscaledTime) {
    float scaled = 0, unscaled = 0;
    Tweens::To(&scaled, 1.0f, 1.0f).WithEase(Ease::Linear);
    Tweens::To(&unscaled, 1.0f, 1.0f).WithEase(Ease::Linear).SetIgnoreTimeScale();
    Frame(0.0f, 0.5f);  // the game is paused: time scale 0
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // Two frames of 0.5 s unscaled time finish one tween, while the other has seen just 0.25 s of
    // scaled time.
    Frame(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ManyTweensMadeFromCallbacksWhileTheListGrows) {
    // Sized once and never grown, since the tweens hold the addresses of its elements.
    std::vector<float> values(200, 0.0f);
    int done = 0;
    float seed = 0;
    Tweens::To(&seed, 1.0f, 0.1f).WhenDone([&] {
        for (auto& v : values) Tweens::To(&v, 1.0f, 0.1f).WhenDone([&] { ++done; });
    });
    // The callback adds 200 tweens while the tick is still walking the list, so the walk has to
    // survive the list growing under it. They wait out this tick and all finish in the next.
    Frame(0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 200u);
    Frame(0.1f);
    EXPECT_EQ(done, 200);
    for (float v : values) EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, ACurveEasesTheValueAndItsLastKeyIsTheFinalValue) {
    // Up to the end value in the first tenth, held, and back to the start by the end.
    HermiteCurve rise({{0.0f, 0.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f, 0.0f}, {0.75f, 1.0f, 0.0f, 0.0f},
                         {1.0f, 0.0f, 0.0f, 0.0f}});
    float alpha = 0.0f;
    bool done = false;
    Tweens::To(&alpha, 1.0f, 2.0f).WithCurve(rise).WhenDone([&] { done = true; });
    Frame(0.0f);
    for (int i = 0; i < 50; ++i) Frame(0.02f);  // 1 s: inside the held stretch
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    FramesUntil(0.02f, [&] { return done; });
    EXPECT_FLOAT_EQ(alpha, 0.0f);

    // Keys need not start at 0: the duration spans them, and a key above 1 overshoots the end.
    float v = 10.0f;
    Tweens::To(&v, 20.0f, 1.0f).WithCurve(HermiteCurve({{2.0f, 0.0f, 0.0f, 0.0f}, {3.0f, 1.5f, 0.0f, 0.0f}}));
    Frame(0.0f);
    FramesUntil(0.02f, [&] { return !Tweens::IsTweenRunning(&v); });
    EXPECT_FLOAT_EQ(v, 25.0f);
}

TEST_F(TweenTest, APunchSwingsAboutItsStartAndSettlesOnIt) {
    struct Case {
        float elasticity;
        bool swingsPast;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.elasticity);
        Vector2 p(5.0f, 7.0f);
        float lowest = 7.0f, highest = 7.0f;
        bool done = false;
        Tweens::Punch([&] { return p; }, [&](Vector2 v) { p = v; }, Vector2(0.0f, -3.0f), 0.35f, 10, c.elasticity)
            .WhenDone([&] { done = true; });
        Frame(0.0f);
        // The predicate also samples the extremes on each frame. FramesUntil gives -1 if the punch
        // never ends, so a result above 0 shows that it did.
        ASSERT_GT(FramesUntil(0.01f,
                              [&] {
                                  lowest = std::min(lowest, p.y);
                                  highest = std::max(highest, p.y);
                                  EXPECT_FLOAT_EQ(p.x, 5.0f);
                                  return done;
                              }),
                  0);
        EXPECT_EQ(p, Vector2(5.0f, 7.0f));
        EXPECT_LT(lowest, 7.0f - 1.5f) << "pushed by most of the punch";
        EXPECT_GE(lowest, 7.0f - 3.0f);
        // With elasticity 1 the value must swing back beyond its start by more than 0.5; with 0 it
        // must not.
        EXPECT_EQ(highest > 7.0f + 0.5f, c.swingsPast);
    }
    EXPECT_EQ(Tweens::PunchHalfWaves(0.35f, 10), 7);
    // A punch of no length still gets two half waves.
    EXPECT_EQ(Tweens::PunchHalfWaves(0.0f, 10), 2);
}

}  // namespace
}  // namespace eng
