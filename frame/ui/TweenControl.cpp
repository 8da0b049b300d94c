/*
 * Looks the animation up in Awake and, if none was found, again on each enable; it then restarts
 * it unless playOnEnable is off.
 */
#include "frame/ui/TweenControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

void TweenControl::Awake() { tweenAnimation = FindComponent<eng::ui::TweenAnimation>(); }

void TweenControl::OnEnable() {
    eng::Log::Info("TweenControl OnEnable: " + gameObject->name);
    if (!tweenAnimation) tweenAnimation = FindComponent<eng::ui::TweenAnimation>();
    if (playOnEnable)
        if (auto* anim = tweenAnimation.Get()) anim->Restart();
}

}  // namespace offroad
