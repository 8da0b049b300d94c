/*
 * Sets a vehicle controller up as a trailer, relays its coupling events to the trailer's own, and
 * has the scene's towing vehicles look for trailers again when this one starts or goes. Awake
 * finds the controller that the other methods depend on, and Start's subscriptions are undone in
 * OnDestroy.
 */
#include "vehicle/towing/Trailer.h"

#include "platform/core/GameObject.h"

namespace offroad {

void Trailer::Awake() {
    // A controller or cargo point that is already set is kept; the search only fills a gap.
    if (!vehicleController) vehicleController = FindComponent<eng::VehicleController>();
    if (!cargoPoint) cargoPoint = transform()->Find(cargoPointName);
    if (eng::VehicleController* vc = vehicleController.Get()) {
        vc->isTrailer = true;
        vc->input.automaticInputFromProviders = false;
    }
}

eng::TrailerModule* Trailer::trailerModule() const {
    eng::VehicleController* vc = vehicleController.Get();
    eng::VehicleSimulation* sim = vc ? vc->Simulation() : nullptr;
    return sim ? &sim->trailer : nullptr;
}

eng::VehicleController* Trailer::TowingVehicle() const {
    eng::VehicleController* vc = vehicleController.Get();
    return vc && vc->IsTrailerAttached() ? vc->AttachedVehicle() : nullptr;
}

void Trailer::ResyncHitches() {
    // Every towing vehicle of the scene looks again, whichever of them and this trailer came first.
    for (eng::VehicleController* vc : eng::FindAllOfType<eng::VehicleController>())
        if (vc != vehicleController.Get() && vc->trailerHitchEnabled) vc->ResyncTrailers();
}

void Trailer::Start() {
    ResyncHitches();
    eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    // The listeners hold a handle and look the trailer up at each event, so one that outlives the
    // trailer does nothing.
    eng::Handle<Trailer> self(this);
    attachedListener.value = vc->onTrailerAttached.Subscribe([self](eng::VehicleController* tow) {
        if (Trailer* t = self.Get()) t->OnAttached.Invoke(tow);
    });
    detachedListener.value = vc->onTrailerDetached.Subscribe([self](eng::VehicleController* tow) {
        if (Trailer* t = self.Get()) t->OnDetached.Invoke(tow);
    });
}

void Trailer::OnDestroy() {
    if (eng::VehicleController* vc = vehicleController.Weak().lock().get()) {
        // Unsubscribing comes before the resync, so an uncoupling it causes is no longer relayed
        // through a trailer that is being destroyed.
        vc->onTrailerAttached.Unsubscribe(attachedListener.value);
        vc->onTrailerDetached.Unsubscribe(detachedListener.value);
    }
    ResyncHitches();
}

}  // namespace offroad
