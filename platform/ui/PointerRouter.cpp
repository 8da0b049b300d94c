/*
 * Turns the mouse button into press, drag, release and tap calls on interface components. An input
 * hook runs RouteFrame, which brings the canvases up to date and calls PointerDown, PointerMove
 * and PointerUp. A press finds the topmost graphic under the pointer, climbs to the nearest
 * receiver and remembers it; drags and the release go to that receiver wherever the pointer is by
 * then. All of them share the single record in Press(), so one press is followed at a time.
 */
#include "platform/ui/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

bool PointerRouter::lastTapTakenByUI = false;

namespace {
struct PressState {
    bool down = false;
    // A handle, because the component can be destroyed between the press and the release.
    Handle<Component> receiver;  // the receiving component
    Vector2 pressPosition{0.0f};
    Vector2 lastPosition{0.0f};
};
PressState& Press() {
    static PressState s;
    return s;
}

// The nearest enabled receiver wins, starting with the object itself and then its ancestors, so a
// label inside a button leads to the button. Owner is written only on success; callers set it to
// null beforehand.
PointerReceiver* ReceiverOn(GameObject* start, Component** owner) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject->Components()) {
            if (c->IsDestroyed() || !c->IsEnabled()) continue;
            if (auto* r = dynamic_cast<PointerReceiver*>(c.get())) {
                if (owner) *owner = c.get();
                return r;
            }
        }
    return nullptr;
}

PointerReceiver* AsReceiver(Component* c) { return c ? dynamic_cast<PointerReceiver*>(c) : nullptr; }

PointerEvent MakeEvent(Vector2 screen) {
    PointerEvent e;
    e.position = screen;
    e.pressPosition = Press().pressPosition;
    // Relative to the last routed position, which is why PointerMove updates lastPosition only
    // after sending the event: from (10, 10) to (14, 9) gives (4, -1).
    e.delta = screen - Press().lastPosition;
    return e;
}

void RouteFrame() {
    // Hit testing reads rectangles, so they are refreshed before any routing.
    Canvas::RefreshAll();
    const Vector2 pos = Input::mousePosition();
    if (Input::MouseButtonPressed(0)) PointerRouter::PointerDown(pos);
    else if (Input::MouseButtonHeld(0) && Press().down && pos != Press().lastPosition) PointerRouter::PointerMove(pos);
    // Not an else: a press and a release within one frame are both delivered, in that order.
    if (Input::MouseButtonReleased(0)) PointerRouter::PointerUp(pos);
}
}  // namespace

void PointerRouter::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The input state must be current before the routing reads it: its hook goes first.
    Input::Install();
    Runtime::AddInputHook([] { RouteFrame(); });
    Runtime::AddRenderHook(Runtime::RenderStep::Layout, [] { Canvas::RefreshAll(); });
    Runtime::AddResetHook([] { Reset(); });
}

Graphic* PointerRouter::PointerTarget(Vector2 screen) {
    const auto items = CollectDrawList();
    // Walked backwards, since what is drawn last lies on top. A graphic that fails a test lets the
    // pointer through to those beneath it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->takesPointer) continue;
        if (!it->worldRect.Contains(screen)) continue;
        if (it->clipped && !it->clipRect.Contains(screen)) continue;
        if (!ElementGroup::AllowsPointer(g->gameObject)) continue;
        return g;
    }
    return nullptr;
}

// Leaves receiverObject untouched when no graphic is hit, and sets it to null when one is hit but
// no receiver is found.
PointerReceiver* PointerRouter::RayCastReceiver(Vector2 screen, GameObject** receiverObject) {
    Graphic* g = PointerTarget(screen);
    if (!g) return nullptr;
    Component* owner = nullptr;
    PointerReceiver* r = ReceiverOn(g->gameObject, &owner);
    if (receiverObject) *receiverObject = owner ? owner->gameObject : nullptr;
    return r;
}

bool PointerRouter::IsPointerOverInterface(Vector2 screen) { return PointerTarget(screen) != nullptr; }
bool PointerRouter::IsPointerOverInterface() { return IsPointerOverInterface(Input::mousePosition()); }

void PointerRouter::PointerDown(Vector2 screen) {
    PressState& p = Press();
    // Starting afresh drops the receiver of a press that never saw its release.
    p = PressState{};
    p.down = true;
    p.pressPosition = p.lastPosition = screen;
    Graphic* g = PointerTarget(screen);
    // Any graphic that takes the pointer counts, even one with no receiver to act on it.
    lastTapTakenByUI = g != nullptr;
    if (!g) return;
    Component* owner = nullptr;
    PointerReceiver* r = ReceiverOn(g->gameObject, &owner);
    if (!r) return;
    p.receiver = owner;
    r->OnPointerDown(MakeEvent(screen));
}

void PointerRouter::PointerMove(Vector2 screen) {
    PressState& p = Press();
    if (!p.down) return;
    if (PointerReceiver* r = AsReceiver(p.receiver.Get())) r->OnDrag(MakeEvent(screen));
    p.lastPosition = screen;
}

void PointerRouter::PointerUp(Vector2 screen) {
    PressState& p = Press();
    if (!p.down) return;
    Component* pressed = p.receiver.Get();
    // The event is built and the press closed before any handler runs, so a handler that calls
    // back into the router finds no press under way.
    const PointerEvent e = MakeEvent(screen);
    p.down = false;
    p.receiver.Reset();
    PointerReceiver* r = AsReceiver(pressed);
    if (!r) return;
    r->OnPointerUp(e);
    Component* overOwner = nullptr;
    // Tested again after the release handler, which may have moved or hidden things. It is a tap
    // only if the pointer is still over the component that was pressed.
    if (Graphic* g = PointerTarget(screen)) ReceiverOn(g->gameObject, &overOwner);
    // The receiver may have gone during its own release handler.
    if (overOwner && overOwner == pressed && !pressed->IsDestroyed()) r->OnPointerTap(e);
}

void PointerRouter::Reset() {
    Press() = PressState{};
    lastTapTakenByUI = false;
}

// Performs a whole tap without hit testing, so an element covered by another still responds. It
// must be active, allowed by its groups and have a receiver on itself or an ancestor; otherwise
// nothing is sent and the result is false.
bool TapElementAtPath(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    if (!go || !go->ActiveInScene()) return false;
    if (!ElementGroup::AllowsPointer(go)) return false;
    Component* owner = nullptr;
    PointerReceiver* r = ReceiverOn(go, &owner);
    if (!r) return false;
    Vector2 at(0.0f);
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) at = rt->WorldRect().center();
    PointerEvent e;
    e.position = e.pressPosition = at;
    PointerRouter::lastTapTakenByUI = true;
    // Either of the first two handlers may destroy the receiver. The handle shows that and the
    // remaining calls are dropped, but the result is still true because the press was delivered.
    Handle<Component> keep(owner);
    r->OnPointerDown(e);
    if (!keep) return true;
    r->OnPointerUp(e);
    if (!keep) return true;
    r->OnPointerTap(e);
    return true;
}

}  // namespace eng::ui
