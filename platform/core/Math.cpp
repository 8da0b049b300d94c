/*
 * Holds the colour, damping, vector and rotation functions that are not inline in the header. They
 * share no state; what SmoothDamp needs from one call to the next is the velocity its caller
 * keeps. Angles come in and go out in degrees and are radians only around the trigonometry and GLM
 * calls. The define must precede the gtx include, which GLM otherwise rejects.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "platform/core/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <cstdlib>

namespace eng {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Scalar::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::FromHex(const char* text, size_t length, Color& out) {
    if (length != 7 && length != 9) return false;
    if (text[0] != '#') return false;
    unsigned values[4] = {0, 0, 0, 255};
    // Runs for 3 pairs or 4; with 3, alpha keeps its preset 255. In "#FF8000", i = 1 reads '8' and
    // '0', giving 8 * 16 + 0 = 128. A bad digit returns before out is touched.
    for (size_t i = 0; i < (length - 1) / 2; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return false;
        }
        values[i] = v;
    }
    out = {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f};
    return true;
}

float Scalar::SmoothDamp(float current, float target, float& velocity, float smoothTime, float frameTime,
                        float maxSpeed) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * frameTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679. It
    // falls towards 0 as x grows, so a long frame settles instead of blowing up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the target nearer, which is why the real one is kept for the
    // overshoot test. An infinite maxSpeed leaves change as it is.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * frameTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // The difference is 0 here, so velocity ends at 0 either way; the guard avoids 0 / 0 when
        // frameTime is 0 and current is already at the target.
        velocity = frameTime > 0.0f ? (output - originalTarget) / frameTime : 0.0f;
    }
    return output;
}

Vector3 Vec3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float dist = glm::length(d);
    // The separate zero test matters for a negative maxDistanceDelta, where the division below
    // would otherwise give NaN.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

Vector3 Vec3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                         float frameTime, float maxSpeed) {
    Vector3 out;
    // Axes are damped independently, so maxSpeed applies to each component and not to the vector's
    // length.
    for (int i = 0; i < 3; ++i)
        out[i] = Scalar::SmoothDamp(current[i], target[i], velocity[i], smoothTime, frameTime, maxSpeed);
    return out;
}

Vector3 Vec3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float m = glm::length(v);
    return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
}

Vector3 Vec3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length: v = (1, 2, 0) with normal
    // (0, 2, 0) gives a factor of 4 / 4 and the result (1, 0, 0).
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

float Vec3::Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(Scalar::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Scalar::Rad2Deg;
}

float Vec3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = Angle(from, to);
    // From z to x about y is +90, since their cross product is +y. Opposite vectors have a zero
    // cross product and stay at +180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Quaternion Quat::Euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = glm::angleAxis(xDeg * Scalar::Deg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(yDeg * Scalar::Deg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(zDeg * Scalar::Deg2Rad, Vector3(0, 0, 1));
    // EulerAngles takes apart exactly this product, so the order has to change in both or neither.
    return qy * qx * qz;
}

Vector3 Quat::EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; column-major: m[col][row].
    const float sinX = Scalar::Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // m[0][1] and m[1][1] are cos x times sin z and cos z, and the y pair is scaled likewise.
    // Beyond about 89.7 degrees of x that factor nearly vanishes and y and z turn about the same
    // axis, so z is set to 0 and y takes the whole turn.
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * Scalar::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which has to become 0. An
        // ordinary -30 is already 330 by now.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion Quat::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = Vec3::Normalize(axis);
    if (n == Vector3(0.0f)) return Identity();
    return glm::angleAxis(angleDeg * Scalar::Deg2Rad, n);
}

Quaternion Quat::RotationLookingAlong(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalize(forward);
    if (f == Vector3(0.0f)) return Identity();
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u needs no normalising. This order makes r, u, f
    // a proper rotation without mirroring, as quat_cast requires.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalize(from), b = Vec3::Normalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Identity();
    // glm::rotation expects unit vectors, hence the normalising above.
    return glm::rotation(a, b);
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Scalar::Clamp01(t)));
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. It is the cosine
    // of half the angle, hence the doubling below.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Scalar::Rad2Deg;
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Angle reports 0 below roughly 0.16 degrees, so this both avoids dividing by zero and lands
    // exactly on the goal.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, the fraction is 1/3; the cap at 1 stops it from
    // turning past the goal.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle)));
}

}  // namespace eng
