#pragma once
// A token's looping shine: a band swept across its material, one sweep a second after another.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"

namespace offroad {

class PickUpItemEffect : public eng::Component {
    ENG_COMPONENT(PickUpItemEffect)

public:
    eng::Handle<eng::MeshDrawer> _renderer;
    float shinySpeed = 1.0f;
    float shinyColorSpeed = 0.8f;
    float shinyInitPos = -3.0f;
    float shinyTargetPos = 3.0f;
    ENG_FIELDS(PickUpItemEffect, _renderer, shinySpeed, shinyColorSpeed, shinyInitPos, shinyTargetPos)

    static constexpr float pauseSeconds = 1.0f;

    void Start() override;
    void OnDestroy() override;
    void OnShinyEffect();

    // Sweeps begun so far.
    int Sweeps() const { return sweeps; }

private:
    eng::Routine Sweep();
    int sweeps = 0;
};

}  // namespace offroad
