/*
 * Restarts the object's tween animation whenever the component is enabled with playOnEnable set.
 */
#include "frame/TweenControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

void TweenControl::Awake() { tweenAnimation = GetComponent<eng::ui::TweenAnimation>(); }

void TweenControl::OnEnable() {
    eng::Log::Info("TweenControl OnEnable: " + gameObject->name);
    // Looks again if Awake found none, so an animation added later is picked up.
    if (!tweenAnimation) tweenAnimation = GetComponent<eng::ui::TweenAnimation>();
    if (playOnEnable)
        if (auto* anim = tweenAnimation.Get()) anim->Restart();
}

}  // namespace offroad
