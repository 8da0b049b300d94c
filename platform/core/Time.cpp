#include "platform/core/Time.h"

#include <chrono>

namespace eng {

float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::time = 0.0f;
float Time::unscaledTime = 0.0f;
float Time::fixedTime = 0.0f;
double Time::realtimeSinceStartup = 0.0;
float Time::timeScale = 1.0f;
float Time::maximumDeltaTime = 1.0f / 3.0f;
int64_t Time::frameCount = 0;
bool Time::inFixedTimeStep = false;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    time = unscaledTime = fixedTime = 0.0f;
    realtimeSinceStartup = 0.0;
    timeScale = 1.0f;
    maximumDeltaTime = 1.0f / 3.0f;
    frameCount = 0;
    inFixedTimeStep = false;
}

double WallClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace eng
