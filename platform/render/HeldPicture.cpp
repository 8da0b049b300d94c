/*
 * Copies the screen into a target of the screen's size and later puts it back; when the sizes
 * differ, showing refuses and taking allocates a new target.
 */
#include "platform/render/HeldPicture.h"

namespace eng {

bool HeldPicture::Show(RenderDevice& device) const {
    const int w = device.screenWidth(), h = device.screenHeight();
    if (!picture || picture->width() != w || picture->height() != h) return false;
    return device.StretchCopy(*picture, nullptr, 0, 0, w, h, FilterMode::Point);
}

void HeldPicture::Take(RenderDevice& device) {
    const int w = device.screenWidth(), h = device.screenHeight();
    if (w <= 0 || h <= 0) {
        picture.reset();
        return;
    }
    if (!picture || picture->width() != w || picture->height() != h) picture = std::make_shared<RenderTarget>(w, h, 0);
    // Counted before the copy, so a failed one uses up its number too.
    ++takings;
    if (!device.CopyScreenTo(*picture)) picture.reset();
}

}  // namespace eng
