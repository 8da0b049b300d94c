#pragma once
// The screen's cameras drawn at a reduced size while an overlay over the whole screen hides most
// of what they draw. Under an overlay of opacity a, only (1 - a) of each pixel of the cameras'
// picture reaches the player, so whatever a smaller picture loses is seen at that fraction: the
// more opaque the overlay, the smaller the picture drawn. The cameras that draw on the screen all
// draw into one reduced picture, in their order, which is stretched over the screen before the
// overlays draw, so the interface keeps its full size. Near the end of a fade, where the picture
// shows nearly whole, they draw at full size.
#include <memory>
#include <vector>

#include "platform/render/Components.h"
#include "platform/render/Texture.h"

namespace eng {

class VeiledScreen {
public:
    // The fraction of the screen's width and height the cameras draw at under a whole-screen
    // overlay of this opacity: 1 (full size) for a clear or nearly clear overlay, and for anything
    // that is not an opacity below 1.
    static float ScaleUnder(float opacity);

    // Points every camera that draws on the screen at a picture of scale times the screen's size.
    // False, with nothing changed, when scale is 1 or more, or when the screen's first camera does
    // not clear the whole screen: the stretched picture then would hide what the screen held.
    bool Begin(const std::vector<Camera*>& cameras, float scale, int screenWidth, int screenHeight);
    // Gives the cameras the screen back and stretches the picture over it; nothing without Begin.
    void End();

    // Lets the picture go (no overlay, or another device); the next Begin makes one again.
    void Drop() { reduced.reset(); }

    bool drawing() const { return !redirected.empty(); }
    // The reduced picture, or none before the first.
    const RenderTarget* picture() const { return reduced.get(); }

private:
    std::shared_ptr<RenderTarget> reduced;
    std::vector<Camera*> redirected;
    int screenW = 0, screenH = 0;
};

}  // namespace eng
