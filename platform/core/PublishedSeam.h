#pragma once
// One implementation of an interface that a scene component publishes for the floors below or beside
// it, valid while that component lives: the one way a lower floor reaches what a higher one provides.
// The lower floor declares the interface and its seam; the higher floor's component publishes itself
// when it wakes or is enabled and withdraws when it is destroyed or disabled. Only the publisher can
// withdraw, so a second component's teardown cannot take down the live one.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

template <class Interface>
class PublishedSeam {
public:
    Interface* Current() const { return owner ? published : nullptr; }
    void Publish(Component* by, Interface* what) {
        owner = by;
        published = what;
    }
    // Only by the component that published it.
    void Withdraw(Component* by) {
        if (owner.Get() != by) return;
        owner = nullptr;
        published = nullptr;
    }

private:
    Handle<Component> owner;
    Interface* published = nullptr;
};

}  // namespace eng
