/*
 * Keeps free roam stocked with cash and blueprint tokens, one set on surface points and one on
 * path points. Start expands the weighted entries into a flat list and fills both sets;
 * FixedUpdate then tops up a short set once the timer has run out. SpawnPickUp draws an entry and
 * a free point, and holds the point until the token's OnPickUp event gives it back. The flat list
 * points into pickUps_cash and pickUps_blueprint, so those vectors must not change after Start.
 */
#include "world/finds/PickUpsManager.h"

#include <algorithm>

#include "frame/catalogue/VehicleList.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "world/finds/SpawnableSurface.h"

namespace offroad {

void PickUpsManager::Start() {
    const GameManager* gm = GameManager::instance.Get();
    // With no GameManager at all, tokens are spawned as in free roam.
    if (gm && gm->gameMode != GameManager::GameMode::free_roam) {
        SetEnabled(false);
        return;
    }
    running = true;
    pickUps_percentage.clear();
    // An entry is repeated as often as its weight: weights 50 and 150 give 200 slots, a quarter of
    // them for the first. A weight of zero or less leaves the entry out.
    for (const Cash& c : pickUps_cash)
        for (int i = 0; i < c.chance_weight; ++i) pickUps_percentage.push_back({&c, nullptr});
    for (const Blueprint& b : pickUps_blueprint)
        for (int i = 0; i < b.chance_weight; ++i) pickUps_percentage.push_back({nullptr, &b});
    for (int i = 0; i < maxPickups; ++i) SpawnPickUp(false, 0.0f);
    const SpawnableSurface* surface = SpawnableSurface::instance.Get();
    if (surface && surface->HasPathPoints())
        for (int i = 0; i < maxPickupsPaths; ++i) SpawnPickUp(true, pathRange);
}

void PickUpsManager::FixedUpdate() {
    if (!running) return;
    // The timer begins at zero, so once Start has filled both sets, the first token collected is
    // replaced at the next fixed step. Only then does spawnTime have to pass before another.
    timer -= eng::Time::fixedStepSeconds;
    if (timer > 0.0f) return;
    auto live = [](std::vector<eng::Handle<PickUpItem>>& list) {
        std::erase_if(list, [](const eng::Handle<PickUpItem>& p) { return !p.Get(); });
        return static_cast<int>(list.size());
    };
    // The timer starts again only when a token was put back; with no free point it stays run out.
    if (live(spawnedPickUps) < maxPickups && SpawnPickUp(false, 0.0f)) timer = spawnTime;
    const SpawnableSurface* surface = SpawnableSurface::instance.Get();
    if (live(spawnedPickUpsPaths) < maxPickupsPaths && surface && surface->HasPathPoints() &&
        SpawnPickUp(true, pathRange))
        timer = spawnTime;
}

PickUpItem* PickUpsManager::SpawnPickUp(bool spawnOnPath, float random_range) {
    SpawnableSurface* surface = SpawnableSurface::instance.Get();
    if (!surface || pickUps_percentage.empty()) return nullptr;
    Entry entry = pickUps_percentage[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(pickUps_percentage.size())))];
    const SpawnableSurface::Choice at = spawnOnPath ? surface->GetRandomPointPath() : surface->GetRandomPoint();
    if (!at) return nullptr;
    const GroundHit ground = SpawnableSurface::GetPointToGround(at.position, random_range);
    std::shared_ptr<VehicleItem> vehicle;
    if (entry.blueprint) {
        const VehicleList* list = VehicleList::instance.Get();
        vehicle = list ? list->GetRandomBlueprintVehicle() : nullptr;
        // Blueprints of no vehicle would pay nothing: a cash token stands there instead, if any.
        if (!vehicle) {
            std::vector<Entry> cash;
            for (const Entry& e : pickUps_percentage)
                if (e.cash) cash.push_back(e);
            if (cash.empty()) return nullptr;
            entry = cash.front();
        }
    }
    eng::GameObject* original = entry.base().prefab.Get();
    if (!original) {
        eng::Log::Warning("PickUpsManager: the entry '" + entry.base().id + "' has no template");
        return nullptr;
    }
    // The point is taken only here, so the returns above leave it free for the next attempt.
    at.spawnPoint->isUsed = true;
    // Without a ground hit the token hangs over the point itself and the random offset is dropped.
    const eng::Vector3 where = (ground.found ? ground.point : at.position) + eng::Vector3(0.0f, dropHeight, 0.0f);
    eng::GameObject* object = eng::Instantiate(original, where, eng::Quaternion(1, 0, 0, 0), transform());
    PickUpItem* item = object ? object->FindComponent<PickUpItem>() : nullptr;
    if (!item) {
        eng::Log::Error("PickUpsManager: the template of '" + entry.base().id + "' has no PickUpItem");
        if (object) eng::Destroy(object);
        at.spawnPoint->isUsed = false;
        return nullptr;
    }
    std::vector<eng::Handle<PickUpItem>>& list = spawnOnPath ? spawnedPickUpsPaths : spawnedPickUps;
    list.push_back(item);
    std::shared_ptr<SpawnableSurface::SpawnPoint> point = at.spawnPoint;
    eng::Handle<PickUpsManager> self(this);
    eng::Handle<PickUpItem> handle(item);
    // The listener shares ownership of the point, so it can free it even after the surface is
    // gone. The manager is reached through a handle because it may be gone as well.
    item->OnPickUp.Subscribe([self, point, handle, spawnOnPath] {
        point->isUsed = false;
        if (PickUpsManager* m = self.Get()) {
            auto& l = spawnOnPath ? m->spawnedPickUpsPaths : m->spawnedPickUps;
            std::erase_if(l, [&](const eng::Handle<PickUpItem>& p) { return p.Get() == handle.Get(); });
        }
    });
    // Amounts go in before the activation below, so a template kept inactive has them when its
    // token wakes.
    if (entry.cash) {
        if (auto* cash = dynamic_cast<PickUpCash*>(item)) cash->Setup(entry.cash->cash_amount);
    } else if (auto* bp = dynamic_cast<PickUpBlueprint*>(item)) {
        bp->Setup(entry.blueprint->blueprints_amount, vehicle);
    }
    object->name = "PickUpItem - " + entry.base().id;
    object->SetActivation(true);
    return item;
}

}  // namespace offroad
