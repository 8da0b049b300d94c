/*
 * Turns touch or mouse input into drag, pinch and tap events for the world. Each gesture's Update
 * asks CurrentWorldFingers for the frame's snapshot; the first call in a frame builds it and later
 * calls share it. A tracker kept between frames remembers who owns each pointer and where it was,
 * which gives the previous positions. Pointers owned by the interface are left out of the
 * snapshot.
 */
#include "platform/ui/FingerGestures.h"

#include <map>
#include <vector>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"

namespace eng::ui {

namespace {
enum class Phase { Down, Held, Up };
struct Pointer {
    int id;
    Vector2 position;
    Phase phase;
};

struct FingerTracker {
    int64_t frame = -1;
    std::map<int, bool> takenByInterface;
    std::map<int, Vector2> lastPosition;
    WorldFingers fingers;
};

FingerTracker& Tracker() {
    static FingerTracker t;
    return t;
}

std::vector<Pointer> PointersNow() {
    std::vector<Pointer> out;
    const int touches = Input::touchTotal();
    // While touches exist the mouse is not read, so one finger can't also be reported as pointer
    // -1.
    if (touches > 0) {
        for (int i = 0; i < touches; ++i) {
            const Touch t = Input::TouchAt(i);
            const Phase phase = t.phase == TouchPhase::Began ? Phase::Down
                                : (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ? Phase::Up
                                                                                                    : Phase::Held;
            out.push_back({t.fingerId, t.position, phase});
        }
        return out;
    }
    const Vector2 at = Input::mousePosition();
    if (Input::MouseButtonPressed(0)) out.push_back({-1, at, Phase::Down});
    else if (Input::MouseButtonReleased(0)) out.push_back({-1, at, Phase::Up});
    else if (Input::MouseButtonHeld(0)) out.push_back({-1, at, Phase::Held});
    return out;
}
}  // namespace

WorldFingers CurrentWorldFingers() {
    FingerTracker& t = Tracker();
    // Needed for more than speed: a second pass would find lastPosition already updated and report
    // no movement.
    if (t.frame == Time::frameCount) return t.fingers;
    t.frame = Time::frameCount;
    WorldFingers f;
    std::map<int, Vector2> seen;
    for (const Pointer& p : PointersNow()) {
        // Ownership is settled on the way down, or at first sight of an unknown id, and kept while
        // the pointer is tracked, wherever it moves.
        if (p.phase == Phase::Down || !t.takenByInterface.count(p.id))
            t.takenByInterface[p.id] = PointerRouter::IsPointerOverInterface(p.position);
        const bool taken = t.takenByInterface[p.id];
        const auto last = t.lastPosition.find(p.id);
        // A fresh press starts from its own position, so a reused id brings no jump from an
        // earlier touch.
        const Vector2 previous = p.phase == Phase::Down || last == t.lastPosition.end() ? p.position : last->second;
        if (p.phase == Phase::Up) {
            t.takenByInterface.erase(p.id);
            if (!taken && f.releasedCount < 2) {
                f.releasedId[f.releasedCount] = p.id;
                f.releasedAt[f.releasedCount++] = p.position;
            }
            continue;
        }
        seen[p.id] = p.position;
        if (taken) continue;
        if (p.phase == Phase::Down && f.pressedCount < 2) {
            f.pressedId[f.pressedCount] = p.id;
            f.pressedAt[f.pressedCount++] = p.position;
        }
        if (f.count < 2) {
            f.id[f.count] = p.id;
            f.position[f.count] = p.position;
            f.previous[f.count++] = previous;
        }
    }
    // Fingers that vanished without coming up are forgotten.
    for (auto it = t.takenByInterface.begin(); it != t.takenByInterface.end();)
        it = seen.count(it->first) ? std::next(it) : t.takenByInterface.erase(it);
    t.lastPosition = std::move(seen);
    t.fingers = f;
    return f;
}

void DragGesture::Update() {
    const WorldFingers f = CurrentWorldFingers();
    if (f.count != 1) return;
    const Vector2 delta = (f.position[0] - f.previous[0]) * unitsPerPixel;
    if (delta.x != 0.0f || delta.y != 0.0f) onDrag.Invoke(delta);
}

void PinchGesture::Update() {
    const WorldFingers f = CurrentWorldFingers();
    if (f.count == 2) {
        const float before = glm::length(f.previous[0] - f.previous[1]);
        const float now = glm::length(f.position[0] - f.position[1]);
        // Fingers going from 100 to 200 pixels apart send 0.5. Spreads of a pixel or less are
        // skipped to keep the ratio from blowing up.
        if (before > 1.0f && now > 1.0f && before != now) onPinch.Invoke(before / now);
        return;
    }
    const float wheel = Input::mouseScrollDelta().y;
    // With wheelStep 0.1, a wheel value of 1 sends 0.9 and -1 sends 1.1; the floor of 0.1 keeps a
    // large scroll from giving zero or a negative zoom.
    if (wheel != 0.0f && !PointerRouter::IsPointerOverInterface(Input::mousePosition()))
        onPinch.Invoke(std::max(0.1f, 1.0f - wheel * wheelStep));
}

void TapGesture::Update() {
    const WorldFingers f = CurrentWorldFingers();
    if (down.value) {
        since.value += Time::frameTime;
        for (int i = 0; i < f.count; ++i)
            if (f.id[i] == finger.value) last.value = f.position[i];
        // A finger that wandered off is a drag, even when it comes back.
        if (glm::length(last.value - start.value) > maxMovePixels) down.value = false;
        // A lifting finger is not among the held ones read above, so its final position is checked
        // here.
        for (int i = 0; i < f.releasedCount; ++i) {
            if (f.releasedId[i] != finger.value) continue;
            down.value = false;
            if (since.value <= maxSeconds && glm::length(f.releasedAt[i] - start.value) <= maxMovePixels)
                onTap.Invoke(f.releasedAt[i]);
        }
        // A second finger makes it a pinch, not a tap.
        if (f.count > 1) down.value = false;
    }
    // Tested after the old press is dealt with, so a new press can start in the frame that ended
    // it. It must be the sole world finger.
    if (!down.value && f.pressedCount == 1 && f.count == 1) {
        down.value = true;
        finger.value = f.pressedId[0];
        start.value = last.value = f.pressedAt[0];
        since.value = 0.0f;
    }
}

}  // namespace eng::ui
