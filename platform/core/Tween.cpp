/*
 * Advances running tweens once a frame and delivers their final values and callbacks. One shared
 * list holds the strong references to the cores, while handles lock a weak one, so a setter on a
 * finished tween does nothing. Update passes each live core to Step, which turns accumulated time
 * into an eased fraction to write, or hands over to Finish. Ending a tween only flags it dead.
 * Entries are swept outside the loops that walk the list, because getters, setters and callbacks
 * may add or kill tweens midway.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Time.h"

namespace eng {

float EvaluateEase(Ease ease, float t) {
    t = Scalar::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = 2.0f - 2.0f * t;
            // Mirrors the first half, and both meet at 0.5. For t = 0.75, u is 0.5 and the result
            // is 0.875.
            return 1.0f - u * u * 0.5f;
        }
    }
    return t;
}

namespace {

using detail::TweenCore;

// The curve read at fraction t of its keys' time span.
float EvaluateCurve(const HermiteCurve& curve, float t) {
    if (curve.keys.empty()) return Scalar::Clamp01(t);
    // The span is the smallest and largest key time, whatever order the keys are in. With keys at
    // 2 and 6, t = 0.25 reads the curve at 3.
    float first = curve.keys.front().time;
    float last = first;
    for (const CurveKey& k : curve.keys) {
        first = std::min(first, k.time);
        last = std::max(last, k.time);
    }
    return curve.Evaluate(first + (last - first) * Scalar::Clamp01(t));
}

float Eased(const TweenCore& t, float p) { return t.curve ? EvaluateCurve(*t.curve, p) : EvaluateEase(t.ease, p); }

struct Manager {
    std::vector<std::shared_ptr<TweenCore>> tweens;
    bool updating = false;
};

Manager& M() {
    static Manager m;
    return m;
}

// Per-frame deltas are floats and their sum drifts a little below the exact total; without slack
// a 0.2 s tween at 0.02 s frames would complete one frame late.
bool Reached(double accumulated, double target) {
    return accumulated >= target - std::max(1e-6, 1e-6 * target);
}

// A negative loop count with zero duration is not endless; Step finishes such a tween at once.
bool Endless(const TweenCore& t) { return t.loops < 0 && t.duration > 0.0f; }

void EnsureStart(TweenCore& t) {
    if (t.hasStart) return;
    // Set before the getter runs, so a getter that completes this same tween does not get called
    // again from Finish.
    t.hasStart = true;
    t.CaptureStart();
}

// Writes the final value, then calls on-complete unless something killed the tween meanwhile.
void Finish(TweenCore& t) {
    // Dead from here on, so the setter and on-complete already see the tween as inactive. The
    // finishing flag lets a kill made during delivery still hold back what has not yet run.
    t.dead = true;
    t.finishing = true;
    const int loops = std::max(1, t.loops);
    const bool endsAtStart = !Endless(t) && t.loopType == LoopType::Yoyo && loops % 2 == 0;
    if (!t.killed && !t.GuardExpired()) EnsureStart(t);
    // Checked again because the getter just called may have killed the tween or let its guard
    // expire.
    if (!t.killed && !t.GuardExpired()) {
        if (t.curve)
            t.Write(EvaluateCurve(*t.curve, endsAtStart ? 0.0f : 1.0f));
        else
            t.Write(endsAtStart ? 0.0f : 1.0f);
    }
    if (!t.killed && !t.GuardExpired() && t.whenDone) {
        // Moved out first: the callback may drop the last reference to whatever it captured.
        auto callback = std::move(t.whenDone);
        t.whenDone = nullptr;
        callback();
    }
    t.finishing = false;
}

void KillCore(TweenCore& t, bool complete) {
    if (t.finishing) {
        if (!complete) t.killed = true;
        return;
    }
    if (t.dead) return;
    if (complete) {
        Finish(t);
    } else {
        t.dead = true;
        t.killed = true;
    }
}

void Step(TweenCore& t, float delta) {
    if (delta > 0.0f) t.elapsed += delta;
    const double delay = std::max(0.0f, t.delay);
    if (!Reached(t.elapsed, delay)) return;
    EnsureStart(t);
    if (t.dead) return;  // the getter killed it

    const double duration = std::max(0.0f, t.duration);
    // Reached can pass a hair before the delay is over, which would make this negative.
    const double local = std::max(0.0, t.elapsed - delay);
    // Zero duration is tested first, which also keeps the divisions below from dividing by zero.
    if (duration <= 0.0 || (!Endless(t) && Reached(local, duration * std::max(1, t.loops)))) {
        Finish(t);
        return;
    }
    // With duration 1 and local 1.25, the loop index is 1 and p is 0.25; a yoyo turns that into
    // 0.75.
    const double loopIndex = std::floor(local / duration);
    double p = std::clamp((local - loopIndex * duration) / duration, 0.0, 1.0);
    // A yoyo's way back is the way out played backwards, the ease included.
    if (t.loopType == LoopType::Yoyo && std::fmod(loopIndex, 2.0) != 0.0) p = 1.0 - p;
    t.Write(Eased(t, static_cast<float>(p)));
}

}  // namespace

Tween& Tween::WithEase(Ease ease) {
    if (auto c = core.lock()) c->ease = ease;
    return *this;
}

Tween& Tween::WithCurve(HermiteCurve curve) {
    if (auto c = core.lock()) c->curve = std::make_shared<const HermiteCurve>(std::move(curve));
    return *this;
}

int Tweens::PunchHalfWaves(float duration, int vibrato) {
    // Two half waves make one swing: 0.3 s at vibrato 10 gives 6. The cap at a million keeps the
    // conversion to int in range.
    const float swings = 2.0f * static_cast<float>(std::max(0, vibrato)) * std::max(0.0f, duration);
    return std::max(2, static_cast<int>(std::lround(std::min(swings, 1e6f))));
}

Tween& Tween::WithDelay(float seconds) {
    if (auto c = core.lock()) c->delay = seconds;
    return *this;
}

Tween& Tween::WithLoops(int count, LoopType type) {
    if (auto c = core.lock()) {
        c->loops = count < 0 ? -1 : std::max(1, count);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto c = core.lock()) c->target = target;
    return *this;
}

Tween& Tween::SetGuard(std::weak_ptr<void> guard) {
    if (auto c = core.lock()) {
        c->guard = std::move(guard);
        // Tells a tween without a guard from one whose guard is gone, since an empty weak pointer
        // also counts as expired.
        c->guarded = true;
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto c = core.lock()) c->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::WhenDone(std::function<void()> callback) {
    if (auto c = core.lock()) c->whenDone = std::move(callback);
    return *this;
}

bool Tween::IsActive() const {
    auto c = core.lock();
    return c && !c->dead;
}

void Tween::Kill(bool complete) {
    if (auto c = core.lock()) KillCore(*c, complete);
}

Tween Tweens::Add(std::shared_ptr<detail::TweenCore> core) {
    Manager& m = M();
    core->madeInFrame = Time::frameCount;
    // One made from inside Update has already been passed over by an Update of its frame.
    core->waitedOneUpdate = m.updating;
    m.tweens.push_back(core);
    return Tween(core);
}

void Tweens::Update(float frameTime, float realFrameSeconds) {
    Manager& m = M();
    if (m.updating) return;  // called from a callback: the frame's tick is already running
    m.updating = true;
    // Tweens appended by callbacks lie beyond this count and wait for the next Update.
    const std::size_t count = m.tweens.size();
    for (std::size_t i = 0; i < count && i < m.tweens.size(); ++i) {
        // A local reference: callbacks may append to the list (reallocating it) or kill this one.
        std::shared_ptr<TweenCore> t = m.tweens[i];
        if (t->dead) continue;
        if (t->GuardExpired()) {
            t->dead = t->killed = true;
            continue;
        }
        if (!t->waitedOneUpdate && t->madeInFrame == Time::frameCount) {
            t->waitedOneUpdate = true;
            continue;
        }
        t->waitedOneUpdate = true;
        Step(*t, t->ignoreTimeScale ? realFrameSeconds : frameTime);
    }
    std::erase_if(m.tweens, [](const std::shared_ptr<TweenCore>& t) { return t->dead; });
    m.updating = false;
}

int Tweens::Kill(const void* target, bool complete) {
    // Tweens without a target hold null, so a null key would otherwise match all of them.
    if (!target) return 0;
    // Collected first, as an on-complete may add to the list during the kills. A tween it adds
    // with the same target survives.
    std::vector<std::shared_ptr<TweenCore>> matches;
    for (auto& t : M().tweens)
        if (!t->dead && t->target == target) matches.push_back(t);
    int killed = 0;
    for (auto& t : matches) {
        if (t->dead) continue;  // an earlier one's on-complete killed it
        KillCore(*t, complete);
        ++killed;
    }
    // During Update the list is walked by index, so removal is left to its own sweep.
    if (!M().updating)
        std::erase_if(M().tweens, [](const std::shared_ptr<TweenCore>& t) { return t->dead; });
    return killed;
}

void Tweens::KillAll() {
    Manager& m = M();
    for (auto& t : m.tweens) {
        // A finishing tween is already dead, so the next test skips it; this alone withholds its
        // pending on-complete.
        if (t->finishing) t->killed = true;
        if (!t->dead) t->dead = t->killed = true;
    }
    if (!m.updating) m.tweens.clear();
}

bool Tweens::IsTweenRunning(const void* target) {
    if (!target) return false;
    for (auto& t : M().tweens)
        if (!t->dead && t->target == target) return true;
    return false;
}

std::size_t Tweens::ActiveCount() {
    std::size_t n = 0;
    // Dead entries can still be listed, since killing through a handle only flags them.
    for (auto& t : M().tweens) n += t->dead ? 0 : 1;
    return n;
}

}  // namespace eng
