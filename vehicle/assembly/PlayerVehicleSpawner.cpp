#include "vehicle/assembly/PlayerVehicleSpawner.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<PlayerVehicleSpawner>& Spawners() {
    static eng::PublishedSeam<PlayerVehicleSpawner> seam;
    return seam;
}
}  // namespace

PlayerVehicleSpawner* PlayerVehicleSpawner::Current() { return Spawners().Current(); }
void PlayerVehicleSpawner::Publish(eng::Component* owner, PlayerVehicleSpawner* spawner) {
    Spawners().Publish(owner, spawner);
}
void PlayerVehicleSpawner::Withdraw(eng::Component* owner) { Spawners().Withdraw(owner); }

}  // namespace offroad
