#pragma once
// A colour laid over a picture where a mask is opaque: each texel moves from the picture's colour
// towards the overlay colour by the mask's alpha there. Mask and picture are sampled at the
// output's texel centres, so either may be of any size.
#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace eng::paint {

// An empty picture gives the overlay colour alone, masked; an empty mask covers everything.
Image ApplyColorOverlay(const Image& picture, const Color& color, const Image& mask, int width, int height);

}  // namespace eng::paint
