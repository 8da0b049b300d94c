#pragma once
// The driver's inputs to one vehicle, and the base of the objects that supply them.
//
// Polling: a controller reads the providers once per frame, in PollInput(), which the frame loop
// calls before its after-frame updates (where providers clear their one-shot requests). It does
// not read them in the physics step. Axes are sampled at that poll and held for every physics
// step until the next poll. One-shot requests (shift up or down, trailer attach or detach, flip
// over, engine start or stop, shift into a gear) are latched at the poll and stay pending until a
// physics step has acted on them, so a frame with no physics step loses none and a frame with
// two acts on each once.
#include <optional>
#include <vector>

namespace eng {

struct VehicleInputStates {
    // Axes, as last polled or set.
    float throttleInput = 0.0f;   // 0..1
    float brakeInput = 0.0f;      // 0..1
    float steeringInput = 0.0f;   // -1 left .. 1 right
    float handbrakeInput = 0.0f;  // 0..1
    float clutchInput = 0.0f;     // 0..1 pedal down, used when the clutch is not automatic

    // Driver-side throttle less brake, -1..1, after the reverse swap; set by the controller.
    float verticalInput = 0.0f;
    bool brakesEngaged = false;   // the brakes act on the wheels at the last step

    // Latched requests, consumed by the next physics step.
    int shiftUpRequests = 0;
    int shiftDownRequests = 0;
    std::optional<int> shiftIntoRequest;
    bool trailerAttachDetachRequest = false;
    bool flipOverRequest = false;
    bool engineStartStopRequest = false;  // toggles: starts a stopped engine, stops a running one
    bool engineStartRequest = false;      // starts the engine; nothing when it runs

    // With an automatic gearbox in reverse, the brake pedal drives and the throttle brakes.
    bool swapThrottleAndBrakeInReverse = true;
    // Off: the providers are not polled for this vehicle (AI, rescue targets, trailers).
    bool automaticInputFromProviders = true;

    void RequestShiftUp() { ++shiftUpRequests; }
    void RequestShiftDown() { ++shiftDownRequests; }
    void RequestShiftInto(int gear) { shiftIntoRequest = gear; }
    void RequestTrailerAttachDetach() { trailerAttachDetachRequest = true; }
    void RequestFlipOver() { flipOverRequest = true; }
    void RequestEngineStart() { engineStartRequest = true; }
};

// Derive from this and answer the queries; the defaults are neutral. Call Create() from the
// derived constructor (or when the owning object is created) so that controllers poll it.
class VehicleInputProvider {
public:
    virtual ~VehicleInputProvider();
    VehicleInputProvider& operator=(const VehicleInputProvider&) = delete;

    // Queries, in slot order.
    virtual float Throttle() { return 0.0f; }
    virtual float Brakes() { return 0.0f; }
    virtual float Steering() { return 0.0f; }
    virtual float Handbrake() { return 0.0f; }
    virtual bool ShiftDown() { return false; }
    virtual bool ShiftUp() { return false; }
    virtual bool TrailerAttachDetach() { return false; }
    virtual bool FlipOver() { return false; }
    virtual float Clutch() { return 0.0f; }
    virtual bool EngineStartStop() { return false; }
    virtual bool Lights() { return false; }
    virtual bool Horn() { return false; }
    virtual bool LeftBlinker() { return false; }
    virtual bool RightBlinker() { return false; }
    virtual bool HazardLights() { return false; }
    virtual std::optional<int> ShiftInto() { return std::nullopt; }
    virtual bool Boost() { return false; }
    virtual bool CruiseControl() { return false; }

    // False while it should not be asked (a disabled provider component).
    virtual bool IsPolled() const { return true; }
    bool IsCreated() const { return created; }
    // Every created provider, oldest first.
    static const std::vector<VehicleInputProvider*>& Providers();

protected:
    VehicleInputProvider() = default;
    // A copy is a provider of its own, not yet created (registered).
    VehicleInputProvider(const VehicleInputProvider&) : VehicleInputProvider() {}
    // The base's creation step.
    void Create();

private:
    bool created = false;
};

}  // namespace eng
