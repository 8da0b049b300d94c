#pragma once
// A plain driver of the trails, in process on the virtual clock: the run chosen in "Home" as a
// player chooses it (Play, Trails, the map, the trail), then the starter vehicle steered at the
// active checkpoint under a speed cap until the finish, a stop of 15 s or a roll. The driving test
// and the lap benchmark share it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "world/modes/GameModeTrail.h"
#include "world/modes/GameSetup.h"

namespace offroad::testing {

struct TrailCourseChoice {
    const char* map;
    const char* trail;
    float capKmh;  // the driver's top speed
};

struct TrailLap {
    std::shared_ptr<GameMode::Trail> trail;  // as the trail list chose it
    bool finished = false;
    float driven = 0.0f;  // s on the trail's clock
    std::string trouble;  // why the lap did not finish: empty when it did
};

inline bool TapButton(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    auto* button = go ? go->FindComponent<eng::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
}

inline std::string WhereAt(const eng::Vector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Steers on the heading error to the target and holds the speed under the cap, slowing for sharp
// turns so that the vehicle does not run wide of a checkpoint.
inline void SteerAt(CustomVehicleInputProvider& input, const eng::Transform& body, float speedMps,
                    const eng::Vector3& target, float capKmh) {
    const eng::Vector3 local = body.WorldToLocalDirection(target - body.position());
    const float error = std::atan2(local.x, local.z);
    input.steering = std::clamp(error * 2.5f, -1.0f, 1.0f);
    float cap = capKmh / 3.6f;
    if (std::fabs(error) > 0.5f) cap = std::min(cap, 12.0f / 3.6f);
    input.throttle = speedMps < cap ? std::clamp((cap - speedMps) / 2.0f, 0.3f, 1.0f) : 0.0f;
    input.brakes = speedMps > cap + 1.5f ? 0.6f : 0.0f;
}

// What the vehicle and its wheels were doing: a spinning wheel tells itself from a blocked one.
inline std::string VehicleState(const VehicleMain& vehicle, const eng::VehicleController& controller) {
    std::ostringstream d;
    d << "nose up " << vehicle.transform()->forward().y << ", gear " << controller.transmission.Gear() << ", "
      << controller.engine.Rpm() << " rpm, " << controller.Speed() << " m/s";
    for (auto* w : vehicle.gameObject->FindComponentsBelow<eng::WheelController>())
        d << "\n  wheel at " << WhereAt(w->transform()->position()) << ": ground normal " << WhereAt(w->hitNormal)
          << ", load " << w->load << " N, slip " << w->forwardSlip << ", " << w->Rpm() << " rpm";
    return d.str();
}

// From "Home" ready to play: chooses the trail and drives it for at most 3 times its third
// placement's time. The data folder, the types and the scenes are the caller's.
inline TrailLap DriveTrail(eng::HeadlessRuntime& rt, const TrailCourseChoice& course) {
    TrailLap lap;
    auto fail = [&](const std::string& why) {
        lap.trouble = why;
        return lap;
    };
    if (!eng::SceneManager::LoadScene("Home")) return fail("\"Home\" does not load");
    if (!rt.RunUntil([] {
            auto* garage = GarageManager::instance.Get();
            return garage && garage->ReadyToPlay();
        }, 20.0))
        return fail("the garage was never ready");
    rt.RunFor(0.5);
    for (const std::string& path : {std::string("Canvas/Garage/Content/Play"), std::string("Canvas/GameMode/Content/Panel/Trails"),
                                    std::string("Canvas/MapList/Content/Panel/Maps/") + course.map,
                                    std::string("Canvas/TrailList/Content/Panel/List/") + course.trail}) {
        if (!TapButton(path)) return fail("no button " + path);
        rt.RunFor(0.3);
    }
    lap.trail = GameModeTrail::trail;
    if (!lap.trail || lap.trail->id != course.trail) return fail("the trail list did not choose the trail");
    if (!rt.RunUntil([] {
            auto* mode = GameModeTrail::instance.Get();
            return mode && mode->started;
        }, 30.0))
        return fail("the countdown never ended");
    GameModeTrail* mode = GameModeTrail::instance.Get();
    VehicleMain* vehicle = GameSetup::instance ? GameSetup::instance->playerVehicle.Get() : nullptr;
    auto* input = eng::FindFirstOfType<CustomVehicleInputProvider>();
    auto* controller = vehicle ? vehicle->vehicleController.Get() : nullptr;
    if (!vehicle || !input || !controller) return fail("no vehicle to drive");
    const eng::Transform& body = *vehicle->transform();

    const double limit = 3.0 * lap.trail->placement_3.time;
    double lastMoveAt = rt.Now();
    eng::Vector3 lastMovePos = body.position();
    rt.RunUntil([&] {
        if (mode->Finished()) return true;
        Checkpoint* next = mode->ActiveCheckpoint();
        if (!next) return true;
        const eng::Vector3 at = body.position();
        auto place = [&] {
            return "checkpoint " + std::to_string(mode->currentCheckpoint) + " at " + WhereAt(next->transform()->position()) +
                   ", vehicle at " + WhereAt(at) + ", " + VehicleState(*vehicle, *controller);
        };
        if (body.up().y < 0.3f) {
            lap.trouble = "rolled over before " + place();
            return true;
        }
        if (glm::length(at - lastMovePos) > 3.0f) {
            lastMovePos = at;
            lastMoveAt = rt.Now();
        } else if (rt.Now() - lastMoveAt > 15.0) {
            lap.trouble = "stuck before " + place();
            return true;
        }
        SteerAt(*input, body, controller->Speed(), next->transform()->position(), course.capKmh);
        return false;
    }, limit);
    input->throttle = 0.0f;
    lap.finished = mode->Finished();
    lap.driven = mode->elapsedTime;
    if (!lap.finished && lap.trouble.empty())
        lap.trouble = "not finished in " + std::to_string(limit) + " s, at checkpoint " +
                      std::to_string(mode->currentCheckpoint) + " of " + std::to_string(mode->checkpoints.size());
    return lap;
}

}  // namespace offroad::testing
