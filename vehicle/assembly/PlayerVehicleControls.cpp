#include "vehicle/assembly/PlayerVehicleControls.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<PlayerVehicleControls>& Controls() {
    static eng::PublishedSeam<PlayerVehicleControls> seam;
    return seam;
}
}  // namespace

PlayerVehicleControls* PlayerVehicleControls::Current() { return Controls().Current(); }
void PlayerVehicleControls::Publish(eng::Component* owner, PlayerVehicleControls* controls) {
    Controls().Publish(owner, controls);
}
void PlayerVehicleControls::Withdraw(eng::Component* owner) { Controls().Withdraw(owner); }

}  // namespace offroad
