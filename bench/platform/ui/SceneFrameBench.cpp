// One frame of a map-sized scene on the null device: CPU time of the frame's update, the interface
// and the draw submission, with nothing drawn to pixels.
//
// The scene: 20,000 static objects, 500 of them with a renderer (150 of those in 50 groups of three
// levels of detail), a camera and a sun; an interface of 2,000 elements in rows of a layout, of
// which 20 change each frame (10 labels get new text, 10 pictures move).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/PointerRouter.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

namespace {

using namespace eng;

struct World {
    std::vector<ui::Text*> labels;
    std::vector<ui::RectTransform*> movers;
};

void BuildObjects(int objects, int renderers, int lodGroups) {
    auto mesh = Mesh::Box({1, 1, 1});
    auto material = std::make_shared<Material>();
    material->SetColor(Color(0.6f, 0.5f, 0.4f));
    // Clusters of 100 objects, ten deep at most, spread over a 1 km square.
    const int clusters = objects / 100;
    int placedRenderers = 0, placedGroups = 0;
    for (int c = 0; c < clusters; ++c) {
        GameObject* root = GameObject::Create("Cluster" + std::to_string(c));
        root->transform()->SetPosition({(c % 15) * 70.0f - 500.0f, 0.0f, (c / 15) * 70.0f - 500.0f});
        Transform* parent = root->transform();
        for (int i = 1; i < 100; ++i) {
            GameObject* go = GameObject::Create("Piece", i % 10 == 0 ? root->transform() : parent);
            go->transform()->SetLocalPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
            parent = go->transform();
            if (i % 10 == 9) parent = root->transform();
        }
        // Renderers spread evenly over the clusters.
        const int wanted = renderers * (c + 1) / clusters;
        for (; placedRenderers < wanted; ++placedRenderers) {
            const bool grouped = placedGroups < lodGroups && placedRenderers % 3 == 0 &&
                                 placedRenderers + 3 <= wanted;
            if (grouped) {
                GameObject* g = GameObject::Create("Lod", root->transform());
                std::vector<LOD> levels;
                const float heights[] = {0.5f, 0.2f, 0.05f};
                for (int l = 0; l < 3; ++l) {
                    auto* r = GameObject::Create("Level", g->transform())->AttachComponent<MeshDrawer>();
                    r->mesh = mesh;
                    r->SetCommonMaterial(material);
                    levels.push_back(LOD(heights[l], {Handle<MeshDrawer>(r)}));
                }
                g->AttachComponent<DetailLevelGroup>()->SetLODs(std::move(levels));
                placedRenderers += 2;
                ++placedGroups;
                continue;
            }
            auto* r = GameObject::Create("Rock", root->transform())->AttachComponent<MeshDrawer>();
            r->transform()->SetLocalPosition({0.0f, 0.5f, static_cast<float>(placedRenderers % 7)});
            r->mesh = mesh;
            r->SetCommonMaterial(material);
        }
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50, 30, 0));
    sun->AttachComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 30, -520});
    cam->transform()->LookAt({0, 0, 0});
    cam->AttachComponent<Camera>();
}

ui::RectTransform* Element(const std::string& name, Transform* parent, Vector2 size) {
    auto* rt = ui::AddRectTransform(GameObject::Create(name, parent));
    rt->sizeOverAnchors = size;
    return rt;
}

// Rows of ten elements, every other one a label; returns the ones that change.
World BuildInterface(int elements) {
    World world;
    GameObject* root = GameObject::Create("Canvas");
    ui::AddRectTransform(root);
    auto* canvas = root->AttachComponent<ui::Canvas>();
    canvas->designSize = {1280, 720};
    canvas->screenSizeOverride = {1280, 720};
    auto* list = Element("List", root->transform(), {1280, 720});
    list->gameObject->AttachComponent<ui::ColumnLayout>()->spacing = 2;
    int made = 2;
    for (int row = 0; made < elements; ++row) {
        auto* r = Element("Row" + std::to_string(row), list, {1280, 20});
        r->gameObject->AttachComponent<ui::RowLayout>()->spacing = 4;
        ++made;
        for (int i = 0; i < 10 && made < elements; ++i, ++made) {
            auto* e = Element("Cell", r, {120, 18});
            if (i % 2) {
                auto* t = e->gameObject->AttachComponent<ui::Text>();
                t->text = "Item " + std::to_string(made);
                t->fontSize = 14;
                if (world.labels.size() < 10 && row % 7 == 3) world.labels.push_back(t);
            } else {
                auto* img = e->gameObject->AttachComponent<ui::Image>();
                img->color = Color(0.2f, 0.3f, 0.4f);
                if (world.movers.size() < 10 && row % 5 == 2) {
                    // A marker free of the row's layout, moved by hand.
                    auto* m = Element("Marker", e, {10, 10});
                    m->gameObject->AttachComponent<ui::Image>();
                    world.movers.push_back(m);
                    ++made;
                }
            }
        }
    }
    return world;
}

void Change(World& world, int frame) {
    for (size_t i = 0; i < world.labels.size(); ++i) world.labels[i]->text = "Score " + std::to_string(frame + i);
    for (size_t i = 0; i < world.movers.size(); ++i)
        world.movers[i]->anchorOffset = {static_cast<float>((frame + i) % 50), 0.0f};
}

void BM_MapSceneFrame(benchmark::State& state) {
    HeadlessRuntime rt;
    ui::PointerRouter::Install();
    Graphics::Install();
    ui::UiPainter::Install();
    BuildObjects(static_cast<int>(state.range(0)), 500, 50);
    World world = BuildInterface(2000);
    rt.Frames(3);
    int frame = 0;
    for (auto _ : state) {
        Change(world, ++frame);
        rt.Step();
    }
    state.counters["draw_calls"] = Graphics::device().stats.drawCalls;
    state.counters["canvas_commands"] = Graphics::device().stats.canvasCommands;
}
BENCHMARK(BM_MapSceneFrame)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The interface alone, nothing changing: what it costs per frame only to exist.
void BM_IdleInterfaceFrame(benchmark::State& state) {
    HeadlessRuntime rt;
    ui::PointerRouter::Install();
    Graphics::Install();
    ui::UiPainter::Install();
    BuildInterface(static_cast<int>(state.range(0)));
    rt.Frames(3);
    for (auto _ : state) rt.Step();
}
BENCHMARK(BM_IdleInterfaceFrame)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
