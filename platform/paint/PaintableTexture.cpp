/*
 * Queues decal stamps per texture and applies them in batches. Stamping only appends to one of two
 * lists; a flush burns the permanent list into the kept image, then draws any previews over a
 * fresh copy of it in the shown texture. Textures enter a shared list when constructed and leave
 * it when destroyed, and a render hook, added once, flushes that list before drawing.
 */
#include "platform/paint/PaintableTexture.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace eng::paint {

namespace {

std::vector<PaintableTexture*>& Live() {
    static std::vector<PaintableTexture*> live;
    return live;
}

StampPath& FramePath() {
    static StampPath path = StampPath::Automatic;
    return path;
}

bool SameSurface(const PaintSurface& a, const PaintSurface& b) { return a.mesh == b.mesh && a.model == b.model; }

}  // namespace

PaintableTexture::PaintableTexture(int width, int height, ColorBytes clearColor)
    : shown(std::make_shared<Texture>(Image(std::max(width, 1), std::max(height, 1), clearColor))),
      kept(std::max(width, 1), std::max(height, 1), clearColor),
      clear(clearColor) {
    shown->wrap = WrapMode::Clamp;
    shown->mipmaps = false;
    Live().push_back(this);
    MeshPainter::Install();
}

PaintableTexture::~PaintableTexture() { std::erase(Live(), this); }

void PaintableTexture::Stamp(const PaintSurface& surface, const DecalStamp& stamp, bool preview, int priority) {
    (preview ? previews : permanent).push_back({surface, stamp, priority, asked++});
}

void PaintableTexture::Clear() {
    permanent.clear();
    previews.clear();
    kept.Fill(clear);
    shown->image = kept;
    shown->MarkChanged();
    previewShown = false;
}

void PaintableTexture::Apply(std::vector<Pending>& stamps, Image& into, StampPath path) {
    std::stable_sort(stamps.begin(), stamps.end(), [](const Pending& a, const Pending& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    // Runs of stamps on one surface go to the stamper together: one pass over its triangles.
    std::vector<DecalStamp> run;
    // Only neighbours in the sorted list are joined, since joining across a gap would break the
    // priority order. Surfaces A, A, B, A make three calls, with 2, 1 and 1 stamps.
    for (size_t i = 0; i < stamps.size();) {
        run.clear();
        size_t j = i;
        while (j < stamps.size() && SameSurface(stamps[j].surface, stamps[i].surface)) run.push_back(stamps[j++].stamp);
        paint::Stamp(stamps[i].surface, run, into, path);
        i = j;
    }
    stamps.clear();
}

void PaintableTexture::Flush(StampPath path) {
    const bool changed = !permanent.empty();
    if (changed) Apply(permanent, kept, path);
    if (!previews.empty()) {
        // Starting again from the kept image drops the previews of the flush before, so they never
        // pile up or leak into the permanent stamps.
        shown->image = kept;
        Apply(previews, shown->image, path);
        shown->MarkChanged();
        // Remembered so that the next flush without previews still copies the kept image once and
        // wipes these away; after that, idle flushes do no work.
        previewShown = true;
    } else if (changed || previewShown) {
        shown->image = kept;
        shown->MarkChanged();
        previewShown = false;
    }
}

void MeshPainter::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddRenderHook(Runtime::RenderStep::Poses, [] { FlushAll(FramePath()); });
}

void MeshPainter::FlushAll(StampPath path) {
    for (PaintableTexture* t : Live()) t->Flush(path);
}

void MeshPainter::SetPath(StampPath path) { FramePath() = path; }
StampPath MeshPainter::Path() { return FramePath(); }

}  // namespace eng::paint
