/*
 * Drives the runtime's frame loop by moving a virtual clock forward and ticking once per step, so
 * simulated time passes only through these calls.
 */
#include "platform/core/HeadlessRuntime.h"

namespace eng {

HeadlessRuntime::HeadlessRuntime(double frame) : frameSeconds(frame) {
    Runtime::SetClock(&clock);
    Runtime::Reset();
}

HeadlessRuntime::~HeadlessRuntime() {
    Runtime::Reset();
    Runtime::SetClock(nullptr);
}

void HeadlessRuntime::Step() { Step(frameSeconds); }

void HeadlessRuntime::Step(double seconds) {
    clock.Advance(seconds);
    Runtime::Tick();
}

void HeadlessRuntime::Frames(int count) {
    for (int i = 0; i < count; ++i) Step();
}

void HeadlessRuntime::RunFor(double seconds) {
    // The small slack absorbs rounding: sixty steps of 1/60 may sum to just under 1, which would
    // otherwise cost a sixty-first frame.
    const double end = clock.now + seconds - 1e-9;
    while (clock.now < end) Step();
}

bool HeadlessRuntime::RunUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const double end = clock.now + timeoutSeconds;
    while (!condition()) {
        if (clock.now >= end) return false;
        Step();
    }
    return true;
}

}  // namespace eng
