/*
 * Holds the follow camera's slot in a function-local static, so the seam exists from the first
 * call, whichever of Publish, Withdraw or Current that is.
 */
#include "vehicle/body/VehicleCamera.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<VehicleCamera>& Cameras() {
    static eng::PublishedSeam<VehicleCamera> seam;
    return seam;
}
}  // namespace

VehicleCamera* VehicleCamera::Current() { return Cameras().Current(); }
void VehicleCamera::Publish(eng::Component* owner, VehicleCamera* camera) { Cameras().Publish(owner, camera); }
void VehicleCamera::Withdraw(eng::Component* owner) { Cameras().Withdraw(owner); }

}  // namespace offroad
