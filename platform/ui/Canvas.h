#pragma once
// The root of an interface tree. Its rectangle covers the screen, scaled so that the layout was
// authored at designSize: world units of the tree are screen pixels, bottom-left origin.
//
// The draw list is the painter's input and the raycaster's order: canvases by sortingOrder (then
// scene order), each tree depth-first in hierarchy order, so later items draw on top.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"

namespace eng::ui {

class Graphic;

class Canvas : public Component {
    ENG_COMPONENT(Canvas)

    Vector2 designSize{1920.0f, 1080.0f};
    // 0 scales by width, 1 by height, in between a geometric blend.
    float widthHeightBlend = 0.5f;
    int sortingOrder = 0;
    // Screen size in pixels; zero means the input's screen size.
    Vector2 screenSizeOverride{0.0f, 0.0f};
    ENG_FIELDS(Canvas, designSize, widthHeightBlend, sortingOrder, screenSizeOverride)

    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Vector2 ScreenSize() const;
    float ScaleFactor() const;
    // Scale and rectangle from the screen, every layout group of the tree, and every element's
    // local position.
    void Refresh();

    static std::vector<Canvas*> ActiveCanvases();
    // Once or twice a frame: every canvas's scale and rectangle, the layout groups whose children
    // or settings changed, and every element's local position.
    static void RefreshAll();
};

// Clips the drawing and the hits of everything below it to its rectangle (a scroll view's viewport).
class RectClip : public Component {
    ENG_COMPONENT(RectClip)
};

struct DrawItem {
    Graphic* graphic = nullptr;
    Rect worldRect;
    Color color;            // groups' alpha applied
    std::string sprite;     // images
    std::vector<RichSpan> spans;  // labels
    float fontSize = 0.0f;
    bool clipped = false;
    Rect clipRect;          // valid when clipped
    int order = 0;          // draw order, increasing upwards
    const Canvas* canvas = nullptr;  // the outermost canvas of the tree
    float worldScaleY = 1.0f;        // world units per unit of the element's own height
    float groupAlpha = 1.0f;         // the canvas groups' alpha over the element
    // A turned element (a needle, a heading marker): its world corners, bottom-left, top-left,
    // top-right, bottom-right; worldRect is then only the box around them.
    bool turned = false;
    Vector2 corners[4]{};
};

// What the painter draws this frame, bottom first.
std::vector<DrawItem> CollectDrawList();

}  // namespace eng::ui
