#include "frame/settings/TerrainQualityManager.h"

#include "platform/core/Log.h"

namespace offroad {

void TerrainQualityManager::OnDestroy() {
    if (!terrain) eng::Log::Info("TerrainQualityManager: terrain field is null! Add a Terrain to field.");
    Unregister();
}

void TerrainQualityManager::SetPixelError(float pixel_error) {
    if (!terrain) return;
    terrainSettings.pixelError = pixel_error;
    Apply();
}

void TerrainQualityManager::SetBaseMapDistance(float distance) {
    if (!terrain) return;
    terrainSettings.baseMapDistance = distance;
    Apply();
}

void TerrainQualityManager::SetDetailDensity(float density) {
    if (!terrain) return;
    terrainSettings.detailDensity = density;
    Apply();
}

void TerrainQualityManager::Apply() {
    // The values go to the scene's published terrain, not to whatever the field names: the field
    // only says that this map has one.
    if (TerrainSettingsTarget* target = TerrainSettingsTarget::Current()) target->ApplyTerrainSettings(terrainSettings);
}

}  // namespace offroad
