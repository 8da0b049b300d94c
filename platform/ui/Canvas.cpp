#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/EnabledList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace eng::ui {

namespace {
EnabledList<Canvas>& Canvases() {
    static EnabledList<Canvas> list;
    return list;
}
}  // namespace

Canvas::~Canvas() { Canvases().Remove(this); }
void Canvas::OnEnable() { Canvases().Add(this); }
void Canvas::OnDisable() { Canvases().Remove(this); }

void Canvas::Awake() {
    EventSystem::Install();
    Refresh();
}

Vector2 Canvas::ScreenSize() const {
    if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return screenSizeOverride;
    const Vector2 s = Input::screenSize();
    if (s.x > 0 && s.y > 0) return s;
    return referenceResolution;
}

float Canvas::ScaleFactor() const {
    const Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(lw, lh, Mathf::Clamp01(matchWidthOrHeight)));
}

namespace {
void SyncTree(Transform* t) {
    if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->SyncLocalPosition();
    for (auto& child : t->Children())
        if (!child->IsDestroyed()) SyncTree(child->transform());
}
}  // namespace

void Canvas::Refresh() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt && !dynamic_cast<RectTransform*>(rt->parent())) {
        const float scale = ScaleFactor();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = Vector2(0.0f);
        rt->sizeDelta = ScreenSize() / scale;
        rt->localScale = Vector3(scale, scale, 1.0f);
        rt->localRotation = Quaternion(1, 0, 0, 0);
    }
    if (rt) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    SyncTree(transform());
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<std::pair<std::vector<size_t>, Canvas*>> found;
    for (Canvas* c : Canvases().Items()) {
        if (!Live(c)) continue;
        // A canvas inside another one draws as part of its tree.
        bool nested = false;
        for (Transform* p = c->transform()->parent(); p && !nested; p = p->parent())
            if (auto* outer = p->gameObject->GetComponent<Canvas>(); outer && outer->IsEnabled()) nested = true;
        if (!nested) found.emplace_back(found.empty() ? std::vector<size_t>{} : HierarchyPosition(c->gameObject), c);
    }
    if (found.size() > 1) {
        found.front().first = HierarchyPosition(found.front().second->gameObject);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
            return a.first < b.first;
        });
    }
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& [at, c] : found) out.push_back(c);
    return out;
}

void Canvas::RefreshAll() {
    for (Canvas* c : ActiveCanvases()) c->Refresh();
}

namespace {
void Collect(GameObject* go, bool clipped, Rect clip, std::vector<DrawItem>& out) {
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->IsEnabled())
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
            const Rect r = rt->WorldRect();
            clip = clipped ? clip.Intersect(r) : r;
            clipped = true;
        }
    for (auto* g : go->GetComponents<Graphic>()) {
        if (!g->IsEnabled()) continue;
        auto* rt = g->rectTransform();
        if (!rt) continue;
        DrawItem item;
        item.graphic = g;
        item.worldRect = rt->WorldRect();
        item.color = g->DrawColor();
        if (auto* img = dynamic_cast<Image*>(g)) item.sprite = img->sprite;
        if (auto* txt = dynamic_cast<Text*>(g)) {
            item.spans = txt->Spans();
            item.fontSize = txt->fontSize;
        }
        item.clipped = clipped;
        item.clipRect = clip;
        item.order = static_cast<int>(out.size());
        out.push_back(std::move(item));
    }
    for (auto& child : go->transform()->Children()) Collect(child.get(), clipped, clip, out);
}
}  // namespace

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> out;
    for (Canvas* c : Canvas::ActiveCanvases()) Collect(c->gameObject, false, {}, out);
    return out;
}

}  // namespace eng::ui
