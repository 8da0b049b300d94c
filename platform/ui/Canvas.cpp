/*
 * Places interface trees on the screen and flattens them into a draw list. A refresh fits the root
 * canvases to the screen, runs the layout pass, and then writes positions down each tree, so that
 * positions come from settled sizes. Refresh does this for one canvas and RefreshAll for the
 * active ones together. CollectDrawList walks those same canvases in drawing order, carrying
 * matrix, alpha and clip from parent to child, and adds an item for each enabled graphic it
 * reaches.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/EnabledList.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiCast.h"

namespace eng::ui {

namespace {
EnabledList<Canvas>& Canvases() { return EnabledListOf<Canvas>(); }
}  // namespace

// Removed here as well as in OnDisable, so the shared list cannot keep a pointer to a destroyed
// canvas.
Canvas::~Canvas() { Canvases().Remove(this); }
void Canvas::OnEnable() { Canvases().Add(this); }
void Canvas::OnDisable() { Canvases().Remove(this); }

void Canvas::Awake() {
    Refresh();
}

// The first size with both sides above zero wins: the override, then the input system's screen,
// then the design size as a last resort.
Vector2 Canvas::ScreenSize() const {
    if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return screenSizeOverride;
    const Vector2 s = Input::screenSize();
    if (s.x > 0 && s.y > 0) return s;
    return designSize;
}

float Canvas::ScaleFactor() const {
    const Vector2 screen = ScreenSize();
    if (designSize.x <= 0 || designSize.y <= 0) return 1.0f;
    // Blending logarithms makes opposite changes cancel. With a design of 1000 by 1000, a screen
    // of 2000 by 500 and a blend of 0.5, the logs 1 and -1 meet at 0 and the scale is 1; averaging
    // the ratios 2 and 0.5 would give 1.25.
    const float lw = std::log2(screen.x / designSize.x);
    const float lh = std::log2(screen.y / designSize.y);
    return std::exp2(Scalar::LerpUnclamped(lw, lh, Scalar::Clamp01(widthHeightBlend)));
}

namespace {
// Parents first, each child placed in the rectangle its parent has just been given, so a tree is
// one pass however deep it is.
void SyncTree(Transform* t, const Rect& parentRect) {
    Rect own = parentRect;
    if (auto* rt = As<RectTransform>(t)) {
        const Vector3 p = rt->LocalPositionIn(parentRect);
        rt->SetLocalPosition(p);
        own = rt->RectIn(parentRect);
    } else {
        // An object without a RectTransform passes on a default rectangle, not its parent's, so
        // placement by rectangle starts afresh below it.
        own = {};
    }
    for (auto& child : t->Children())
        if (!child->IsDestroyed()) SyncTree(child->transform(), own);
}

void SyncTree(Transform* t) {
    const auto* rt = As<RectTransform>(t);
    SyncTree(t, rt ? rt->ParentRect() : Rect{});
}

// Sizes the root of the tree to the screen; false when the canvas is not the root of its tree.
void FitToScreen(Canvas& canvas) {
    auto* rt = As<RectTransform>(canvas.transform());
    if (!rt || As<RectTransform>(rt->parent())) return;
    const float scale = canvas.ScaleFactor();
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.0f);
    rt->anchorOffset = Vector2(0.0f);
    // The local scale set below multiplies this back to the screen's size: a 1920 wide screen at
    // scale 1.5 is laid out 1280 wide.
    rt->sizeOverAnchors = canvas.ScreenSize() / scale;
    rt->SetLocalScale(Vector3(scale, scale, 1.0f));
    rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
}
}  // namespace

void Canvas::Refresh() {
    FitToScreen(*this);
    if (auto* rt = As<RectTransform>(transform())) LayoutPass::Run(rt);
    SyncTree(transform());
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<std::pair<std::vector<size_t>, Canvas*>> found;
    for (Canvas* c : Canvases().Items()) {
        if (!Live(c)) continue;
        // A canvas inside another one draws as part of its tree.
        bool nested = false;
        // An outer canvas that is disabled does not count, so a canvas inside it is still drawn as
        // a root.
        for (Transform* p = c->transform()->parent(); p && !nested; p = p->parent())
            if (auto* outer = p->gameObject->FindComponent<Canvas>(); outer && outer->IsEnabled()) nested = true;
        // The first canvas gets an empty position, filled in below only when there is something to
        // sort, so a lone canvas costs no hierarchy lookup.
        if (!nested) found.emplace_back(found.empty() ? std::vector<size_t>{} : HierarchyPosition(c->gameObject), c);
    }
    if (found.size() > 1) {
        found.front().first = HierarchyPosition(found.front().second->gameObject);
        // Canvases of equal sortingOrder fall back to their hierarchy positions, compared element
        // by element, which keeps the order of ties steady.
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
    const auto canvases = ActiveCanvases();
    // Every root is fitted before the single layout run, and positions are written only after it.
    for (Canvas* c : canvases) FitToScreen(*c);
    LayoutPass::RunChanged();
    for (Canvas* c : canvases) SyncTree(c->transform());
}

namespace {
// Handed down the recursion by value, so what one object changes reaches its descendants but not
// its siblings.
struct CollectState {
    Matrix4 parentWorld{1.0f};
    Rect parentRect;
    bool parentIsRect = false;
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip;
    const Canvas* canvas = nullptr;
};

bool Turned(const Matrix4& world) { return world[0][1] != 0.0f || world[1][0] != 0.0f; }

void CornersOf(const Matrix4& world, const Rect& r, Vector2 out[4]) {
    const Vector3 corners[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0},
                                {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i) out[i] = Vector2(world * Vector4(corners[i], 1.0f));
}

Rect BoundsOf(const Matrix4& world, const Rect& r) {
    // Unturned (the usual case): the corners' box is the rectangle scaled and moved.
    if (world[0][1] == 0.0f && world[1][0] == 0.0f && world[0][2] == 0.0f && world[1][2] == 0.0f &&
        world[0][3] == 0.0f && world[1][3] == 0.0f && world[3][3] == 1.0f) {
        // A negative scale swaps the edges, so they are sorted again: x from 10 to 30 at scale -1
        // gives -10 and -30.
        const float ax = world[0][0] * r.xMin() + world[3][0], bx = world[0][0] * r.xMax() + world[3][0];
        const float ay = world[1][1] * r.yMin() + world[3][1], by = world[1][1] * r.yMax() + world[3][1];
        return Rect::MinMax({std::min(ax, bx), std::min(ay, by)}, {std::max(ax, bx), std::max(ay, by)});
    }
    const Vector3 corners[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0},
                                {r.xMax(), r.yMin(), 0}};
    Vector2 lo(world * Vector4(corners[0], 1.0f)), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p(world * Vector4(corners[i], 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

// Depth-first in hierarchy order, each object's world matrix, rectangle, group alpha and clip made
// from its parent's, as UiLocalToWorld, RectTransform::WorldRect and ElementGroup would make them.
void Collect(GameObject* go, CollectState state, std::vector<DrawItem>& out) {
    if (go->IsDestroyed() || !go->ActiveInScene()) return;
    Transform* t = go->transform();
    auto* rt = As<RectTransform>(t);
    const Rect parentRect = state.parentIsRect ? state.parentRect : Rect{};
    const Vector3 local = rt ? rt->LocalPositionIn(parentRect) : t->localPosition();
    // Built as parent, translation, rotation, scale, so a point is scaled first, along the
    // object's own axes.
    Matrix4 world = glm::translate(state.parentWorld, local);
    // Interface elements are seldom turned; multiplying by the identity would change nothing.
    if (t->localRotation() != Quaternion(1, 0, 0, 0)) world = world * glm::mat4_cast(t->localRotation());
    world = glm::scale(world, t->localScale());
    const Rect ownRect = rt ? rt->RectIn(parentRect) : Rect{};

    float groupAlpha = 1.0f;
    bool ignoreParents = false;
    // Few objects hold more than one graphic.
    Graphic* graphics[8];
    // The first eight graphics stay on the stack and only a ninth goes to the vector, which spares
    // the usual object an allocation.
    size_t graphicCount = 0;
    std::vector<Graphic*> moreGraphics;
    // Components are all read before any item is made, so a group or clip listed after a graphic
    // still applies to it.
    for (const auto& c : go->Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        Component* raw = c.get();
        if (auto* g = As<Graphic>(raw)) {
            if (graphicCount < std::size(graphics)) graphics[graphicCount++] = g;
            else moreGraphics.push_back(g);
        } else if (auto* group = As<ElementGroup>(raw)) {
            groupAlpha *= group->alpha;
            ignoreParents = ignoreParents || group->ignoreParentGroups;
        } else if (rt && As<RectClip>(raw)) {
            const Rect r = BoundsOf(world, ownRect);
            // A clip inside another can only narrow it.
            state.clip = state.clipped ? state.clip.Intersect(r) : r;
            state.clipped = true;
        }
    }
    // Under a parent alpha of 0.5, a group of 0.8 gives 0.4, or 0.8 when it ignores its parents.
    // Children inherit the result.
    state.alpha = ignoreParents ? groupAlpha : state.alpha * groupAlpha;
    if (rt) {
        const Rect worldRect = BoundsOf(world, ownRect);
        const float scaleY = glm::length(Vector3(world[1]));
        const bool turned = graphicCount > 0 && Turned(world);
        Vector2 corners[4]{};
        if (turned) CornersOf(world, ownRect, corners);
        for (size_t i = 0; i < graphicCount + moreGraphics.size(); ++i) {
            Graphic* g = i < graphicCount ? graphics[i] : moreGraphics[i - graphicCount];
            DrawItem item;
            item.graphic = g;
            item.worldRect = worldRect;
            item.color = g->color;
            item.color.a *= state.alpha;
            item.groupAlpha = state.alpha;
            if (auto* img = As<Image>(g)) item.sprite = img->sprite;
            if (auto* txt = As<Text>(g)) {
                item.spans = txt->CachedSpans();
                item.fontSize = txt->fontSize;
            }
            item.clipped = state.clipped;
            item.clipRect = state.clip;
            // The index in the whole list, so it keeps rising from one canvas to the next.
            item.order = static_cast<int>(out.size());
            item.canvas = state.canvas;
            // A height scale of zero is passed on as 1, so no item carries a zero.
            item.worldScaleY = scaleY > 0 ? scaleY : 1.0f;
            item.turned = turned;
            if (turned) std::copy(std::begin(corners), std::end(corners), std::begin(item.corners));
            out.push_back(std::move(item));
        }
    }
    state.parentWorld = world;
    state.parentRect = ownRect;
    state.parentIsRect = rt != nullptr;
    // Children follow their parent's own graphics in the list.
    for (auto& child : t->Children()) Collect(child.get(), state, out);
}
}  // namespace

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> out;
    // Kept between calls, so a list about as long as the last one fills without regrowing.
    static size_t lastSize = 0;
    out.reserve(lastSize);
    for (Canvas* c : Canvas::ActiveCanvases()) {
        CollectState state;
        Transform* t = c->transform();
        // The walk starts at the canvas itself, so what it would have inherited from objects above
        // is worked out here.
        if (Transform* parent = t->parent()) {
            state.parentWorld = UiLocalToWorld(parent);
            if (auto* prt = As<RectTransform>(parent)) {
                state.parentRect = prt->rect();
                state.parentIsRect = true;
            }
            state.alpha = ElementGroup::EffectiveAlpha(parent->gameObject);
        }
        state.canvas = c;
        Collect(c->gameObject, state, out);
    }
    lastSize = out.size();
    return out;
}

}  // namespace eng::ui
