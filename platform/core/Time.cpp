/*
 * Holds the frame timing shared by the whole program and reads the monotonic clock. Reset repeats
 * the initial values below, so a changed default must be changed in both places.
 */
#include "platform/core/Time.h"

#include <chrono>

namespace eng {

float Time::frameTime = 0.0f;
float Time::realFrameSeconds = 0.0f;
float Time::fixedStepSeconds = 0.02f;
float Time::time = 0.0f;
float Time::realTime = 0.0f;
float Time::fixedTime = 0.0f;
double Time::realSecondsSinceStart = 0.0;
float Time::timeScale = 1.0f;
float Time::maxFrameSeconds = 1.0f / 3.0f;
int64_t Time::frameCount = 0;
bool Time::inFixedTimeStep = false;

void Time::Reset() {
    frameTime = realFrameSeconds = 0.0f;
    fixedStepSeconds = 0.02f;
    time = realTime = fixedTime = 0.0f;
    realSecondsSinceStart = 0.0;
    timeScale = 1.0f;
    maxFrameSeconds = 1.0f / 3.0f;
    frameCount = 0;
    inFixedTimeStep = false;
}

// Counts from an arbitrary epoch, so only differences between readings mean anything.
double WallClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace eng
