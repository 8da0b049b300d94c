#pragma once
// Developer capture tools: item icons on a transparent background, a camera's render texture as a
// picture, and a few test hooks. None is reached in ordinary play.
#include <string>
#include <vector>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Image.h"

namespace eng {
class Camera;
}

namespace offroad {

// The main camera's picture with its background made transparent: drawn once on opaque black and
// once on opaque white, the difference gives each pixel's coverage. Pixels that come out fully
// transparent (the background) are transparent black.
namespace zzTransparencyCapture {
// A rectangle of the screen (pixels, bottom-left origin). False without a main camera or when the
// device cannot read the screen.
bool capture(const eng::Vector4& rect, eng::Image& out);
bool captureScreenshot(const std::string& path);
// The per-pixel step: black is drawn on black, white on white; the result replaces white.
void Combine(const eng::Image& black, eng::Image& white);
}  // namespace zzTransparencyCapture

// Press C (with at least one child) to write "IconCapture/<first child>.png" under the working
// folder after the end of the frame.
class IconCapture : public eng::Component {
    ENG_COMPONENT(IconCapture)

    void Update() override;
    // The capture at once, as from the editor.
    void CaptureEditMode();

    std::string IconPath() const;

private:
    eng::Routine CaptureAtEndOfFrame();
    void Capture();
};

// Press b to write the camera's render texture to <data>/TerrainSystem/BakingCamera/BakingCameraOutput.png.
class BakingCamera : public eng::Component {
    ENG_COMPONENT(BakingCamera)

    void Update() override;
    // False (logged) when the camera has no render texture or the picture cannot be written.
    bool Save();
    static std::string OutputFolder();
};

// Press n, or the on-screen button "SpawnVehicles", to ask for test vehicles. Until vehicles exist
// the request only waits a frame.
struct TestSpawnVehiclesRunning {
    int spawnRequests = 0;

protected:
    eng::ListenerId overlayId = 0;
};

class TestSpawnVehicles : public eng::Component, public eng::RunningState<TestSpawnVehiclesRunning> {
    ENG_COMPONENT(TestSpawnVehicles)

    TestSpawnVehicles() = default;
    TestSpawnVehicles(const TestSpawnVehicles&) = default;

    // Where the button is drawn, in screen pixels from the top-left corner.
    static constexpr float kButtonX = 400, kButtonY = 400, kButtonWidth = 200, kButtonHeight = 80;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void SpawnVehicles();
    bool ButtonContains(eng::Vector2 pointerBottomLeft) const;

private:
    eng::Routine SpawnRoutine();
};

// Placeholders kept for scenes that name them.
class Test : public eng::Component {
    ENG_COMPONENT(Test)
};

class TrailPathDebug : public eng::Component {
    ENG_COMPONENT(TrailPathDebug)
    std::vector<eng::Vector3> points;
    ENG_FIELDS(TrailPathDebug, points)
};

}  // namespace offroad
