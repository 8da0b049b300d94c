/*
 * Writes pictures to PNG files and offers a test button. For an icon, a key press starts a routine
 * that waits for the end of the frame, draws the main camera on black and on white, and combines
 * the two images into one with transparency. The baking camera instead reads back what its render
 * texture already holds, without drawing again. The button is painted by an overlay subscription
 * that lasts while its component is enabled, and Update tests the pointer against the same
 * rectangle.
 */
#include "frame/settings/IconCapture.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"

namespace offroad {

namespace {

// A rectangle given bottom-left up, out of a picture stored top row first.
eng::Image Crop(const eng::Image& full, int x0, int y0, int w, int h) {
    // With a full height of 100, y0 = 10 and h = 20, output row 0 comes from row 99 - 29 = 70 and
    // row 19 from row 99 - 10 = 89, so the result is also stored top row first.
    eng::Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const int fromRow = full.height() - 1 - (y0 + (h - 1 - y));
        for (int x = 0; x < w; ++x) out.SetPixel(x, y, full.GetPixel(x0 + x, fromRow));
    }
    return out;
}

// Leaves the camera with the new background colour; capture puts the old one back after both
// drawings.
bool DrawAndRead(eng::Camera& camera, const eng::Color& background, int x, int y, int w, int h, eng::Image& out) {
    camera.backgroundColor = background;
    camera.Render();
    eng::Image full;
    if (!eng::Graphics::device().ReadBackPixels(camera.renderTarget.get(), full)) return false;
    out = Crop(full, x, y, w, h);
    return true;
}

}  // namespace

namespace zzTransparencyCapture {

// A colour c with coverage a is drawn as c*a on black and as c*a + (1 - a) on white, so 1 + black
// - white gives a. Half-covered pure red reads (0.5, 0, 0) and (1, 0.5, 0.5): alpha is 1 + 0.5 - 1
// = 0.5, and dividing the black drawing by it restores red 1.
void Combine(const eng::Image& black, eng::Image& white) {
    // Only the area common to both images is combined; the rest of white stays as drawn.
    const int w = std::min(black.width(), white.width()), h = std::min(black.height(), white.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const eng::Color b = black.GetPixel(x, y).ToColor();
            const eng::Color wc = white.GetPixel(x, y).ToColor();
            // Alpha is part of the sum, so an opaque black pixel gives 1 and goes on. Only a pixel
            // with all four channels near zero is skipped, and it keeps its value from white.
            if (b.r * b.r + b.g * b.g + b.b * b.b + b.a * b.a < 1e-10f) continue;
            // The red channel alone decides, since both backgrounds are grey and differ equally in
            // every channel.
            const float alpha = 1.0f + b.r - wc.r;
            // Where nothing covers the background the two drawings differ by the full range and
            // alpha is 0: there is no colour to recover, so the pixel is transparent black.
            if (alpha <= 0.0f) {
                white.SetPixel(x, y, {0, 0, 0, 0});
                continue;
            }
            white.SetPixel(x, y, eng::ColorBytes::FromColor({b.r / alpha, b.g / alpha, b.b / alpha, alpha}));
        }
}

bool capture(const eng::Vector4& rect, eng::Image& out) {
    eng::Camera* camera = eng::Camera::Primary();
    if (!camera) {
        eng::Log::Error("zzTransparencyCapture: there is no main camera");
        return false;
    }
    // Both settings are saved before the first change and restored before the result is tested, so
    // a failed read also leaves the camera as it was.
    const eng::CameraClearFlags flags = camera->clearFlags;
    const eng::Color background = camera->backgroundColor;
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    // A rectangle with no width or height still gives an image of at least one pixel a side.
    const int w = std::max(1, static_cast<int>(rect.z)), h = std::max(1, static_cast<int>(rect.w));
    eng::Image black, white;
    // If the first read fails, the second drawing is not made.
    const bool ok = DrawAndRead(*camera, {0, 0, 0, 1}, x, y, w, h, black) &&
                    DrawAndRead(*camera, {1, 1, 1, 1}, x, y, w, h, white);
    camera->clearFlags = flags;
    camera->backgroundColor = background;
    if (!ok) {
        eng::Log::Error("zzTransparencyCapture: the screen cannot be read");
        return false;
    }
    Combine(black, white);
    out = std::move(white);
    return true;
}

bool captureScreenshot(const std::string& path) {
    const eng::RenderDevice& device = eng::Graphics::device();
    eng::Image picture;
    if (!capture({0, 0, static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())}, picture))
        return false;
    std::string why;
    if (!eng::Png::WriteFile(path, picture, &why)) {
        eng::Log::Error("zzTransparencyCapture: cannot write " + path + ": " + why);
        return false;
    }
    return true;
}

}  // namespace zzTransparencyCapture

void IconCapture::Update() {
    if (eng::Input::KeyPressed("c") && transform()->childCount() > 0) StartRoutine(CaptureAtEndOfFrame());
}

void IconCapture::CaptureEditMode() { Capture(); }

std::string IconCapture::IconPath() const {
    if (transform()->childCount() == 0) return {};
    return "IconCapture/" + transform()->GetChild(0)->gameObject->name + ".png";
}

eng::Routine IconCapture::CaptureAtEndOfFrame() {
    co_await eng::EndOfFrame{};
    Capture();
}

void IconCapture::Capture() {
    // Checked again because CaptureEditMode arrives without Update's test for a child, and the
    // child may be gone by the end of the frame.
    const std::string path = IconPath();
    if (path.empty()) return;
    eng::Paths::EnsureDirectory("IconCapture");
    if (zzTransparencyCapture::captureScreenshot(path)) eng::Log::Info("IconCapture: saved " + path);
}

void BakingCamera::Update() {
    if (eng::Input::KeyPressed("b")) Save();
}

std::string BakingCamera::OutputFolder() { return eng::Paths::DataFolder() + "/TerrainSystem/BakingCamera"; }

bool BakingCamera::Save() {
    eng::Camera* camera = FindComponent<eng::Camera>();
    if (!camera || !camera->renderTarget) {
        eng::Log::Error("BakingCamera: the camera has no render texture to save");
        return false;
    }
    eng::Image picture;
    if (!camera->renderTarget->ReadBackPixels(picture)) {
        eng::Log::Error("BakingCamera: the render texture cannot be read");
        return false;
    }
    const std::string folder = OutputFolder();
    std::string why;
    // The picture is written only once the folder is there; if the folder fails, the message
    // carries no further reason.
    if (!eng::Paths::EnsureDirectory(folder) || !eng::Png::WriteFile(folder + "/BakingCameraOutput.png", picture, &why)) {
        eng::Log::Error("BakingCamera: cannot write " + folder + "/BakingCameraOutput.png " + why);
        return false;
    }
    eng::Log::Info("BakingCameraOutput saved to:" + folder);
    return true;
}

void TestSpawnVehicles::OnEnable() {
    eng::Handle<TestSpawnVehicles> self(this);
    // The overlay holds a handle rather than this, so it draws nothing once the component is gone.
    overlayId = eng::Graphics::overlays().Subscribe([self](eng::Canvas2D& canvas) {
        if (!self.Get()) return;
        const eng::Vector2 min{kButtonX, kButtonY}, max{kButtonX + kButtonWidth, kButtonY + kButtonHeight};
        canvas.FillRect(min, max, eng::Color(0.16f, 0.18f, 0.22f, 0.9f), 6.0f);
        canvas.StrokeRect(min, max, eng::Color(1, 1, 1, 0.6f), 2.0f, 6.0f);
        const float size = 24.0f;
        const eng::Vector2 text = canvas.MeasureText("SpawnVehicles", size);
        canvas.DrawText((min + max) * 0.5f - text * 0.5f, "SpawnVehicles", eng::Color::White(), size);
    });
}

void TestSpawnVehicles::OnDisable() {
    eng::Graphics::overlays().Unsubscribe(overlayId);
    overlayId = 0;
}

bool TestSpawnVehicles::ButtonContains(eng::Vector2 p) const {
    // The pointer is measured from the bottom and the button from the top. On a screen 1080 high,
    // a pointer at y = 640 is 440 from the top, inside the button's 400 to 480.
    const float fromTop = eng::Input::screenSize().y - p.y;
    return p.x >= kButtonX && p.x <= kButtonX + kButtonWidth && fromTop >= kButtonY && fromTop <= kButtonY + kButtonHeight;
}

void TestSpawnVehicles::Update() {
    // The else makes a key press and a click in the same frame one request.
    if (eng::Input::KeyPressed("n")) SpawnVehicles();
    else if (eng::Input::MouseButtonReleased(0) && ButtonContains(eng::Input::mousePosition())) SpawnVehicles();
}

void TestSpawnVehicles::SpawnVehicles() {
    ++spawnRequests;
    StartRoutine(SpawnRoutine());
}

eng::Routine TestSpawnVehicles::SpawnRoutine() { co_await eng::NextFrame{}; }

}  // namespace offroad
