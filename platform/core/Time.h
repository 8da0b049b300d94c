#pragma once
// Frame timing as components read it. Inside FixedUpdate, frameTime reads the fixed step.
#include <cstdint>

namespace eng {

class Time {
public:
    static float frameTime;
    static float realFrameSeconds;
    static float fixedStepSeconds;
    static float time;             // game time at the start of this frame, seconds
    static float realTime;
    static float fixedTime;
    static double realSecondsSinceStart;
    static float timeScale;
    static float maxFrameSeconds;  // a longer frame is clamped to this
    static int64_t frameCount;
    static bool inFixedTimeStep;
    static void Reset();
};

// The source of time: the wall clock in a window, a virtual clock headless and in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds
};

class WallClock : public Clock {
public:
    double Now() override;
};

class VirtualClock : public Clock {
public:
    double Now() override { return now; }
    void Advance(double seconds) { now += seconds; }
    double now = 0.0;
};

}  // namespace eng
