// A remote copy following its player's replicated pose, stepped on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {
namespace {

// Steps a copy after its owner on the virtual clock for `seconds`, the owner's replicated pose
// set to pose(t) every `period`: the copy's largest distance from pose(t) from `from` seconds on.
double WorstGap(double seconds, double period, const std::function<eng::Vector3(double)>& pose, double from) {
    eng::HeadlessRuntime runtime(eng::Time::fixedStepSeconds);
    eng::GameObject* copy = eng::GameObject::Create("copy");
    VehicleMain* vm = copy->AttachComponent<VehicleMain>();
    eng::GameObject* owner = eng::GameObject::Create("player");
    NetworkPlayerObject* player = owner->AttachComponent<NetworkPlayerObject>();
    double nextPose = 0;
    double worst = 0;
    const double start = eng::Time::realSecondsSinceStart;
    while (eng::Time::realSecondsSinceStart - start < seconds) {
        runtime.Step();
        const double t = eng::Time::realSecondsSinceStart - start;
        if (t >= nextPose) {
            owner->transform()->SetPositionAndRotation(pose(t), eng::Quat::Identity());
            nextPose += period;
        }
        ApplyRemotePose(*vm, *player);
        if (t > from)
            worst = std::max(worst, static_cast<double>(glm::length(copy->transform()->position() - pose(t))));
    }
    return worst;
}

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
        const double worst = WorstGap(
            3.0, c.tickPeriod, [&](double t) { return eng::Vector3(c.speed * static_cast<float>(t), 0, 0); }, 1.0);
        EXPECT_LT(worst, 0.15);
    }
}

struct JumpCase {
    const char* what;
    eng::Vector3 from;  // where the owner's pose is first
    float speed;        // m/s along x while it moves there
    double moving;      // seconds of that
    eng::Vector3 to;    // where the pose then jumps to, and stands; zero: it stops where it is
    double settle;      // after the jump, the copy is back on the owner within this long
};

// A pose that stops changing means the owner stands, and a pose that jumps means it was put
// somewhere (its truck appearing on the map, a respawn): neither is motion to carry on. A copy
// carrying on the speed a jump implies lands hundreds of metres off, and stays there while its
// owner stands still.
TEST(RemotePose, AfterAJumpOrAStopTheCopyStandsWhereItsOwnerStands) {
    for (const JumpCase& c :
         {JumpCase{"the truck appears on the map after the wait at the object's place", eng::Vector3(0, 10000, 2000),
                   0.0f, 2.0, eng::Vector3(120, 20, -40), 0.0},
          JumpCase{"a respawn mid-drive", eng::Vector3(0, 20, 0), 10.0f, 2.0, eng::Vector3(-300, 20, 0), 0.0},
          JumpCase{"a truck rolling at 10 km/h stops dead", eng::Vector3(0, 20, 0), 2.8f, 2.0, eng::Vector3(0.0f),
                   1.5}}) {
        SCOPED_TRACE(c.what);
        const auto pose = [&](double t) {
            if (t < c.moving) return c.from + eng::Vector3(c.speed * static_cast<float>(t), 0, 0);
            return c.to == eng::Vector3(0.0f) ? c.from + eng::Vector3(c.speed * static_cast<float>(c.moving), 0, 0)
                                              : c.to;
        };
        const double worst = WorstGap(c.moving + 3.0, 0.05, pose, c.moving + c.settle);
        EXPECT_LT(worst, 0.05);
    }
}

}  // namespace
}  // namespace offroad
