#pragma once
// Tells the scene when the player's vehicle comes within reach of an object and when it leaves:
// the distance is measured every physics step, the answer given at most every 0.3 s and only when
// it changes.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "vehicle/body/MapIndicator.h"

namespace offroad {

class Interactable : public eng::Component {
    ENG_COMPONENT(Interactable)

public:
    float interactDistance = 6.0f;
    bool showMapIndicator = false;
    std::string indicatorSprite;
    float indicatorSize = 32.0f;
    eng::Color indicatorColor = eng::Color::White();
    eng::PersistentEvent<bool> OnAllowInteract;
    ENG_FIELDS(Interactable, interactDistance, showMapIndicator, indicatorSprite, indicatorSize, indicatorColor,
               OnAllowInteract)

    float playerDistance = 0.0f;
    float tickTime = 0.0f;
    bool canInteract = false;
    bool triggerSwitch = false;
    std::shared_ptr<MapIndicator> indicator;

    static constexpr float tickSeconds = 0.3f;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};

}  // namespace offroad
