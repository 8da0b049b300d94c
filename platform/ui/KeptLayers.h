#pragma once
// The bottom layers of the interface kept as a picture of the screen while they, and what lies
// under them, stay as they were: the loading panel while it covers the screen, or a scene's
// interface over the held picture of a scene being left. The frames after put that picture back
// and paint only the layers above it. Layers are known to be the same by the canvas's digest of
// what they drew, so the picture put back is the one painting them again would leave.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"

namespace eng {
class Canvas2D;
}

namespace eng::ui::KeptLayers {

// What lies under layers whose first one hides the whole screen: the same whatever is there.
constexpr uint64_t kNothingShowsUnder = ~0ull;

// Paints layers [0, count) on the canvas, which must hold nothing yet. under names what the screen
// holds below them (a held picture's HeldPicture::taking, kNothingShowsUnder); 0 means a screen
// that may differ from the last frame's, and nothing is kept. paint(from, to) paints layers
// [from, to); screens(i) is how much of the screen layer i covers (1 for all of it). Layers that
// stayed the same over the same screen are kept once they cover at least a whole screen.
void Paint(Canvas2D& canvas, Vector2 surface, uint64_t under, size_t count,
           const std::function<void(size_t, size_t)>& paint, const std::function<float(size_t)>& screens);

// Lets go of the kept picture (the painter's pictures changed, or a test starts afresh).
void Forget();

// How many layers the last Paint put back from the picture instead of painting them.
size_t LastPutBack();

}  // namespace eng::ui::KeptLayers
