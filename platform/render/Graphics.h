#pragma once
// The renderer's front: holds the active device (the null device until a window sets one), draws
// every camera once a frame from the runtime's render phase, then the 2D overlays.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/render/RenderDevice.h"

namespace eng {

class Canvas2D;

class Graphics {
public:
    static RenderDevice& device();
    // Takes over the device; none puts a null device back.
    static void SetDevice(std::unique_ptr<RenderDevice> device);
    // Counts the devices set, so what a caller made on one device's context is not used on the next.
    static uint64_t DeviceGeneration();

    // Draws every enabled camera in depth order, then the overlays, to the screen.
    static void RenderFrame();
    // The two halves of RenderFrame, which the runtime runs as its scene and interface render steps.
    static void RenderCameras();
    static void RenderOverlays();
    // Asked before the cameras draw: while it says the screen is covered by an opaque overlay,
    // nothing they draw can be seen, so they are left out and only the overlays draw. Empty: the
    // screen is never covered. One holder at a time; the last set wins.
    static void SetScreenCoveredCheck(std::function<bool()> covered);
    static bool ScreenCovered();
    // Asked before the cameras draw: while it says the screen is being veiled over a scene that
    // is going away, the cameras draw on the first such frame and the picture they left stands
    // for them on the frames after (HeldPicture). Empty: nothing is held. The last set wins.
    static void SetScreenHeldCheck(std::function<bool()> held);
    static bool ScreenHeld();
    // Asked before the cameras draw: how opaque an overlay over the whole screen is (0 to 1).
    // Under one that hides most of their picture, the cameras draw the screen at a reduced size,
    // stretched over it before the overlays (VeiledScreen). Empty: no overlay. The last set wins.
    static void SetScreenVeilCheck(std::function<float()> opacity);
    static float ScreenVeil();
    // Which held picture stands for the cameras in this frame (HeldPicture::taking): the screen
    // under the overlays is then the one that picture left. 0 when the cameras drew, or nothing did.
    static uint64_t HeldPictureShown();
    static void RenderCamera(Camera& camera);
    // Copies the colour of one render texture into another of the same size on the device.
    static bool CopyTexture(const RenderTarget& from, const RenderTarget& to);
    // What a camera would draw, without drawing it.
    static SceneData GatherScene(const Camera& camera);
    static ViewData MakeView(const Camera& camera);

    // Overlays draw on a canvas the size of the screen after the cameras (the UI paints here).
    static Event<Canvas2D&>& overlays();

    // The screen as the last frame left it, top row first.
    static bool ReadScreen(Image& out);

    // Registers the cameras and the overlays with the runtime's scene and interface render steps,
    // and the settings reset (once per process).
    static void Install();
};

}  // namespace eng
