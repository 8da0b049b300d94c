#pragma once
// Replays the tween animation on its object from the beginning each time it is enabled.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/ui/TweenAnimation.h"

namespace offroad {

class TweenControl : public eng::Component {
    ENG_COMPONENT(TweenControl)

    bool playOnEnable = true;
    eng::Handle<eng::ui::TweenAnimation> tweenAnimation;
    ENG_FIELDS(TweenControl, playOnEnable)

    void Awake() override;
    void OnEnable() override;
};

}  // namespace offroad
