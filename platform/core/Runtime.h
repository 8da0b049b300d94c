#pragma once
// The frame loop. One runtime drives everything; tests reset it between cases.
//
// Order of one frame (Tick):
//   1. time: delta from the clock, clamped to Time::maxFrameSeconds
//   2. input hooks (device events for this frame)
//   3. Start of components that have not started
//   4. fixed steps while the accumulator holds a step (at most maxFixedSteps): FixedUpdate, then the
//      physics hooks (which raise trigger and collision callbacks); Start of components added there
//   5. Update
//   6. scene loads advance; routines, invokes and task delays resume
//   7. tweens
//   8. LateUpdate
//   9. render, in named steps, each step's hooks in the order they were added:
//        0. poses: what is drawn between fixed steps takes its drawn pose (bodies between their
//           last two physics poses)
//        a. layout: interface rectangles and layout groups resolved from what this frame changed
//        b. scene: the cameras draw the 3D world
//        c. interface: the 2D overlays (the interface) paint over it
//      so that a change made in Update or LateUpdate is drawn at its new place in the same frame,
//      whichever system hooked in first
//        d. done: what the poses step changed goes back, so that the next frame's logic reads
//           the simulated poses
//  10. end-of-frame routines
//  11. deferred destroys, then a pending scene activation
//  12. stored settings changed in the frame are written to their file
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace eng {

class Component;
class GameObject;

class Runtime {
public:
    using Hook = std::function<void()>;

    static void SetClock(Clock* clock);
    static Clock* GetClock();

    static void Tick();
    // Destroys every object (persistent ones too), routines and tasks; time starts again at 0.
    // Hooks stay: the platform's systems install them once per process.
    static void Reset();

    // Hooks of the platform's systems, called at their place in the frame.
    static int AddInputHook(Hook hook);
    static int AddFixedStepHook(Hook hook);  // after FixedUpdate, once per fixed step
    static int AddTweenHook(Hook hook);
    enum class RenderStep { Poses, Layout, Scene, Interface, Done };
    static int AddRenderHook(RenderStep step, Hook hook);
    static int AddResetHook(Hook hook);  // called by Reset, before objects are destroyed
    static void RemoveHook(int id);

    static constexpr int maxFixedSteps = 8;

    // Game time and unscaled time of the current frame in double precision.
    static double GameTime();
    static double UnscaledTime();
    // How far game time is past the last fixed step, as a share of a step (0..1); constant from
    // the end of this frame's fixed steps to the next frame's.
    static float FixedStepFraction();

    static void SetApplicationPaused(bool paused);

    // Internal, used by components, objects and routines.
    static void Register(Component* component);
    static void Unregister(Component* component);
    static void QueueStart(Component* component);
    static void QueueDestroy(GameObject* object, Component* component);
    static void AddRoutine(const std::shared_ptr<RoutineState>& state);
    static size_t LiveComponentCount();
    // Runs the deferred destroys now (scene changes and reset).
    static void FlushDestroys();
};

}  // namespace eng
