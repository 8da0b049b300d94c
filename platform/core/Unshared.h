#pragma once
// A member that a component's copy does not take along: running state, world objects, caches.
// Components default their copy constructors, so every other member, and every member added
// later, comes along by itself; what must not is wrapped here and starts from its initial value.
namespace eng {

template <class T>
struct Unshared {
    T value{};
    Unshared() = default;
    Unshared(const Unshared&) {}
    Unshared& operator=(const Unshared&) { return *this; }
};

}  // namespace eng
