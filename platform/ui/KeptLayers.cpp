/*
 * Saves drawing by replacing unchanged bottom layers with a picture of the screen. Each eligible
 * Paint first runs all the layers to collect digests, then compares them with the kept picture's,
 * or with the last frame's when no picture fits. The canvas is then started over with only what
 * still has to be drawn. The state is shared by the whole program, so Paint expects to be called
 * once a frame.
 */
#include "platform/ui/KeptLayers.h"

#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/HeldPicture.h"

namespace eng::ui::KeptLayers {

namespace {

struct State {
    HeldPicture picture;
    uint64_t pictureUnder = 0;
    size_t pictureLayers = 0;
    uint64_t pictureDigest = 0;
    // The last frame's layers: what was under them and the canvas's digest after each.
    uint64_t lastUnder = 0;
    std::vector<uint64_t> lastDigests;
    uint64_t device = 0;
    size_t putBack = 0;
};

State& S() {
    static State state;
    return state;
}

// A lastUnder of 0 matches no later frame, because Paint turns away an under of 0 before
// comparing.
void ForgetAll(State& s) {
    s.picture.Drop();
    s.pictureLayers = 0;
    s.lastUnder = 0;
    s.lastDigests.clear();
}

}  // namespace

void Forget() { ForgetAll(S()); }

size_t LastPutBack() { return S().putBack; }

void Paint(Canvas2D& canvas, Vector2 surface, uint64_t under, size_t count,
           const std::function<void(size_t, size_t)>& paint, const std::function<float(size_t)>& screens) {
    State& s = S();
    s.putBack = 0;
    // A picture of another device's screen means nothing on this one.
    if (s.device != Graphics::DeviceGeneration()) {
        ForgetAll(s);
        s.device = Graphics::DeviceGeneration();
    }
    if (under == 0 || count == 0 || !canvas.empty()) {
        ForgetAll(s);
        paint(0, count);
        return;
    }
    std::vector<uint64_t> digests(count);
    for (size_t i = 0; i < count; ++i) {
        paint(i, i + 1);
        // Taken after each layer, so one digest stands for layers 0 to i together.
        digests[i] = canvas.Digest();
    }
    RenderDevice& device = Graphics::device();
    // The order matters: a held picture has at least one layer, and the count check keeps the
    // index inside digests.
    if (s.picture.holding() && s.pictureUnder == under && s.pictureLayers <= count &&
        digests[s.pictureLayers - 1] == s.pictureDigest) {
        canvas.Begin(surface);
        if (s.picture.Show(device)) {
            s.putBack = s.pictureLayers;
            paint(s.pictureLayers, count);
        } else {
            s.picture.Drop();
            paint(0, count);
        }
    } else {
        // The layers the last frame painted alike over the same screen, once they cover a screen.
        size_t keep = 0;
        // With unchanged layers covering 0.5, 0.6 and 0.1, the sum passes 1 at the second, and
        // keep ends at 3.
        float covered = 0.0f;
        if (s.lastUnder == under)
            for (size_t i = 0; i < count && i < s.lastDigests.size() && digests[i] == s.lastDigests[i]; ++i) {
                covered += screens(i);
                if (covered >= 1.0f) keep = i + 1;
            }
        if (keep > 0) {
            canvas.Begin(surface);
            paint(0, keep);
            canvas.End();
            // Submitted before Take, so that the picture holds these layers and none of those
            // above.
            canvas.Submit();
            s.picture.Take(device);
            s.pictureUnder = under;
            s.pictureLayers = keep;
            s.pictureDigest = digests[keep - 1];
            canvas.Begin(surface);
            paint(keep, count);
        } else {
            s.picture.Drop();
        }
    }
    s.lastUnder = under;
    s.lastDigests = std::move(digests);
}

}  // namespace eng::ui::KeptLayers
