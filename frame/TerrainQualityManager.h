#pragma once
// The quality listener of a map's terrain: its level events are bound, with the values for each
// level, to the three setters. The world has no terrain yet, so with none set they do nothing.
#include "frame/QualityLevelListener.h"

namespace offroad {

class TerrainQualityManager : public QualityLevelListener {
    ENG_COMPONENT(TerrainQualityManager)

    // The map's terrain, once the world has one.
    eng::Handle<eng::Component> terrain;
    ENG_FIELDS_WITH_BASE(TerrainQualityManager, QualityLevelListener, terrain)

    void OnDestroy() override;

    void SetPixelError(float pixel_error);
    void SetBaseMapDistance(float distance);
    void SetDetailDensity(float density);
};

}  // namespace offroad
