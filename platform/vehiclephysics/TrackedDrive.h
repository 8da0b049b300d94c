#pragma once
// A tracked machine's running gear: two belts of road wheels (TrackBelt), one drive per side
// through whatever the gearbox drives, and skid steering. Steering asks the two belts for a
// difference of speed, left faster when turning right, passed between them through a steering
// coupling of at most steerForceN; with no steering the coupling holds the belts at one speed, so
// the machine runs straight. With turnInPlace (belts or not) the body is held to turn at
// turnRateDegPerS times the steering input about its own up axis while steering, at any speed and
// also in the air.
//
// The vehicle's solver uses the step part below: the belts' wheels share one spin, drives and
// brakes on one reach the whole belt.
#include "platform/core/Fields.h"
#include "platform/vehiclephysics/TrackBelt.h"

#include <optional>
#include <vector>

namespace eng {

struct TrackedDriveSettings {
    bool enabled = false;  // the belts and their steering
    TrackBeltSettings left;
    TrackBeltSettings right;
    float turnRateDegPerS = 65.0f;  // body yaw at full steering, degrees per second
    bool turnInPlace = false;       // hold the body to that yaw while steering
    float steerForceN = 60000.0f;   // N, most force the steering coupling passes between the belts
    ENG_FIELDS(TrackedDriveSettings, enabled, left, right, turnRateDegPerS, turnInPlace, steerForceN)
};

class TrackedDrive {
public:
    TrackedDrive() = default;
    // Settings and the belts' running state; a step's working memory stays behind.
    TrackedDrive(const TrackedDrive& other) : settings(other.settings), left(other.left), right(other.right) {}
    TrackedDrive& operator=(const TrackedDrive& other) {
        settings = other.settings;
        left = other.left;
        right = other.right;
        return *this;
    }

    TrackedDriveSettings settings;
    TrackBelt left;   // running state of each belt; its settings follow settings.left and right
    TrackBelt right;
    ENG_FIELDS(TrackedDrive, settings)

    // --- one step ---
    // Which wheel runs on which belt, from the wheels' rim radii (m), own spin inertias (kg m²)
    // and sideways mount positions (m). Repeated wheels, bad indices and belts of fewer than two
    // wheels are left out.
    void Prepare(const std::vector<float>& radius, const std::vector<float>& inertia, const std::vector<float>& mountX);
    bool Active() const { return active; }
    int BeltOf(size_t wheel) const { return wheel < beltOf.size() ? beltOf[wheel] : -1; }
    // kg at the rim: what a push on the running surface moves (sum of inertia / radius²).
    float BeltMassKg(int belt) const { return belt == 0 || belt == 1 ? beltMass[belt] : 0.0f; }
    float GaugeM() const { return gauge; }  // m between the belts' centre lines

    // Every belt wheel to the one rim speed that keeps the belt's momentum.
    void ShareSpin(std::vector<float>& omega) const;
    // A push of surfaceImpulse N s along a belt's running surface.
    void PushBelt(std::vector<float>& omega, int belt, float surfaceImpulse) const;
    float SurfaceSpeed(const std::vector<float>& omega, int belt) const;
    // Spin response to one impulse spread over the wheels by weights j (angular impulse per unit):
    // what the impulse changes j . omega by. invInertia holds the other wheels' own.
    float Response(const std::vector<float>& j, const std::vector<float>& invInertia) const;
    // One pass of the steering coupling towards a speed difference (left minus right, m/s),
    // the coupling's impulse kept in acc within ±limit N s. Returns the change of impulse.
    float SteerPass(std::vector<float>& omega, float differenceMps, float limit, float& acc) const;
    // The yaw rate (rad/s about the body's up, positive turning right) the body is held to, or
    // none while not turning in place.
    std::optional<float> HeldYawRate(float steeringInput) const;
    // The belts' speeds and travel after the step.
    void Finish(const std::vector<float>& omega, float dt);

private:
    bool active = false;
    std::vector<int> beltOf;
    std::vector<float> rimRadius;  // m, per wheel
    std::vector<float> ownInertia;  // kg m², per wheel
    float beltMass[2] = {0.0f, 0.0f};
    float gauge = 0.0f;
};

}  // namespace eng
