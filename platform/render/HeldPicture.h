#pragma once
// The screen's picture kept while an overlay fades in over a scene that is on its way out: the
// cameras draw once, the device copies what they left into a picture of the screen's size, and
// the frames after put that picture back instead of drawing the cameras again. Nothing of the
// scene can change what the player sees then, so those frames cost a copy.
#include <cstdint>
#include <memory>

#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"

namespace eng {

class HeldPicture {
public:
    // Puts the held picture on the screen; false when none is held or the screen changed size.
    bool Show(RenderDevice& device) const;
    // Keeps what the cameras just left on the screen; none when the device cannot copy it.
    void Take(RenderDevice& device);
    void Drop() { picture.reset(); }
    bool holding() const { return picture != nullptr; }
    // Names the picture held: another for every picture taken, 0 when none is held.
    uint64_t taking() const { return picture ? takings : 0; }

private:
    std::shared_ptr<RenderTarget> picture;
    uint64_t takings = 0;
};

}  // namespace eng
