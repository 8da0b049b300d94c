#pragma once
// One implementation of an interface that a scene component publishes for folders below or beside
// it, valid while that component lives: how the game reaches what a folder above it provides.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace offroad {

template <class Interface>
class PublishedSeam {
public:
    Interface* Current() const { return owner ? published : nullptr; }
    void Publish(eng::Component* by, Interface* what) {
        owner = by;
        published = what;
    }
    // Only by the component that published it.
    void Withdraw(eng::Component* by) {
        if (owner.Get() != by) return;
        owner = nullptr;
        published = nullptr;
    }

private:
    eng::Handle<eng::Component> owner;
    Interface* published = nullptr;
};

}  // namespace offroad
