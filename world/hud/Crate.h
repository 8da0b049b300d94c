#pragma once
// A supply crate or air drop in the world as a tap on the map scene finds it, and the opener the
// scene's crates manager publishes. A scene without a manager opens nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class Crate : public eng::Component {
    ENG_COMPONENT(Crate)

public:
    std::string labelName = "Suppy Crate";
    std::string crate_type = "supply_crate";
    // Raised once when the crate goes away, with its scene or on its own.
    eng::Event<> OnCrateDestroy;
    ENG_FIELDS(Crate, labelName, crate_type)

    static constexpr const char* supplyCrateType = "supply_crate";
    static constexpr const char* supplyDropType = "supply_drop";
    bool IsDrop() const { return crate_type == supplyDropType; }

    void OnDestroy() override { OnCrateDestroy.Invoke(); }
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
