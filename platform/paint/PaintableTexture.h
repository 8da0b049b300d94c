#pragma once
// A texture that decals are stamped into. It keeps what is stamped for good, and shows on top of
// it, for one frame only, the previews asked for in that frame. Stamps wait until the texture is
// flushed: every frame before the cameras draw (MeshPainter), or when a caller needs the texels.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/paint/DecalStamper.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace eng::paint {

class PaintableTexture {
public:
    PaintableTexture(int width, int height, ColorBytes clearColor);
    ~PaintableTexture();
    PaintableTexture(const PaintableTexture&) = delete;
    PaintableTexture& operator=(const PaintableTexture&) = delete;

    // What materials sample: the stamps for good, and this frame's previews over them.
    const std::shared_ptr<Texture>& texture() const { return shown; }
    // The stamps for good alone.
    const Image& stamped() const { return kept; }
    ColorBytes clearColor() const { return clear; }

    // Stamps are applied at the next flush in priority order, equal priorities in the order asked.
    void Stamp(const PaintSurface& surface, const DecalStamp& stamp, bool preview, int priority);
    // Back to the clear colour; stamps not yet flushed are dropped with it.
    void Clear();
    void Flush(StampPath path = StampPath::Automatic);
    size_t pendingStamps() const { return permanent.size() + previews.size(); }

private:
    struct Pending {
        PaintSurface surface;
        DecalStamp stamp;
        int priority;
        uint64_t order;
    };
    static void Apply(std::vector<Pending>& stamps, Image& into, StampPath path);

    std::shared_ptr<Texture> shown;
    Image kept;
    ColorBytes clear;
    std::vector<Pending> permanent, previews;
    uint64_t asked = 0;
    bool previewShown = false;
};

// Flushes every paintable texture once a frame, before the cameras draw.
class MeshPainter {
public:
    // Adds the frame's flush; once more changes nothing.
    static void Install();
    static void FlushAll(StampPath path = StampPath::Automatic);
    // Which path the frame's flush takes (Automatic unless a test or the settings say otherwise).
    static void SetPath(StampPath path);
    static StampPath Path();
};

}  // namespace eng::paint
