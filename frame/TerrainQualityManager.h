#pragma once
// The quality listener of a map's terrain: its level events are bound, with the values for each
// level, to the three setters. With no terrain set they do nothing; with one, they set the values
// the terrain is drawn with (`terrainSettings`).
#include "frame/QualityLevelListener.h"

namespace offroad {

class TerrainQualityManager : public QualityLevelListener {
    ENG_COMPONENT(TerrainQualityManager)

    // What the terrain is drawn with.
    struct TerrainSettings {
        float pixelError = 5.0f;         // height-map error allowed, in screen pixels
        float baseMapDistance = 1000.0f;  // metres beyond which the base map replaces the splat layers
        float detailDensity = 1.0f;       // fraction of the detail objects drawn
    };

    // The map's terrain.
    eng::Handle<eng::Component> terrain;
    ENG_FIELDS_WITH_BASE(TerrainQualityManager, QualityLevelListener, terrain)
    TerrainSettings terrainSettings;

    void OnDestroy() override;

    void SetPixelError(float pixel_error);
    void SetBaseMapDistance(float distance);
    void SetDetailDensity(float density);
};

}  // namespace offroad
