#include "world/ground/MapWater.h"

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"

namespace offroad {

void MapWater::Awake() {
    auto* drawer = gameObject->FindComponent<eng::MeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::MeshDrawer>();
    if (!drawer->mesh) {
        // Cells of about 64 m keep the surface's fog and light even across a large lake.
        const int cells = std::max(1, static_cast<int>(std::max(size.x, size.y) / 64.0f));
        drawer->mesh = eng::Mesh::Plane(size.x, size.y, cells);
    }
    auto material = std::make_shared<eng::Material>();
    material->SetColor(color);
    material->SetFloat("_Glossiness", smoothness);
    drawer->SetCommonMaterial(std::move(material));
    drawer->castShadows = false;
}

}  // namespace offroad
