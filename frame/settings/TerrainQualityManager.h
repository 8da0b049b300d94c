#pragma once
// The quality listener of a map's terrain: its level events are bound, with the values for each
// level, to the three setters. With no terrain set they do nothing; with one, they set the values
// the terrain is drawn with (`terrainSettings`) and hand them to the terrain when it takes them.
#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/TerrainSettingsTarget.h"

namespace offroad {

class TerrainQualityManager : public QualityLevelListener {
    ENG_COMPONENT(TerrainQualityManager)

    using TerrainSettings = offroad::TerrainSettings;

    // The map's terrain.
    eng::Handle<eng::Component> terrain;
    ENG_FIELDS_WITH_BASE(TerrainQualityManager, QualityLevelListener, terrain)
    TerrainSettings terrainSettings;

    void OnDestroy() override;

    void SetPixelError(float pixel_error);
    void SetBaseMapDistance(float distance);
    void SetDetailDensity(float density);

private:
    void Apply();
};

}  // namespace offroad
