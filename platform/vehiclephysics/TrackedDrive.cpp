/*
 * Treats the road wheels of each side as one belt with a single speed at the rim and a mass
 * equivalent to the wheels' inertias. Prepare has to run first, and again when the wheels or
 * settings change, because it fills the tables the other methods index by wheel. ShareSpin brings
 * the wheels of a belt to one speed, PushBelt and SteerPass then keep them there, and Finish
 * records the result in the two belts. Belt 0 is the left one and belt 1 the right.
 */
#include "platform/vehiclephysics/TrackedDrive.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng {

void TrackedDrive::Prepare(const std::vector<float>& radius, const std::vector<float>& inertia,
                           const std::vector<float>& mountX) {
    const size_t n = radius.size();
    left.settings = settings.left;
    right.settings = settings.right;
    beltOf.assign(n, -1);
    rimRadius = radius;
    ownInertia = inertia;
    active = false;
    beltMass[0] = beltMass[1] = 0.0f;
    gauge = 0.0f;
    if (!settings.enabled) return;
    float sideX[2] = {0.0f, 0.0f};
    for (int b = 0; b < 2; ++b) {
        const std::vector<int>& wheels = (b == 0 ? settings.left : settings.right).wheels;
        int count = 0;
        beltMass[b] = 0.0f;
        for (int w : wheels) {
            // Skips indices out of range and wheels already taken, so a duplicate counts once and
            // a wheel listed on both sides stays with a valid left belt.
            if (w < 0 || static_cast<size_t>(w) >= n || beltOf[static_cast<size_t>(w)] >= 0) continue;
            const size_t i = static_cast<size_t>(w);
            if (!(radius[i] > 0.0f) || !(inertia[i] > 0.0f) || !std::isfinite(mountX[i])) continue;
            ++count;
            beltOf[i] = b;
        }
        // A lone wheel is released and turns freely again. The belt's mass stays 0, which the
        // other methods read as no belt.
        if (count < 2) {
            for (int& o : beltOf)
                if (o == b) o = -1;
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            if (beltOf[i] == b) {
                // Inertia over radius squared is the wheel's mass as felt at the rim: 2 kg m² at
                // 0.5 m counts as 8 kg.
                beltMass[b] += inertia[i] / (radius[i] * radius[i]);
                sideX[b] += mountX[i] / static_cast<float>(count);
            }
    }
    const bool hasLeft = std::count(beltOf.begin(), beltOf.end(), 0) > 0;
    const bool hasRight = std::count(beltOf.begin(), beltOf.end(), 1) > 0;
    active = hasLeft || hasRight;
    gauge = hasLeft && hasRight ? std::fabs(sideX[1] - sideX[0]) : 0.0f;
}

void TrackedDrive::ShareSpin(std::vector<float>& omega) const {
    if (!active) return;
    for (int b = 0; b < 2; ++b) {
        if (!(beltMass[b] > 0.0f)) continue;
        float momentum = 0.0f;  // N s at the rim
        // Sharing keeps the total rim momentum. Two such wheels at 10 and 0 rad/s give 40 N s over
        // 16 kg, so 2.5 m/s, and both end at 5 rad/s.
        for (size_t i = 0; i < beltOf.size(); ++i)
            if (beltOf[i] == b && std::isfinite(omega[i])) momentum += ownInertia[i] * omega[i] / rimRadius[i];
        const float v = momentum / beltMass[b];
        for (size_t i = 0; i < beltOf.size(); ++i)
            if (beltOf[i] == b) omega[i] = v / rimRadius[i];
    }
}

void TrackedDrive::PushBelt(std::vector<float>& omega, int belt, float surfaceImpulse) const {
    if ((belt != 0 && belt != 1) || !(beltMass[belt] > 0.0f)) return;
    const float dv = surfaceImpulse / beltMass[belt];
    for (size_t i = 0; i < beltOf.size(); ++i)
        if (beltOf[i] == belt) omega[i] += dv / rimRadius[i];
}

float TrackedDrive::SurfaceSpeed(const std::vector<float>& omega, int belt) const {
    // The first wheel stands for the whole belt, which holds only once ShareSpin has evened out
    // the speeds.
    for (size_t i = 0; i < beltOf.size(); ++i)
        if (beltOf[i] == belt) return omega[i] * rimRadius[i];
    return 0.0f;
}

// Gives the speed change per unit of impulse for a constraint that acts on the wheels through j.
// Parts on one belt are summed before squaring, because its wheels can only move together.
float TrackedDrive::Response(const std::vector<float>& j, const std::vector<float>& invInertia) const {
    float k = 0.0f, along[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < j.size(); ++i) {
        const int b = BeltOf(i);
        if (b < 0) k += j[i] * j[i] * invInertia[i];
        else along[b] += j[i] / rimRadius[i];
    }
    for (int b = 0; b < 2; ++b)
        if (beltMass[b] > 0.0f) k += along[b] * along[b] / beltMass[b];
    return k;
}

float TrackedDrive::SteerPass(std::vector<float>& omega, float differenceMps, float limit, float& acc) const {
    if (!(beltMass[0] > 0.0f) || !(beltMass[1] > 0.0f) || !(limit > 0.0f)) return 0.0f;
    const float c = SurfaceSpeed(omega, 0) - SurfaceSpeed(omega, 1) - differenceMps;
    const float k = 1.0f / beltMass[0] + 1.0f / beltMass[1];
    // The limit applies to the impulse summed over all passes, so acc must carry over between them
    // and a later pass can take back part of an earlier one. With two 16 kg belts and the left 1
    // m/s too fast, the step is -8 N s, which slows the left by 0.5 m/s and speeds up the right by
    // as much.
    const float next = Scalar::Clamp(acc - c / k, -limit, limit);
    const float d = next - acc;
    if (!std::isfinite(d)) return 0.0f;
    acc = next;
    PushBelt(omega, 0, d);
    PushBelt(omega, 1, -d);
    return std::fabs(d);
}

std::optional<float> TrackedDrive::HeldYawRate(float steeringInput) const {
    if (!settings.turnInPlace) return std::nullopt;
    const float steer = std::isfinite(steeringInput) ? Scalar::Clamp(steeringInput, -1.0f, 1.0f) : 0.0f;
    const float rate = std::isfinite(settings.turnRateDegPerS) ? settings.turnRateDegPerS : 0.0f;
    // No value means no yaw rate is held at all, which differs from holding a rate of zero.
    if (steer == 0.0f || rate == 0.0f) return std::nullopt;
    return glm::radians(rate * steer);
}

void TrackedDrive::Finish(const std::vector<float>& omega, float dt) {
    // Without a belt the speed passed is 0, so the travel stands still.
    left.Advance(active ? SurfaceSpeed(omega, 0) : 0.0f, dt);
    right.Advance(active ? SurfaceSpeed(omega, 1) : 0.0f, dt);
}

}  // namespace eng
