#pragma once
// Members that a component's copy does not take along: running state, world objects, caches.
// Components default their copy constructors, so every other member, and every member added
// later, comes along by itself; what must not is kept in one of these and starts afresh.
//
//     Unshared<PhysicsBody*> body;          // one member, read as body.value
//
//     struct WheelRunning { float spin = 0; Handle<Camera> seenBy; };
//     class Wheel : public Component, private RunningState<WheelRunning> { ... };
//                                           // members used by name, as if declared in Wheel
namespace eng {

template <class T>
struct Unshared {
    T value{};
    Unshared() = default;
    Unshared(const Unshared&) {}
    Unshared& operator=(const Unshared&) { return *this; }
};

// A base holding the members of S: a copy gets S's initial values, not the source's.
template <class S>
struct RunningState : S {
    RunningState() = default;
    RunningState(const RunningState&) : S() {}
    RunningState& operator=(const RunningState&) { return *this; }
};

}  // namespace eng
