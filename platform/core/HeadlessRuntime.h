#pragma once
// Drives the frame loop on a virtual clock with no window: tests and headless runs.
#include <functional>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace eng {

class HeadlessRuntime {
public:
    // Resets the runtime and puts it on this runtime's virtual clock.
    explicit HeadlessRuntime(double frameSeconds = 1.0 / 60.0);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    // One frame of frameSeconds (or the given length).
    void Step();
    void Step(double seconds);
    void Frames(int count);
    // Frames until at least the given simulated seconds have passed.
    void RunFor(double seconds);
    // Frames until the condition holds; false when timeoutSeconds pass first.
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds);

    double Now() const { return clock.now; }
    double frameSeconds;

private:
    VirtualClock clock;
};

}  // namespace eng
