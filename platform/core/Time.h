#pragma once
// Frame timing as components read it. Inside FixedUpdate, deltaTime reads the fixed step.
#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime;
    static float unscaledDeltaTime;
    static float fixedDeltaTime;
    static float time;             // game time at the start of this frame, seconds
    static float unscaledTime;
    static float fixedTime;
    static double realtimeSinceStartup;
    static float timeScale;
    static float maximumDeltaTime;  // a longer frame is clamped to this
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
