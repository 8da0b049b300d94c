/*
 * Keeps the list of input providers in creation order; each joins once and leaves when destroyed.
 */
#include "platform/vehiclephysics/VehicleInput.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<VehicleInputProvider*>& Registry() {
    // Built on first use, so providers created during static initialisation find it ready.
    static std::vector<VehicleInputProvider*> providers;
    return providers;
}
}  // namespace

const std::vector<VehicleInputProvider*>& VehicleInputProvider::Providers() { return Registry(); }

void VehicleInputProvider::Create() {
    if (created) return;
    created = true;
    Registry().push_back(this);
}

VehicleInputProvider::~VehicleInputProvider() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace eng
