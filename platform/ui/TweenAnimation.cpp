/*
 * Runs one tween that passes its four floats to Write, which applies them to the chosen property.
 * The component's own address tags the tween, and that tag is how Kill and IsPlaying find it;
 * OnDestroy uses it to stop a tween that is still running.
 */
#include "platform/ui/TweenAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void TweenAnimation::Start() {
    // A tween that was already set going before Start is left to run on.
    if (autoPlay && !IsPlaying()) Restart();
}

void TweenAnimation::OnDestroy() { Kill(); }

GameObject* TweenAnimation::Target() const {
    if (GameObject* t = target.Get()) return t;
    return gameObject;
}

void TweenAnimation::Write(const Vector4& v) {
    GameObject* t = Target();
    if (!t || t->IsDestroyed()) return;
    switch (property) {
        case TweenProperty::AnchoredPosition:
            if (auto* rt = dynamic_cast<RectTransform*>(t->transform())) rt->anchorOffset = Vector2(v);
            break;
        case TweenProperty::LocalPosition: t->transform()->SetLocalPosition(Vector3(v)); break;
        case TweenProperty::LocalScale: t->transform()->SetLocalScale(Vector3(v)); break;
        case TweenProperty::Alpha:
            if (auto* g = t->FindComponent<ElementGroup>()) g->alpha = v.x;
            else if (auto* gr = t->FindComponent<Graphic>()) gr->color.a = v.x;
            break;
        case TweenProperty::Color:
            if (auto* gr = t->FindComponent<Graphic>()) gr->color = {v.x, v.y, v.z, v.w};
            break;
    }
}

void TweenAnimation::Restart() {
    // Play returns at once while a tween is running, so the old one has to be killed first.
    Kill();
    ++playCount;
    Write(from);
    Play();
}

void TweenAnimation::Play() {
    if (IsPlaying()) return;
    // The callbacks capture a handle instead of this and check it on each call, so they do nothing
    // once it yields null. The guard is a weak pointer and so does not keep the component alive.
    Handle<TweenAnimation> self(this);
    // Four floats travel as a colour, the widest value the tweens know.
    const Color a{from.x, from.y, from.z, from.w};
    const Color b{to.x, to.y, to.z, to.w};
    Tweens::FromTo([self](Color c) { if (auto* s = self.Get()) s->Write(Vector4(c.r, c.g, c.b, c.a)); }, a, b, duration)
        .WithEase(ease)
        .WithDelay(delay)
        .WithLoops(loops, loopType)
        .SetTarget(this)
        .SetGuard(std::weak_ptr<void>(shared_from_this()))
        .WhenDone([self] { if (auto* s = self.Get()) s->whenDone.Invoke(); });
}

void TweenAnimation::Kill() { Tweens::Kill(this); }
bool TweenAnimation::IsPlaying() const { return Tweens::IsTweenRunning(this); }

}  // namespace eng::ui
