#include "frame/TerrainQualityManager.h"

#include "platform/core/Log.h"

namespace offroad {

void TerrainQualityManager::OnDestroy() {
    if (!terrain) eng::Log::Info("TerrainQualityManager: terrain field is null! Add a Terrain to field.");
    Unregister();
}

// Until the world has a terrain there is nothing for these to set.
void TerrainQualityManager::SetPixelError(float) {}

void TerrainQualityManager::SetBaseMapDistance(float) {}

void TerrainQualityManager::SetDetailDensity(float) {}

}  // namespace offroad
