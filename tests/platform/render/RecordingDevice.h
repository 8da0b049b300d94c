/*
 * Stands in for a render device in tests: each call is passed on to an inner null device, and the
 * drawing, copying and read-back calls are noted in public lists on the way. A test runs its
 * frames and then reads the lists, which grow in call order and are not cleared here. A view adds
 * one entry to lights and one to drawn wherever it goes, but is listed in views or in screenViews
 * depending on whether it has a target.
 */
#pragma once
// The null device, with a log of what was asked of it: the target of each view drawn, the light of
// every view, each copy, each stretched copy and each read-back, the frame of each view drawn
// straight to the screen, and what each view drew: its visible items' meshes and programs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderDevice.h"

namespace eng::test {

class RecordingDevice final : public RenderDevice {
public:
    explicit RecordingDevice(int width = 64, int height = 64) : inner(CreateNullDevice(width, height)) {}
    std::string name() const override { return "recording"; }
    // Code that asks is told the truth about the device behind this one, and so behaves as it
    // would on the plain null device.
    bool isNull() const override { return true; }
    int screenWidth() const override { return inner->screenWidth(); }
    int screenHeight() const override { return inner->screenHeight(); }
    void ResizeScreen(int w, int h) override { inner->ResizeScreen(w, h); }
    void DrawView(const ViewData& view, const SceneData& scene) override {
        // The count takes in every item of the scene, hidden shadow casters too, so it can exceed
        // the number of entries in drawn for the same view.
        if (view.target) views.push_back({Time::frameCount, view.target->id(), scene.items.size()});
        else screenViews.push_back(Time::frameCount);
        lights.push_back(scene.light);
        // Added even when nothing is visible, so that drawn and lights keep the same index for the
        // same view.
        std::vector<Drawn>& items = drawn.emplace_back();
        for (const DrawItem& item : scene.items)
            if (item.visible && item.mesh)
                items.push_back({item.mesh->name, item.materials.empty() || !item.materials.front() ? std::string("Standard")
                                                                                                   : item.materials.front()->shader});
        inner->DrawView(view, scene);
    }
    void DrawCanvas(const ImDrawData& data, const RenderTarget* target) override { inner->DrawCanvas(data, target); }
    bool ReadBackPixels(const RenderTarget* target, Image& out) override {
        // Counted before the call is passed on, so a read-back that fails counts as well; the
        // copies below are logged the same way.
        ++readBacks;
        return inner->ReadBackPixels(target, out);
    }
    bool CopyTexture(const RenderTarget& from, const RenderTarget& to) override {
        copies.push_back({Time::frameCount, from.id(), to.id()});
        return inner->CopyTexture(from, to);
    }
    bool StretchCopy(const RenderTarget& from, const RenderTarget* to, int x, int y, int w, int h, FilterMode filter) override {
        stretches.push_back({from.width(), from.height(), to ? to->id() : 0, x, y, w, h, filter});
        return inner->StretchCopy(from, to, x, y, w, h, filter);
    }
    bool CopyScreenTo(const RenderTarget& to) override {
        screenCopies.push_back(to.id());
        return inner->CopyScreenTo(to);
    }
    void CollectGarbage() override { inner->CollectGarbage(); }

    struct View {
        long long frame;
        uint64_t target;
        size_t items;
    };
    struct Copy {
        long long frame;
        uint64_t from, to;
    };
    // Names are held as strings of their own, so the log stays readable after the meshes and
    // materials are gone.
    struct Drawn {
        std::string mesh, shader;
    };
    struct Stretch {
        int fromWidth, fromHeight;
        uint64_t to;  // 0: the screen
        int x, y, width, height;
        FilterMode filter;
    };
    // An index into this list fits lights and drawn only as long as no view went to the screen.
    std::vector<View> views;
    std::vector<long long> screenViews;
    std::vector<uint64_t> screenCopies;
    std::vector<LightData> lights;
    std::vector<Copy> copies;
    std::vector<Stretch> stretches;
    std::vector<std::vector<Drawn>> drawn;  // per view
    int readBacks = 0;

private:
    std::unique_ptr<RenderDevice> inner;
};

}  // namespace eng::test
