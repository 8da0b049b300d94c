/*
 * Hands out the places where finds may appear: the vertices of a surface mesh and the children of
 * a path container. Awake gathers both into shared points, and the getters pick a random free one.
 * GetRandomPoint and GetRandomPointPath leave the point unmarked, so their caller must set isUsed,
 * while TakeRandomPoint marks it at once. Whoever takes a point has to clear the flag for it to be
 * drawn again.
 */
#include "world/finds/SpawnableSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Mesh.h"

namespace offroad {

eng::Handle<SpawnableSurface> SpawnableSurface::instance;

namespace {
// Gives each free point the same chance, or null when all are used. The pointer is shared with the
// surface's own list, so setting isUsed on the result takes the point there too.
std::shared_ptr<SpawnableSurface::SpawnPoint> PickFree(const std::vector<std::shared_ptr<SpawnableSurface::SpawnPoint>>& all) {
    std::vector<std::shared_ptr<SpawnableSurface::SpawnPoint>> free;
    for (const auto& p : all)
        if (!p->isUsed) free.push_back(p);
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(free.size())))];
}
}  // namespace

void SpawnableSurface::Awake() {
    instance = this;
    spawnPoints.clear();
    spawnPointsPaths.clear();
    const std::vector<eng::Vector3>* vertices = &surfaceVertices;
    // A mesh on the drawer takes precedence over the stored vertex list.
    if (eng::MeshDrawer* drawer = meshSurface.Get(); drawer && drawer->mesh) vertices = &drawer->mesh->vertices;
    for (const eng::Vector3& v : *vertices) spawnPoints.push_back(std::make_shared<SpawnPoint>(SpawnPoint{false, v}));
    if (eng::GameObject* container = spawnPointsPaths_container.Get()) {
        eng::Transform* t = container->transform();
        for (size_t i = 0; i < t->childCount(); ++i)
            spawnPointsPaths.push_back(std::make_shared<SpawnPoint>(SpawnPoint{false, t->GetChild(i)->position()}));
        // The child positions have been copied by now, so the container is no longer needed.
        eng::Destroy(container);
        spawnPointsPaths_container = nullptr;
    }
}

void SpawnableSurface::OnDestroy() {
    // A surface that woke later may have replaced this one and must stay registered.
    if (instance.Get() == this) instance = nullptr;
}

eng::Vector3 SpawnableSurface::WorldPosition(const SpawnPoint& p) const {
    const eng::Transform* t = transform();
    // Surface points are in local space: scale, then rotation, then position. With scale 2, no
    // rotation and the surface at (10, 0, 0), point (1, 0, 3) becomes (12, 0, 6).
    return t->position() + t->rotation() * (t->lossyScale() * p.point);
}

SpawnableSurface::Choice SpawnableSurface::GetRandomPoint() const {
    Choice c;
    c.spawnPoint = PickFree(spawnPoints);
    if (c.spawnPoint) c.position = WorldPosition(*c.spawnPoint);
    return c;
}

SpawnableSurface::Choice SpawnableSurface::GetRandomPointPath() const {
    Choice c;
    c.spawnPoint = PickFree(spawnPointsPaths);
    // Path points were stored as world positions, so they must not go through WorldPosition.
    if (c.spawnPoint) c.position = c.spawnPoint->point;
    return c;
}

SpawnableSurface::Choice SpawnableSurface::TakeRandomPoint(bool onPath) {
    const SpawnableSurface* surface = instance.Get();
    if (!surface) return {};
    Choice c = onPath ? surface->GetRandomPointPath() : surface->GetRandomPoint();
    if (c) c.spawnPoint->isUsed = true;
    return c;
}

GroundHit SpawnableSurface::GetPointToGround(const eng::Vector3& p, float r) {
    // The offset is drawn per axis, so the area is a square: with r = 32 a corner lies about 45 m
    // away. The caller has to check found before using the hit.
    const float dx = eng::Random::Range(-r, r);
    const float dz = eng::Random::Range(-r, r);
    return GroundBelow(eng::Vector3(p.x + dx, p.y, p.z + dz));
}

}  // namespace offroad
