#pragma once
// A camera drawn at a fraction of its size: for one draw it renders into a reduced picture of
// its own, and afterwards that picture is stretched back over the camera's part of its target on
// the device, so nothing is read back to the processor.
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Components.h"
#include "platform/render/Texture.h"

namespace eng {

class ScaledDraw {
public:
    // Points the camera at the reduced picture, its viewport the whole of it. A scale that is not
    // a number in (0, 1] draws at full size, still through the picture.
    void Begin(Camera& camera, float scale);
    // Puts the camera's own target and viewport back and stretches the picture into them; nothing
    // when Begin did not run for this camera's draw.
    void End(Camera& camera, FilterMode filter);

    bool drawing() const { return destinationSet; }
    // The reduced picture of the last draw, or none before the first.
    const RenderTarget* picture() const { return scaled.get(); }

private:
    std::shared_ptr<RenderTarget> scaled;
    std::shared_ptr<RenderTarget> destination;
    ViewportRect viewport;
    Vector4 destinationPixels{0.0f};
    bool destinationSet = false;
};

}  // namespace eng
