#pragma once
// The component of trailer templates: the trailer's own vehicle controller, whose trailer module
// couples to a towing vehicle's hitch, and the point its cargo load sits on. The trailer does not
// take the player's input: it brakes with whatever tows it, or by its own handbrake.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Unshared.h"
#include "platform/vehiclephysics/VehicleController.h"

namespace offroad {

class Trailer : public eng::Component {
    ENG_COMPONENT(Trailer)

    static constexpr const char* cargoPointName = "CargoPoint";

    eng::Handle<eng::VehicleController> vehicleController;
    eng::Handle<eng::Transform> cargoPoint;
    ENG_FIELDS(Trailer, vehicleController, cargoPoint)

    // Raised with the towing vehicle's controller when the trailer is coupled to or uncoupled from
    // a hitch.
    eng::PersistentEvent<eng::VehicleController*> OnAttached;
    eng::PersistentEvent<eng::VehicleController*> OnDetached;

    Trailer() = default;
    Trailer(const Trailer& other) = default;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The controller's trailer module; none until its simulation runs (the first physics step).
    eng::TrailerModule* trailerModule() const;
    // The vehicle whose hitch holds this trailer, or none.
    eng::VehicleController* TowingVehicle() const;

private:
    void ResyncHitches();
    eng::Unshared<eng::ListenerId> attachedListener;
    eng::Unshared<eng::ListenerId> detachedListener;
};

}  // namespace offroad
