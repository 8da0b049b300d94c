#pragma once
// A map scene's sky, distance fog and ambient light, set while the component is enabled and put
// back to the engine's defaults when it goes.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

class MapAtmosphere : public eng::Component {
    ENG_COMPONENT(MapAtmosphere)
    eng::Color skyTopColor{0.25f, 0.45f, 0.75f, 1.0f};
    eng::Color skyHorizonColor{0.70f, 0.78f, 0.85f, 1.0f};
    eng::Color skyGroundColor{0.35f, 0.33f, 0.30f, 1.0f};
    eng::Color fogColor{0.70f, 0.77f, 0.84f, 1.0f};
    float fogStartDistance = 250.0f;
    float fogEndDistance = 1800.0f;
    eng::Color ambientLight{0.35f, 0.38f, 0.42f, 1.0f};
    ENG_FIELDS(MapAtmosphere, skyTopColor, skyHorizonColor, skyGroundColor, fogColor, fogStartDistance, fogEndDistance,
               ambientLight)

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace offroad
