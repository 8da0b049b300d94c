#pragma once
// The map's source of free places for what free roam puts down: one per vertex of the surface's
// mesh (in its own space, above the ground) and one per child of the path container (in the
// world). Whoever takes a point marks it used and frees it when its object goes away.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Components.h"
#include "world/finds/FindsGround.h"

namespace offroad {

class SpawnableSurface : public eng::Component {
    ENG_COMPONENT(SpawnableSurface)

public:
    struct SpawnPoint {
        bool isUsed = false;
        eng::Vector3 point{0.0f};
    };
    // A chosen point and where it lies in the world; empty when none was free.
    struct Choice {
        std::shared_ptr<SpawnPoint> spawnPoint;
        eng::Vector3 position{0.0f};
        explicit operator bool() const { return spawnPoint != nullptr; }
    };

    eng::Handle<eng::GameObject> spawnPointsPaths_container;
    std::vector<std::shared_ptr<SpawnPoint>> spawnPointsPaths;
    std::vector<std::shared_ptr<SpawnPoint>> spawnPoints;
    eng::Handle<eng::MeshDrawer> meshSurface;
    // The surface mesh's vertices as the scene holds them, when there is no mesh to draw.
    std::vector<eng::Vector3> surfaceVertices;
    static eng::Handle<SpawnableSurface> instance;
    ENG_FIELDS(SpawnableSurface, spawnPointsPaths_container, meshSurface, surfaceVertices)

    void Awake() override;
    void OnDestroy() override;

    Choice GetRandomPoint() const;
    Choice GetRandomPointPath() const;
    // A free point of the scene's surface (a path point when asked), marked used; empty without a
    // surface or a free point.
    static Choice TakeRandomPoint(bool onPath = false);
    // The ground below p moved by up to r in x and z (dx drawn first, then dz); zeros when none.
    static GroundHit GetPointToGround(const eng::Vector3& p, float random_range);

    eng::Vector3 WorldPosition(const SpawnPoint& p) const;
    bool HasPathPoints() const { return !spawnPointsPaths.empty(); }
};

}  // namespace offroad
