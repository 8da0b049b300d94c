#pragma once
// What is drawn between fixed steps. Bodies are simulated at the fixed step, frames come at any
// rate: drawn at their newest step pose, a body would stand still in some frames and jump in
// others. So while the frame is drawn, each dynamic body's transform holds a pose between its last
// two step poses, as far along as game time is past the last step; the objects under it (wheels,
// body parts) ride along. The simulated pose is put back once the frame is drawn, so fixed steps,
// Update and LateUpdate read only simulated poses. The drawn pose runs one step behind and never
// ahead of the newest simulated one; a teleported body is drawn at its new place at once.
//
// The runtime's render steps call Write (Poses) and Restore (Done). A camera that follows a body
// in LateUpdate asks Of() for the pose its target will be drawn at.
#include "platform/core/Math.h"

namespace eng {

class Rigidbody;
class Transform;

class DrawnPoses {
public:
    // The world pose `t` is drawn at this frame: its own pose carried along with the drawn pose of
    // the nearest body at or above it (its own pose when there is none, or while drawing).
    static void Of(const Transform& t, Vector3& position, Quaternion& rotation);
    static Vector3 PositionOf(const Transform& t);

    // Puts every interpolated body at its drawn pose, parents before the bodies under them.
    static void Write();
    // Puts back the poses Write replaced.
    static void Restore();
    static bool Writing();

    // Internal: bodies take part while they exist.
    static void Register(Rigidbody* body);
    static void Unregister(Rigidbody* body);
    // Adds the render hooks once.
    static void EnsureInstalled();
};

}  // namespace eng
