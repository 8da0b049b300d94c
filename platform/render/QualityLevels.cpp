#include "platform/render/QualityLevels.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/Components.h"

namespace eng {

namespace {
struct LevelSettings {
    bool shadows;
    int shadowResolution;
    float shadowDistance;
};
// About 11 cm of ground a shadow texel at "High" and "Ultra" alike; "Ultra" throws shadows twice as
// far. The game's scenes set the same through their quality listeners.
constexpr LevelSettings kLevels[QualityLevels::kLevelCount] = {
    {false, 512, 20.0f}, {false, 512, 30.0f}, {false, 1024, 40.0f}, {true, 1024, 40.0f}, {true, 2048, 80.0f},
};

int& Level() {
    static int level = QualityLevels::kDefaultLevel;
    return level;
}

int& Target() {
    static int fps = -1;
    return fps;
}

float& Bias() {
    static float bias = 1.0f;
    return bias;
}

void InstallReset() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The shadow values the levels write go back to the scene lighting's defaults rather than the
    // default level's, so a reset leaves them as a fresh process has them, whichever reset hook
    // runs first and whether or not the scene lighting's own is installed.
    Runtime::AddResetHook([] {
        Level() = QualityLevels::kDefaultLevel;
        SceneLighting::shadowDistance = SceneLighting::kDefaultShadowDistance;
        SceneLighting::shadowResolution = SceneLighting::kDefaultShadowResolution;
        Target() = -1;
        Bias() = 1.0f;
    });
}
}  // namespace

const std::vector<std::string>& QualityLevels::names() {
    static const std::vector<std::string> n = {"Very Low", "Low", "Medium", "High", "Ultra"};
    return n;
}

int QualityLevels::GetQualityLevel() { return Level(); }

void QualityLevels::SetQualityLevel(int level) {
    InstallReset();
    // Keeps the table index in range: 7 becomes 4, -2 becomes 0.
    level = std::clamp(level, 0, kLevelCount - 1);
    Level() = level;
    const LevelSettings& s = kLevels[level];
    SceneLighting::shadowResolution = s.shadowResolution;
    SceneLighting::shadowDistance = s.shadowDistance;
}

bool QualityLevels::ShadowsAt(int level) { return kLevels[std::clamp(level, 0, kLevelCount - 1)].shadows; }

float QualityLevels::lodBias() { return Bias(); }

void QualityLevels::SetLodBias(float bias) {
    InstallReset();
    // NaN < 0 is false, so NaN needs the finite test; zero is accepted.
    if (!std::isfinite(bias) || bias < 0.0f) return;
    Bias() = bias;
}

int QualityLevels::targetFrameRate() { return Target(); }

void QualityLevels::SetTargetFrameRate(int fps) {
    InstallReset();
    // Zero and negative rates are all stored as -1.
    Target() = fps > 0 ? fps : -1;
}

}  // namespace eng
