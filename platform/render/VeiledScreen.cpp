/*
 * Redirects the cameras that draw on the screen into one shared picture and later stretches it
 * over the screen. ScaleUnder turns an overlay's opacity into a scale for Begin, and End undoes
 * what Begin did; the list of redirected cameras doubles as the flag that a picture is pending.
 * The cameras are held as plain pointers, so they must outlive the time between the two calls.
 */
#include "platform/render/VeiledScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"

namespace eng {

namespace {
// From the most opaque overlay down: the scale drawn while at least that much is hidden. Few
// steps, so a fade remakes the picture only a few times.
struct Step {
    float opacity;
    float scale;
};
constexpr Step kSteps[] = {{0.75f, 0.25f}, {0.6f, 0.35f}, {0.45f, 0.5f}, {0.25f, 0.7f}};

bool ClearsWholeScreen(const Camera& camera) {
    const bool clears = camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox;
    return clears && camera.rect == ViewportRect{};
}
}  // namespace

float VeiledScreen::ScaleUnder(float opacity) {
    if (!(opacity < 1.0f)) return 1.0f;
    // The first match wins, so the steps must stay in falling order: opacity 0.5 misses 0.75 and
    // 0.6, then meets 0.45 and draws at 0.5.
    for (const Step& s : kSteps)
        if (opacity >= s.opacity) return s.scale;
    return 1.0f;
}

bool VeiledScreen::Begin(const std::vector<Camera*>& cameras, float scale, int screenWidth, int screenHeight) {
    // Cameras still redirected must get the screen back first, or the search below would pass over
    // them.
    End();
    if (!(scale > 0.0f && scale < 1.0f) || screenWidth <= 0 || screenHeight <= 0) return false;
    const auto first = std::find_if(cameras.begin(), cameras.end(), [](const Camera* c) { return c && !c->renderTarget; });
    if (first == cameras.end() || !ClearsWholeScreen(**first)) return false;
    const int w = std::max(1, static_cast<int>(std::lround(screenWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(screenHeight * scale)));
    if (!reduced || reduced->width() != w || reduced->height() != h) reduced = std::make_shared<RenderTarget>(w, h, 24);
    screenW = screenWidth;
    screenH = screenHeight;
    for (Camera* camera : cameras) {
        if (!camera || camera->renderTarget) continue;
        camera->renderTarget = reduced;
        redirected.push_back(camera);
    }
    return true;
}

void VeiledScreen::End() {
    if (redirected.empty()) return;
    // A camera given another target in the meantime keeps it.
    for (Camera* camera : redirected)
        if (camera->renderTarget == reduced) camera->renderTarget.reset();
    redirected.clear();
    Graphics::device().StretchCopy(*reduced, nullptr, 0, 0, screenW, screenH, FilterMode::Bilinear);
}

}  // namespace eng
