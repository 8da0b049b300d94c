// One frame of a busy menu at 1280 x 720 on the offscreen GL device: a backdrop, a top bar with
// prices in rich text, and a scrolled grid of 60 item cards, each a picture, a name and a price.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "platform/core/GameObject.h"
#include "platform/ui/PointerRouter.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

namespace {

using namespace eng;
using namespace eng::ui;

// Both anchors and the pivot sit at (0, 0), so x and y are measured from the parent's lower left
// corner, and with no distance between the anchors w and h are the full size. The top bar shows
// the direction of y: 656 + 64 = 720, the top of the canvas.
RectTransform* Place(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = AddRectTransform(go);
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
    rt->anchorOffset = {x, y};
    rt->sizeOverAnchors = {w, h};
    return rt;
}

void BuildMenu() {
    GameObject* root = GameObject::Create("Canvas");
    AddRectTransform(root);
    auto* canvas = root->AttachComponent<Canvas>();
    canvas->designSize = {1280, 720};
    canvas->Refresh();
    Place("Backdrop", root->transform(), 0, 0, 1280, 720)->gameObject->AttachComponent<ui::Image>()->sprite =
        "UI/Home/garage_backdrop";
    Transform* bar = Place("TopBar", root->transform(), 0, 656, 1280, 64);
    bar->gameObject->AttachComponent<ui::Image>()->sprite = "UI/Menu/top_bar";
    const char* prices[] = {"<sprite index=0> 1,250,000", "<sprite index=1 color=#FFFF58> 3,400",
                            "<sprite index=2> 12"};
    // The boxes start at 700, 890 and 1080 and are 180 wide, which leaves 10 between them and ends
    // the last at 1260, inside the bar's 1280.
    for (int i = 0; i < 3; ++i) {
        auto* t = Place("Price" + std::to_string(i), bar, 700 + i * 190.0f, 8, 180, 48)->gameObject->AttachComponent<Text>();
        t->text = prices[i];
        t->fontSize = 30;
        t->alignment = TextAlignment::Left;
    }
    Transform* view = Place("Scroll", root->transform(), 40, 40, 1200, 580);
    view->gameObject->AttachComponent<RectClip>();
    for (int i = 0; i < 60; ++i) {
        // Six columns by ten rows of 200 x 150 cells, filled from the top down. Card 7 is column
        // 1, row 1: x = 200, y = 580 - 300 = 280. Row 3 starts at -20 and is cut by the view's
        // lower edge; rows 4 to 9 lie wholly below it, so 36 of the 60 cards are there for the
        // clipping to deal with.
        const float x = (i % 6) * 200.0f, y = 580 - (i / 6 + 1) * 150.0f;
        // The inset of 5 centres a 190 x 140 card in its cell, so neighbours stand 10 apart.
        Transform* card = Place("Card" + std::to_string(i), view, x + 5, y + 5, 190, 140);
        card->gameObject->AttachComponent<ui::Image>()->sprite = "UI/Menu/panel";
        Place("Icon", card, 10, 40, 90, 90)->gameObject->AttachComponent<ui::Image>()->sprite = "UI/Currency/blueprint";
        auto* name = Place("Name", card, 105, 90, 80, 40)->gameObject->AttachComponent<Text>();
        name->text = "<b>TRUCK " + std::to_string(i) + "</b>";
        name->fontSize = 20;
        auto* price = Place("Price", card, 10, 5, 170, 30)->gameObject->AttachComponent<Text>();
        price->text = "<sprite index=0> " + std::to_string(10000 + i * 2500) + " <s color=#FF0000>" +
                      std::to_string(15000 + i * 2500) + "</s>";
        price->fontSize = 22;
    }
}

void BM_UiFrame1280x720(benchmark::State& state, bool readBack) {
    // Declared before the runtime, so it is destroyed after it.
    auto window = offroad::bench::OpenBenchWindow(state);
    if (!window) return;
    HeadlessRuntime rt;
    PointerRouter::Install();
    UiPainter::Install();
    BuildMenu();
    rt.Step();
    eng::Image shot;
    // One frame is drawn and read back before the loop, so that what only a first frame has to do
    // stays out of the timing. Without readBack this is also the only time the picture is filled.
    Graphics::RenderFrame();
    Graphics::ReadScreen(shot);
    for (auto _ : state) {
        // The layout refresh belongs to the measured frame, along with the drawing.
        Canvas::RefreshAll();
        Graphics::RenderFrame();
        // Reading the screen back waits for the frame to be finished.
        if (readBack) Graphics::ReadScreen(shot);
        benchmark::DoNotOptimize(shot.data());
    }
    // Collected anew after the loop, so the count adds nothing to the frame time.
    state.counters["draw_items"] = static_cast<double>(CollectDrawList().size());
    state.counters["canvas_commands"] = Graphics::device().stats.canvasCommands;
    rt.Step();
}

// The two captures differ only in the read-back: the second stops the clock once RenderFrame
// returns, whether or not the device has finished drawing.
BENCHMARK_CAPTURE(BM_UiFrame1280x720, finished_frame, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiFrame1280x720, submitted_frame, false)->Unit(benchmark::kMillisecond);

}  // namespace
