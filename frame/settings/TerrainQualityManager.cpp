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
    if (auto* target = dynamic_cast<TerrainSettingsTarget*>(terrain.Get())) target->ApplyTerrainSettings(terrainSettings);
}

}  // namespace offroad
