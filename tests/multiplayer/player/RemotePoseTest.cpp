// A remote copy following its player's replicated pose, stepped on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {
namespace {

struct PoseCase {
    const char* what;
    float speed;        // m/s along x
    double tickPeriod;  // how often the replicated pose changes
};

// At a steady speed the copy is where its owner is, not a smoothing lag behind: a copy a
// constant half metre behind a truck at 36 km/h is plainly in the wrong place beside it.
TEST(RemotePose, AtASteadySpeedTheCopyKeepsUpWithItsOwnerBetweenPoses) {
    for (const PoseCase& c : {PoseCase{"36 km/h, 20 poses a second", 10.0f, 0.05},
                              PoseCase{"72 km/h, 10 poses a second", 20.0f, 0.1},
                              PoseCase{"standing", 0.0f, 0.05}}) {
        SCOPED_TRACE(c.what);
        eng::HeadlessRuntime runtime(eng::Time::fixedStepSeconds);
        eng::GameObject* copy = eng::GameObject::Create("copy");
        VehicleMain* vm = copy->AttachComponent<VehicleMain>();
        eng::GameObject* owner = eng::GameObject::Create("player");
        NetworkPlayerObject* player = owner->AttachComponent<NetworkPlayerObject>();
        double nextPose = 0;
        double worst = 0;
        const double start = eng::Time::realSecondsSinceStart;
        while (eng::Time::realSecondsSinceStart - start < 3.0) {
            runtime.Step();
            const double t = eng::Time::realSecondsSinceStart - start;
            if (t >= nextPose) {
                owner->transform()->SetPositionAndRotation(eng::Vector3(c.speed * static_cast<float>(t), 0, 0),
                                                           eng::Quat::Identity());
                nextPose += c.tickPeriod;
            }
            ApplyRemotePose(*vm, *player);
            if (t > 1.0) worst = std::max(worst, std::abs(copy->transform()->position().x - c.speed * t));
        }
        EXPECT_LT(worst, 0.15);
    }
}

}  // namespace
}  // namespace offroad
