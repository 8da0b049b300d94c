#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace eng {

namespace {

class NullDevice final : public RenderDevice {
public:
    NullDevice(int w, int h) : screen(std::max(w, 1), std::max(h, 1), {0, 0, 0, 255}) {}

    std::string name() const override { return "null"; }
    bool isNull() const override { return true; }
    int screenWidth() const override { return screen.width(); }
    int screenHeight() const override { return screen.height(); }
    void ResizeScreen(int w, int h) override { screen = Image(std::max(w, 1), std::max(h, 1), {0, 0, 0, 255}); }

    void DrawView(const ViewData& view, const SceneData& scene) override {
        Image& img = Target(view.target);
        if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox) {
            const Color32 c = Color32::FromColor(view.background);
            // The viewport is bottom-left based; the picture keeps its top row first.
            const int x0 = std::max(view.x, 0), x1 = std::min(view.x + view.width, img.width());
            const int y0 = std::max(view.y, 0), y1 = std::min(view.y + view.height, img.height());
            if (x1 > x0) {
                std::vector<uint8_t> row(static_cast<size_t>(x1 - x0) * 4);
                for (size_t i = 0; i < row.size(); i += 4) std::memcpy(&row[i], &c, 4);
                for (int y = y0; y < y1; ++y)
                    std::memcpy(img.data() + (static_cast<size_t>(img.height() - 1 - y) * img.width() + x0) * 4,
                                row.data(), row.size());
            }
        }
        for (const auto& item : scene.items) {
            const size_t n = item.mesh->subMeshCount();
            stats.drawCalls += static_cast<int>(n);
            stats.triangles += static_cast<int>(item.mesh->indices.size() / 3);
            if (scene.light.shadows && item.castShadows) stats.shadowDrawCalls += static_cast<int>(n);
        }
    }

    void DrawCanvas(const ImDrawData& data, const RenderTexture*) override {
        for (int i = 0; i < data.CmdListsCount; ++i) stats.canvasCommands += data.CmdLists[i]->CmdBuffer.Size;
    }

    bool ReadPixels(const RenderTexture* target, Image& out) override {
        out = Target(target);
        return true;
    }

    void CollectGarbage() override {
        for (uint64_t id : detail::TakeReleasedResources()) targets.erase(id);
    }

private:
    Image& Target(const RenderTexture* target) {
        if (!target) return screen;
        auto it = targets.find(target->id());
        if (it == targets.end() || it->second.width() != target->width() || it->second.height() != target->height())
            it = targets.insert_or_assign(target->id(), Image(target->width(), target->height(), {0, 0, 0, 0})).first;
        return it->second;
    }

    Image screen;
    std::map<uint64_t, Image> targets;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice(int screenWidth, int screenHeight) {
    return std::make_unique<NullDevice>(screenWidth, screenHeight);
}

}  // namespace eng
