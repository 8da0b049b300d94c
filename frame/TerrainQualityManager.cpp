/*
 * Writes terrain quality values into terrainSettings while a terrain is set; without one, the
 * earlier values stay.
 */
#include "frame/TerrainQualityManager.h"

#include "platform/core/Log.h"

namespace offroad {

void TerrainQualityManager::OnDestroy() {
    // A missing terrain only costs a log line: Unregister runs in both cases.
    if (!terrain) eng::Log::Info("TerrainQualityManager: terrain field is null! Add a Terrain to field.");
    Unregister();
}

void TerrainQualityManager::SetPixelError(float pixel_error) {
    if (terrain) terrainSettings.pixelError = pixel_error;
}

void TerrainQualityManager::SetBaseMapDistance(float distance) {
    if (terrain) terrainSettings.baseMapDistance = distance;
}

void TerrainQualityManager::SetDetailDensity(float density) {
    if (terrain) terrainSettings.detailDensity = density;
}

}  // namespace offroad
