#pragma once
// A rig module of a suspension pair: keeps visible parts (arms, links, rods, springs, pistons,
// the solid axle) attached to the moving wheels. It sits beside the pair's Suspensions and does
// nothing per step until that pair has finished its set-up.
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace offroad {

class Suspensions;

class ISuspensionsModule : public eng::Component {
public:
    ISuspensionsModule() = default;
    ISuspensionsModule(const ISuspensionsModule& other) : eng::Component(other) {}

    void Awake() override;

    // Called once, at the end of the pair's set-up.
    virtual void Initialize() {}
    virtual void OnSuspensionsTune(const std::string& /*tune_id*/, float /*value*/) {}
    virtual void OnWidthChanged() {}
    virtual void OnTravelChanged() {}
    virtual void OnStiffnessChanged() {}
    virtual void OnDampingChanged() {}
    virtual void OnSteeringChanged() {}

    Suspensions* suspensions() const;

protected:
    // The pair beside this module, when it has finished its set-up.
    Suspensions* Ready() const;
    // Turns `bone` to face `target` with `up`; either missing does nothing.
    static void Aim(eng::Transform* bone, const eng::Transform* target, const eng::Vector3& up);
    // Each of the two faces the other.
    static void AimBoth(eng::Transform* a, eng::Transform* b, const eng::Vector3& up);

private:
    eng::Handle<Suspensions> pair;
};

}  // namespace offroad
