#pragma once
// Tweens: a float, Vector2, Vector3 or Color value driven from where it is to an end value over a
// duration, through a getter and a setter (or a pointer to the value).
//
//   Tweens::To([&] { return group.alpha; }, [&](float a) { group.alpha = a; }, 1.0f, 0.3f)
//       .WithEase(Ease::InQuad).WithLoops(2, LoopType::Yoyo).SetTarget(this).WhenDone([] { ... });
//   Tweens::Kill(this);  // every tween made with SetTarget(this)
//
// Timing rules (the frame loop calls Tweens::Update once a frame, after routines):
// - A tween made during frame F gets its first tick in the first Update of a later frame, wherever
//   in frame F it was made (in Update, in a routine, in a tween's own callback, in LateUpdate). So
//   a tween made at game time T completes at the first frame whose time is >= T + delay +
//   duration * loops: the rule WaitSeconds follows, and what "0.2 s after the call" means.
//   (Should Update run twice within one frame, a tween made outside it joins the second.)
// - Each tick adds that frame's delta (the unscaled one with SetIgnoreTimeScale) to the tween's
//   accumulated time. Nothing is written while the accumulated time is below the delay.
// - The start value is read from the getter on the tick the delay is over (FromTo gives it).
// - On-complete fires on the first tick whose accumulated time >= delay + duration * loops, and
//   that tick writes the final value exactly: the end value, or for an even number of yoyo loops
//   the start value. Accumulated time is compared with a tolerance of a millionth of the total
//   (at least a microsecond), so ten frames of 0.02f complete a 0.2 s tween on the tenth frame
//   although those ten floats add up to a hair under 0.2.
// - With a lifetime guard, a tween whose guard has expired dies at its next tick without writing
//   and without calling on-complete.
// - Killing (by handle or by target) is safe from any callback, setter or getter, during Update.
//   A killed tween writes nothing more and its on-complete is not called (unless killed with
//   complete = true, which writes the final value and calls it at once).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/HermiteCurve.h"
#include "platform/core/Math.h"

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
enum class LoopType { Restart, Yoyo };

// The eased fraction for a fraction of the duration t, clamped to [0, 1]; exact at 0 and 1.
float EvaluateEase(Ease ease, float t);

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                     std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

namespace detail {

struct TweenCore {
    virtual ~TweenCore() = default;
    virtual void CaptureStart() = 0;
    // Writes the value at eased fraction e (0 = start, 1 = end), exactly at the ends.
    virtual void Write(float e) = 0;

    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1 endless
    LoopType loopType = LoopType::Restart;
    const void* target = nullptr;
    std::weak_ptr<void> guard;
    bool guarded = false;
    bool ignoreTimeScale = false;
    bool hasStart = false;  // start value known (given, or read once the delay was over)
    std::function<void()> whenDone;
    // Eases by a designer's curve instead of `ease` when set (see Tween::WithCurve).
    std::shared_ptr<const HermiteCurve> curve;

    double elapsed = 0.0;
    std::int64_t madeInFrame = 0;
    bool waitedOneUpdate = false;
    bool dead = false;       // takes no more ticks: completed, killed, or its guard expired
    bool killed = false;     // its on-complete must not run
    bool finishing = false;  // its final value and on-complete are being delivered right now

    bool GuardExpired() const { return guarded && guard.expired(); }
};

// Exact at 0 and 1; a curve may take e beyond them (an overshoot), and the value follows.
template <TweenValue T>
T LerpValue(const T& a, const T& b, float e) {
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return a + (b - a) * e;
}

template <TweenValue T>
struct TypedTween final : TweenCore {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
    void CaptureStart() override { start = getter(); }
    void Write(float e) override { setter(LerpValue(start, end, e)); }
};

// Only the alpha of a colour moves; red, green and blue are read back at every step so a colour
// change made meanwhile is kept.
struct FadeTween final : TweenCore {
    std::function<Color()> getter;
    std::function<void(Color)> setter;
    float start = 0.0f;
    float end = 0.0f;
    void CaptureStart() override { start = getter().a; }
    void Write(float e) override {
        Color c = getter();
        c.a = LerpValue(start, end, e);
        setter(c);
    }
};

// A push away from the start value that swings back and settles on it: the offset at fraction p
// is punch * (1 - p) * sin(pi * halfWaves * p), its swings past the start scaled by elasticity.
template <TweenValue T>
struct PunchTween final : TweenCore {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T punch{};
    int halfWaves = 2;
    float elasticity = 1.0f;
    void CaptureStart() override { start = getter(); }
    void Write(float e) override {
        if (e <= 0.0f || e >= 1.0f) {
            setter(start);
            return;
        }
        float wave = std::sin(3.14159265358979f * static_cast<float>(halfWaves) * e);
        if (wave < 0.0f) wave *= elasticity;
        setter(start + punch * ((1.0f - e) * wave));
    }
};

}  // namespace detail

// A handle to one tween. It reads as inactive once the tween has completed or was killed; every
// call on an inactive handle does nothing. Copies refer to the same tween.
class Tween {
public:
    Tween() = default;

    Tween& WithEase(Ease ease);
    // Eases by the curve: fraction 0 of the duration reads the curve at its first key's time,
    // fraction 1 at its last key's, and the value read is the eased fraction (0 the start value,
    // 1 the end value; beyond them it overshoots). The final tick writes the curve's last value,
    // so a curve that rises and falls back ends where the tween began.
    Tween& WithCurve(HermiteCurve curve);
    Tween& WithDelay(float seconds);
    // count 0 or 1 plays once; -1 (any negative count) loops forever and never completes.
    Tween& WithLoops(int count, LoopType type = LoopType::Restart);
    // The key that Tweens::Kill(target) matches; usually the owner's this.
    Tween& SetTarget(const void* target);
    // The tween lives only while guard does; when it expires the tween dies silently.
    Tween& SetGuard(std::weak_ptr<void> guard);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    Tween& WhenDone(std::function<void()> callback);

    bool IsActive() const;
    // With complete = true: write the final value and call on-complete now (endless tweens jump to
    // the end value).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

private:
    friend class Tweens;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core(std::move(core)) {}
    std::weak_ptr<detail::TweenCore> core;
};

class Tweens {
public:
    // From the getter's current value (read when the delay is over) to end.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
        requires TweenValue<T> && std::is_invocable_v<Setter&, T>
    static Tween To(Getter getter, Setter setter, std::type_identity_t<T> end, float duration) {
        auto t = std::make_shared<detail::TypedTween<T>>();
        t->getter = std::move(getter);
        t->setter = std::move(setter);
        t->end = end;
        t->duration = duration;
        return Add(std::move(t));
    }

    // From a given start value to end; the getter is not needed.
    template <class Setter, TweenValue T>
        requires std::is_invocable_v<Setter&, T>
    static Tween FromTo(Setter setter, T from, std::type_identity_t<T> end, float duration) {
        auto t = std::make_shared<detail::TypedTween<T>>();
        t->getter = [from] { return from; };
        t->setter = std::move(setter);
        t->start = from;
        t->hasStart = true;
        t->end = end;
        t->duration = duration;
        return Add(std::move(t));
    }

    // The value behind a pointer. The pointer is also the tween's target, so Kill(value) stops it;
    // give a guard when the value may be destroyed before the tween ends.
    template <TweenValue T>
    static Tween To(T* value, std::type_identity_t<T> end, float duration) {
        return To([value] { return *value; }, [value](T v) { *value = v; }, end, duration)
            .SetTarget(value);
    }

    // The alpha of a colour (an image's or a label's opacity).
    template <class Getter, class Setter>
        requires std::is_same_v<std::decay_t<std::invoke_result_t<Getter&>>, Color> &&
                 std::is_invocable_v<Setter&, Color>
    static Tween Fade(Getter getter, Setter setter, float endAlpha, float duration) {
        auto t = std::make_shared<detail::FadeTween>();
        t->getter = std::move(getter);
        t->setter = std::move(setter);
        t->end = endAlpha;
        t->duration = duration;
        return Add(std::move(t));
    }
    static Tween Fade(Color* color, float endAlpha, float duration) {
        return Fade([color] { return *color; }, [color](Color c) { *color = c; }, endAlpha, duration)
            .SetTarget(color);
    }

    // A punch of the value from where it is when the delay is over: it is pushed by punch and
    // swings back and forth about its start, vibrato swings a second, and is back on its start at
    // the end. elasticity (0 to 1) is how far each swing goes past the start, against the push:
    // 0 only pushes out and back, 1 swings as far on the other side. Linear in time unless eased.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
        requires TweenValue<T> && std::is_invocable_v<Setter&, T>
    static Tween Punch(Getter getter, Setter setter, std::type_identity_t<T> punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f) {
        auto t = std::make_shared<detail::PunchTween<T>>();
        t->getter = std::move(getter);
        t->setter = std::move(setter);
        t->punch = punch;
        t->duration = duration;
        t->ease = Ease::Linear;
        t->halfWaves = PunchHalfWaves(duration, vibrato);
        t->elasticity = Scalar::Clamp01(elasticity);
        return Add(std::move(t));
    }
    // Swings of a punch, counting the first push: at least one there and one back.
    static int PunchHalfWaves(float duration, int vibrato);

    // Once a frame, after routines. frameTime is scaled game time, realFrameSeconds real time.
    static void Update(float frameTime, float realFrameSeconds);

    // Kills every tween with that target; returns how many. With complete = true each writes its
    // final value and calls its on-complete first.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target) { return Kill(target, true); }
    static void KillAll();
    static bool IsTweenRunning(const void* target);
    static std::size_t ActiveCount();

private:
    static Tween Add(std::shared_ptr<detail::TweenCore> core);
};

}  // namespace eng
