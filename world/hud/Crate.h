#pragma once
// A supply crate or air drop in the world as a tap on the map scene finds it, and the opener the
// scene's crates manager publishes. The crates, their contents and their manager fill these in;
// until then a scene without them opens nothing.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class Crate : public eng::Component {
    ENG_COMPONENT(Crate)
};

class CrateOpener {
public:
    virtual void OpenCrate(Crate* crate) = 0;

    // The live opener of the scene, or none.
    static CrateOpener* Current();
    static void Publish(eng::Component* owner, CrateOpener* opener);
    static void Withdraw(eng::Component* owner);

protected:
    ~CrateOpener() = default;
};

}  // namespace offroad
