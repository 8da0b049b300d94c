#include "world/WorldTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/InstanceDrawer.h"
#include "world/MapAtmosphere.h"
#include "world/MapWater.h"
#include "world/SceneryRotators.h"
#include "world/SurfacePatch.h"
#include "world/TerrainManager.h"

namespace offroad {

void RegisterWorldTypes() {
    using eng::ComponentFields::Register;
    Register<TerrainManager>();
    Register<CraneRotate>();
    Register<SkyRotate>();
    Register<WindRotate>();
    Register<MapAtmosphere>();
    Register<MapWater>();
    Register<SurfacePatch>();
}

}  // namespace offroad
