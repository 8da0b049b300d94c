/*
 * Each physics step turns the two ends of each spring towards each other, with each end's own up
 * vector as reference; a side with an end missing is skipped.
 */
#include "vehicle/runninggear/SpringsShocksModule.h"

#include <utility>

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void SpringsShocksModule::FixedUpdate() {
    if (!Ready()) return;
    for (auto [low, top] : {std::pair{springLowL.Get(), springTopL.Get()}, std::pair{springLowR.Get(), springTopR.Get()}}) {
        if (!low || !top) continue;
        low->LookAt(top->position(), low->up());
        top->LookAt(low->position(), top->up());
    }
}

}  // namespace offroad
