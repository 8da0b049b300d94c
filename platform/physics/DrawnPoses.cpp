/*
 * Swaps body transforms to interpolated poses for drawing and puts the simulated ones back
 * afterwards. Two render hooks drive it: one writes the drawn poses and saves the local ones they
 * replace, the other restores them. Both share one static state, whose writing flag tells whether
 * transforms currently hold drawn poses. Queries made outside that span work out the drawn pose
 * without touching a transform.
 */
#include "platform/physics/DrawnPoses.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

// The drawn pose is in world space, the saved one is local to the parent.
struct Written {
    Transform* transform;
    int depth;
    Vector3 drawnPosition;
    Quaternion drawnRotation;
    Vector3 localPosition;
    Quaternion localRotation;
};

struct State {
    std::vector<Rigidbody*> bodies;
    bool hasGaps = false;
    std::vector<Written> written;
    bool writing = false;
};

State& S() {
    static State state;
    return state;
}

int DepthOf(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

void DrawnPoses::Of(const Transform& t, Vector3& position, Quaternion& rotation) {
    position = t.position();
    rotation = t.rotation();
    // The transform already holds its drawn pose here; carrying it again would apply the offset
    // twice.
    if (S().writing) return;
    for (const Transform* x = &t; x; x = x->parent()) {
        const Rigidbody* rb = x->gameObject ? x->gameObject->FindComponent<Rigidbody>() : nullptr;
        if (!rb) continue;
        Vector3 drawnPosition;
        Quaternion drawnRotation;
        // The nearest body decides alone: when it has no drawn pose the simulated one stands, and
        // bodies further up are not asked.
        if (!rb->DrawnPose(Runtime::FixedStepFraction(), drawnPosition, drawnRotation)) return;
        if (x == &t) {
            position = drawnPosition;
            rotation = drawnRotation;
            return;
        }
        // Carried along: the same offset from the body, drawn and simulated.
        const Quaternion carry = drawnRotation * glm::inverse(x->rotation());
        // A body simulated at x = 10 and drawn at 9.5 without turning shows a wheel simulated at
        // 11 at 10.5.
        position = drawnPosition + carry * (position - x->position());
        rotation = carry * rotation;
        return;
    }
}

Vector3 DrawnPoses::PositionOf(const Transform& t) {
    Vector3 p;
    Quaternion q;
    Of(t, p, q);
    return p;
}

void DrawnPoses::Write() {
    State& s = S();
    // Without this, a second write in a row would save drawn poses as if they were simulated ones.
    if (s.writing) Restore();
    if (s.hasGaps) {
        std::erase(s.bodies, nullptr);
        s.hasGaps = false;
    }
    s.written.clear();
    const float fraction = Runtime::FixedStepFraction();
    // Every pose is read before the first is set, so moving a parent cannot disturb what is saved
    // for its children.
    for (Rigidbody* rb : s.bodies) {
        Written w;
        if (!rb->DrawnPose(fraction, w.drawnPosition, w.drawnRotation)) continue;
        w.transform = rb->transform();
        w.depth = DepthOf(w.transform);
        w.localPosition = w.transform->localPosition();
        w.localRotation = w.transform->localRotation();
        s.written.push_back(w);
    }
    // A body under another is placed within its parent's drawn pose.
    if (s.written.size() > 1)
        std::stable_sort(s.written.begin(), s.written.end(),
                         [](const Written& a, const Written& b) { return a.depth < b.depth; });
    for (const Written& w : s.written) w.transform->SetPositionAndRotation(w.drawnPosition, w.drawnRotation);
    s.writing = true;
}

void DrawnPoses::Restore() {
    State& s = S();
    // Deepest first, by local pose: each parent's own restore then carries its children back exactly.
    for (auto it = s.written.rbegin(); it != s.written.rend(); ++it) {
        it->transform->SetLocalPosition(it->localPosition);
        it->transform->SetLocalRotation(it->localRotation);
    }
    s.written.clear();
    s.writing = false;
}

bool DrawnPoses::Writing() { return S().writing; }

void DrawnPoses::Register(Rigidbody* body) {
    EnsureInstalled();
    auto& b = S().bodies;
    if (std::find(b.begin(), b.end(), body) == b.end()) b.push_back(body);
}

void DrawnPoses::Unregister(Rigidbody* body) {
    State& s = S();
    for (auto& entry : s.bodies)
        if (entry == body) {
            // The slot is only emptied here; the next Write closes the gaps before it reads the
            // list.
            entry = nullptr;
            s.hasGaps = true;
        }
    // A body going away while drawn: its transform is no longer ours to put back.
    if (!s.writing || s.written.empty()) return;
    // The simulated pose goes back at once, and the entry is dropped so that Restore does not
    // touch the transform later.
    Transform* gone = body->transform();
    std::erase_if(s.written, [gone](const Written& w) {
        if (w.transform != gone) return false;
        w.transform->SetLocalPosition(w.localPosition);
        w.transform->SetLocalRotation(w.localRotation);
        return true;
    });
}

void DrawnPoses::EnsureInstalled() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddRenderHook(Runtime::RenderStep::Poses, [] { Write(); });
    Runtime::AddRenderHook(Runtime::RenderStep::Done, [] { Restore(); });
}

}  // namespace eng
