#pragma once
// The scene's follow camera as the vehicles see it: every physics step a vehicle tells it whether
// it is on the ground and in reverse, and the camera takes that from the vehicle it follows. The
// camera lives with the driving world, a floor above, and publishes itself here while enabled.
#include "platform/core/Component.h"

namespace eng {
class Transform;
}

namespace offroad {

class VehicleCamera {
public:
    virtual void VehicleStep(const eng::Transform* vehicle, bool grounded, bool reversing) = 0;

    // The live follow camera of the scene, or none.
    static VehicleCamera* Current();
    static void Publish(eng::Component* owner, VehicleCamera* camera);
    static void Withdraw(eng::Component* owner);

protected:
    ~VehicleCamera() = default;
};

}  // namespace offroad
