// A remote copy following its player's replicated pose, stepped on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <random>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {
namespace {

// A remote copy and the player object it follows, on a runtime stepped a fixed step a frame.
struct CopyOfAPlayer {
    eng::HeadlessRuntime runtime{eng::Time::fixedStepSeconds};
    eng::GameObject* copy = eng::GameObject::Create("copy");
    VehicleMain* vm = copy->AttachComponent<VehicleMain>();
    eng::GameObject* owner = eng::GameObject::Create("player");
    NetworkPlayerObject* player = owner->AttachComponent<NetworkPlayerObject>();
};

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
        CopyOfAPlayer w;
        double nextPose = 0;
        double worst = 0;
        const double start = eng::Time::realSecondsSinceStart;
        while (eng::Time::realSecondsSinceStart - start < 3.0) {
            w.runtime.Step();
            const double t = eng::Time::realSecondsSinceStart - start;
            if (t >= nextPose) {
                w.owner->transform()->SetPositionAndRotation(eng::Vector3(c.speed * static_cast<float>(t), 0, 0),
                                                           eng::Quat::Identity());
                nextPose += c.tickPeriod;
            }
            ApplyRemotePose(*w.vm, *w.player);
            if (t > 1.0) worst = std::max(worst, std::abs(w.copy->transform()->position().x - c.speed * t));
        }
        EXPECT_LT(worst, 0.15);
    }
}

// A truck that stops is shown where it stands, not where its motion before would have taken it.
TEST(RemotePose, ATruckThatStopsIsShownWhereItStands) {
    struct StopCase {
        const char* what;
        double braking;  // seconds from 36 km/h to standing; 0: at once (a tree)
    };
    for (const StopCase& c : {StopCase{"braking over a second", 1.0}, StopCase{"braking over a quarter second", 0.25},
                              StopCase{"stopped at once", 0.0}}) {
        SCOPED_TRACE(c.what);
        CopyOfAPlayer w;
        constexpr double kSpeed = 10.0, kStopAt = 2.0;
        // Where the truck is at t: steady, then slowing evenly to a stand.
        auto truck = [&](double t) {
            const double brake = std::clamp(t - kStopAt, 0.0, c.braking);
            const double x = kSpeed * std::min(t, kStopAt) +
                             (c.braking > 0 ? kSpeed * brake - 0.5 * kSpeed / c.braking * brake * brake : 0.0);
            return eng::Vector3(static_cast<float>(x), 0, 0);
        };
        double nextPose = 0;
        const double start = eng::Time::realSecondsSinceStart;
        while (eng::Time::realSecondsSinceStart - start < kStopAt + c.braking + 1.0) {
            w.runtime.Step();
            const double t = eng::Time::realSecondsSinceStart - start;
            if (t >= nextPose) {
                w.owner->transform()->SetPositionAndRotation(truck(t), eng::Quat::Identity());
                nextPose += 0.05;
            }
            ApplyRemotePose(*w.vm, *w.player);
        }
        EXPECT_NEAR(w.copy->transform()->position().x, truck(kStopAt + c.braking).x, 0.02);
    }
}

// A pose's way from its owner to this peer: sent at the owner's tick, which falls on one of the
// owner's own uneven frames, held by the network for a delay and a jitter, and sometimes lost; a
// pose older than one already taken is not applied (as the session does with its snapshots).
struct LinkCase {
    const char* what;
    double delay;
    double jitter;     // up to this much more, drawn for each pose
    double loss;       // the share of poses lost
    double ownerFrame;  // the owner's frames are from half to one and a half times this long
};

// On a truck going round a bend at 36 km/h, behind a link with delay, jitter and loss, the copy
// moves as the truck does: no frame moves it much more than the truck moved in that time, it
// never goes back along its way, and it stays near where the truck was a delay ago.
TEST(RemotePose, BehindADelayingLossyLinkTheCopyMovesAsSmoothlyAsItsOwner) {
    for (const LinkCase& c : {LinkCase{"100 ms, 20 ms jitter, 2 % lost, owner at 40 fps", 0.1, 0.02, 0.02, 0.025},
                              LinkCase{"no delay, owner at 30 fps", 0.0, 0.0, 0.0, 0.033},
                              LinkCase{"200 ms, 40 ms jitter, 5 % lost, owner at 60 fps", 0.2, 0.04, 0.05, 0.0167}}) {
        SCOPED_TRACE(c.what);
        CopyOfAPlayer w;
        constexpr float kSpeed = 10.0f, kRadius = 40.0f;
        auto truck = [&](double t) {
            const float a = kSpeed * static_cast<float>(t) / kRadius;
            return eng::Vector3(kRadius * std::sin(a), 0, kRadius * (1 - std::cos(a)));
        };
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        struct Pose {
            double arrives;
            int tick;
            eng::Vector3 position;
        };
        std::deque<Pose> onTheWay;
        double ownerClock = 0, nextTick = 0;
        int tick = 0, applied = -1;
        const double start = eng::Time::realSecondsSinceStart;
        eng::Vector3 before = w.copy->transform()->position();
        double worstStep = 0, worstBack = 0, worstGap = 0;
        while (eng::Time::realSecondsSinceStart - start < 8.0) {
            w.runtime.Step();
            const double t = eng::Time::realSecondsSinceStart - start;
            // The owner's frames up to now, each sending a pose when a tick has come.
            while (ownerClock < t) {
                ownerClock += c.ownerFrame * (0.5 + unit(random));
                if (ownerClock < nextTick) continue;
                nextTick += 0.05;
                ++tick;
                if (unit(random) < c.loss) continue;
                onTheWay.push_back({ownerClock + c.delay + c.jitter * unit(random), tick, truck(ownerClock)});
            }
            for (auto it = onTheWay.begin(); it != onTheWay.end();) {
                if (it->arrives > t) {
                    ++it;
                    continue;
                }
                if (it->tick > applied) {
                    applied = it->tick;
                    w.owner->transform()->SetPositionAndRotation(it->position, eng::Quat::Identity());
                }
                it = onTheWay.erase(it);
            }
            ApplyRemotePose(*w.vm, *w.player);
            const eng::Vector3 at = w.copy->transform()->position();
            if (t > 2.0) {
                const eng::Vector3 step = at - before;
                const eng::Vector3 along = glm::normalize(truck(t) - truck(t - 0.01));
                worstStep = std::max(worstStep, static_cast<double>(glm::length(step)));
                worstBack = std::max(worstBack, static_cast<double>(-glm::dot(step, along)));
                worstGap = std::max(worstGap, static_cast<double>(glm::length(at - truck(t - c.delay))));
            }
            before = at;
        }
        const double ownStep = kSpeed * eng::Time::fixedStepSeconds;
        EXPECT_LT(worstStep, 1.6 * ownStep);
        EXPECT_LT(worstBack, 0.02);
        EXPECT_LT(worstGap, kSpeed * (c.jitter + 0.05) + 0.1);
    }
}

// Steps a copy after its owner for `seconds`, the owner's replicated pose set to pose(t) every
// `period`: the copy's largest distance from pose(t) from `from` seconds on.
double WorstGap(double seconds, double period, const std::function<eng::Vector3(double)>& pose, double from) {
    CopyOfAPlayer w;
    double nextPose = 0;
    double worst = 0;
    const double start = eng::Time::realSecondsSinceStart;
    while (eng::Time::realSecondsSinceStart - start < seconds) {
        w.runtime.Step();
        const double t = eng::Time::realSecondsSinceStart - start;
        if (t >= nextPose) {
            w.owner->transform()->SetPositionAndRotation(pose(t), eng::Quat::Identity());
            nextPose += period;
        }
        ApplyRemotePose(*w.vm, *w.player);
        if (t > from) worst = std::max(worst, static_cast<double>(glm::length(w.copy->transform()->position() - pose(t))));
    }
    return worst;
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
