/*
 * A render device that draws no geometry: it counts the draw calls and triangles a frame would
 * cost and keeps pictures in ordinary memory. Camera clears are queued per picture and reach the
 * pixels when Flush runs, which each read or copy does first on its source. Target maps a render
 * target, or null for the screen, to its picture, and CollectGarbage drops the pictures of
 * released targets. Viewports count y from the bottom while images store the top row first, so
 * pixel access flips the row.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/ShadowMapState.h"

namespace eng {

namespace {

class NullDevice final : public RenderDevice {
public:
    // Sizes below 1 are raised to 1, so the screen picture has at least one pixel.
    NullDevice(int w, int h) : screen{Image(std::max(w, 1), std::max(h, 1), {0, 0, 0, 255}), {}} {}

    std::string name() const override { return "null"; }
    bool isNull() const override { return true; }
    int screenWidth() const override { return screen.image.width(); }
    int screenHeight() const override { return screen.image.height(); }
    // The new picture starts opaque black; the old pixels and queued clears are gone.
    void ResizeScreen(int w, int h) override { screen = {Image(std::max(w, 1), std::max(h, 1), {0, 0, 0, 255}), {}}; }

    void DrawView(const ViewData& view, const SceneData& scene) override {
        // A skybox view is cleared to its background colour as well; other clear flags leave the
        // picture as it was.
        if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox) {
            // Clears reach the picture when it is read: most frames nobody reads it.
            Picture& pic = Target(view.target);
            const Clear clear{view.x, view.y, view.width, view.height, ColorBytes::FromColor(view.background)};
            // A clear over the whole picture hides what was queued before it, so those entries
            // need not be applied.
            if (clear.Covers(pic.image)) pic.pending.clear();
            // Cameras drawing parts of a picture nobody reads would otherwise pile up clears.
            if (pic.pending.size() >= 32) Flush(pic);
            pic.pending.push_back(clear);
        }
        // Counted as a device that keeps its shadow map while nothing in it changes would draw it.
        const bool shadowMap = scene.light.present && scene.light.shadows && shadowState.NeedsDraw(scene.light);
        for (const auto& item : scene.items) {
            const size_t n = item.mesh->subMeshCount();
            const int copies = item.instances.empty() ? 1 : static_cast<int>(item.instances.size());
            // Counted before the visibility test, because an item outside the view can still cast
            // a shadow into it.
            if (shadowMap && item.castShadows) stats.shadowDrawCalls += static_cast<int>(n);
            if (!item.visible) continue;
            // With nothing hidden the whole index buffer is drawn. Instances multiply triangles
            // but not calls: two submeshes with 36 indices in all and 10 instances add 2 calls and
            // 120 triangles.
            if (item.hiddenSubMeshes == 0) {
                stats.drawCalls += static_cast<int>(n);
                stats.triangles += static_cast<int>(item.mesh->indices.size() / 3) * copies;
                continue;
            }
            for (size_t s = 0; s < n; ++s) {
                // Bit s hides submesh s, so a mask of 5 hides 0 and 2. The mask stops at 64 bits
                // and a longer shift is undefined, so submeshes from 64 on are drawn.
                if (s < 64 && (item.hiddenSubMeshes >> s & 1)) continue;
                stats.drawCalls++;
                stats.triangles += static_cast<int>(item.mesh->GetSubMesh(s).indexCount / 3) * copies;
            }
        }
    }

    void DrawCanvas(const ImDrawData& data, const RenderTarget*) override {
        for (int i = 0; i < data.CmdListsCount; ++i) stats.canvasCommands += data.CmdLists[i]->CmdBuffer.Size;
    }

    bool ReadBackPixels(const RenderTarget* target, Image& out) override {
        Picture& pic = Target(target);
        // Queued clears must land first, or the caller would read pixels from before them.
        Flush(pic);
        out = pic.image;
        return true;
    }

    bool StretchCopy(const RenderTarget& from, const RenderTarget* to, int x, int y, int width, int height,
                     FilterMode filter) override {
        Picture& source = Target(&from);
        Flush(source);
        // A copy, since from and to may name the same picture and the loop would otherwise read
        // pixels it has already written.
        const Image src = source.image;
        Picture& dest = Target(to);
        // The copy may cover only part of the destination. Its older clears go in now, because a
        // later flush would paint them over the copied pixels.
        Flush(dest);
        Image& img = dest.image;
        if (width <= 0 || height <= 0 || src.width() <= 0 || src.height() <= 0) return false;
        // The loops are clipped to the destination, while u and v still use the full rectangle, so
        // a copy partly off the edge is cut and not squeezed.
        for (int row = std::max(y, 0); row < std::min(y + height, img.height()); ++row)
            for (int col = std::max(x, 0); col < std::min(x + width, img.width()); ++col) {
                // Pixel centres map onto the source's, both bottom-left based.
                const float u = (static_cast<float>(col - x) + 0.5f) / static_cast<float>(width) * static_cast<float>(src.width()) - 0.5f;
                // Stretching 2 source rows over 4, row 1 gives 1.5 / 4 * 2 - 0.5 = 0.25, a quarter
                // of the way from source row 0 to row 1.
                const float v = (static_cast<float>(row - y) + 0.5f) / static_cast<float>(height) * static_cast<float>(src.height()) - 0.5f;
                img.SetPixel(col, img.height() - 1 - row, filter == FilterMode::Point ? Nearest(src, u, v) : Bilinear(src, u, v));
            }
        return true;
    }

    bool CopyTexture(const RenderTarget& from, const RenderTarget& to) override {
        if (from.width() != to.width() || from.height() != to.height()) return false;
        Picture& source = Target(&from);
        Flush(source);
        Image copy = source.image;
        Picture& dest = Target(&to);
        // The whole picture is replaced, so its queued clears are dropped; left in place, they
        // would wipe the copy at the next flush.
        dest.pending.clear();
        dest.image = std::move(copy);
        return true;
    }

    bool CopyScreenTo(const RenderTarget& to) override {
        Picture& source = Target(nullptr);
        Flush(source);
        // Like CopyTexture this does not scale: a size mismatch returns false and leaves the
        // destination alone.
        if (source.image.width() != to.width() || source.image.height() != to.height()) return false;
        Image copy = source.image;
        Picture& dest = Target(&to);
        dest.pending.clear();
        dest.image = std::move(copy);
        return true;
    }

    void CollectGarbage() override {
        // Ids without a picture here erase nothing.
        for (uint64_t id : detail::TakeReleasedResources()) targets.erase(id);
    }

private:
    // One queued viewport clear, in pixels from the bottom-left corner; it may reach outside the
    // picture.
    struct Clear {
        int x, y, width, height;
        ColorBytes color;
        bool Covers(const Image& img) const {
            return x <= 0 && y <= 0 && x + width >= img.width() && y + height >= img.height();
        }
        void Apply(Image& img) const {
            const int x0 = std::max(x, 0), x1 = std::min(x + width, img.width());
            const int y0 = std::max(y, 0), y1 = std::min(y + height, img.height());
            // A negative width would turn into a huge row size below. An empty height needs no
            // test, as the row loop then does not run.
            if (x1 <= x0) return;
            std::vector<uint8_t> row(static_cast<size_t>(x1 - x0) * 4);
            for (size_t i = 0; i < row.size(); i += 4) {
                row[i] = color.r;
                row[i + 1] = color.g;
                row[i + 2] = color.b;
                row[i + 3] = color.a;
            }
            // The viewport is bottom-left based; the picture keeps its top row first.
            for (int row_y = y0; row_y < y1; ++row_y)
                std::memcpy(img.data() + (static_cast<size_t>(img.height() - 1 - row_y) * img.width() + x0) * 4,
                            row.data(), row.size());
        }
    };
    struct Picture {
        Image image;
        std::vector<Clear> pending;
    };

    // u, v in source pixels from the bottom-left pixel's centre; the edges clamp.
    static ColorBytes Nearest(const Image& src, float u, float v) {
        // lround sends halves away from zero, so u = -0.5 gives -1; the clamp brings it back to
        // pixel 0.
        const int px = std::clamp(static_cast<int>(std::lround(u)), 0, src.width() - 1);
        const int py = std::clamp(static_cast<int>(std::lround(v)), 0, src.height() - 1);
        return src.GetPixel(px, src.height() - 1 - py);
    }
    static ColorBytes Bilinear(const Image& src, float u, float v) {
        const auto at = [&](int px, int py) {
            px = std::clamp(px, 0, src.width() - 1);
            py = std::clamp(py, 0, src.height() - 1);
            return src.GetPixel(px, src.height() - 1 - py);
        };
        // floor and not a cast, which would round towards zero: u = -0.25 gives u0 = -1 and fu =
        // 0.75, and both neighbours clamp to the edge pixel.
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const float fu = u - static_cast<float>(u0), fv = v - static_cast<float>(v0);
        const ColorBytes a = at(u0, v0), b = at(u0 + 1, v0), c = at(u0, v0 + 1), d = at(u0 + 1, v0 + 1);
        const auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
            // The bytes widen to int, so a falling difference stays negative: from 200 to 100 at
            // fu 0.25 gives 175.
            const float low = pa + (pb - pa) * fu, high = pc + (pd - pc) * fu;
            return static_cast<uint8_t>(std::lround(low + (high - low) * fv));
        };
        return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
    }

    static void Flush(Picture& pic) {
        // Applied oldest first, so where clears overlap the latest wins.
        for (const Clear& c : pic.pending) c.Apply(pic.image);
        pic.pending.clear();
    }

    // A target seen for the first time, or whose size has changed, gets a fresh transparent
    // picture without queued clears. Map entries stay in place when others are added, so a source
    // reference survives the lookup of a different destination.
    Picture& Target(const RenderTarget* target) {
        if (!target) return screen;
        auto it = targets.find(target->id());
        if (it == targets.end() || it->second.image.width() != target->width() ||
            it->second.image.height() != target->height())
            it = targets.insert_or_assign(target->id(), Picture{Image(target->width(), target->height(), {0, 0, 0, 0}), {}})
                     .first;
        return it->second;
    }

    Picture screen;
    std::map<uint64_t, Picture> targets;
    ShadowMapState shadowState;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice(int screenWidth, int screenHeight) {
    return std::make_unique<NullDevice>(screenWidth, screenHeight);
}

}  // namespace eng
