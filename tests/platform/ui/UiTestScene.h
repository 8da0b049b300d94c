#pragma once
// Small builders shared by the toolkit's tests: a 1920x1080 canvas at scale 1 (with the pointer
// routing and layout installed, as the game does at start), and elements placed by their
// bottom-left corner in canvas pixels.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui::testing {

inline Canvas* MakeCanvas(const std::string& name = "Canvas", Vector2 screen = {1920, 1080}) {
    PointerRouter::Install();
    GameObject* go = GameObject::Create(name);
    AddRectTransform(go);
    auto* canvas = go->AttachComponent<Canvas>();
    canvas->designSize = {1920, 1080};
    canvas->screenSizeOverride = screen;
    canvas->Refresh();
    return canvas;
}

// A canvas authored at w x h, laid out for the screen the device has.
inline Canvas* ScreenCanvas(int w, int h) {
    GameObject* go = GameObject::Create("Canvas");
    AddRectTransform(go);
    auto* canvas = go->AttachComponent<Canvas>();
    canvas->designSize = {static_cast<float>(w), static_cast<float>(h)};
    canvas->Refresh();
    return canvas;
}

// An element whose rectangle is (x, y, w, h) in its parent's rectangle, measured from the parent's
// bottom-left corner.
inline RectTransform* MakeRect(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = AddRectTransform(go);
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.0f);
    rt->anchorOffset = {x, y};
    rt->sizeOverAnchors = {w, h};
    return rt;
}

}  // namespace eng::ui::testing
