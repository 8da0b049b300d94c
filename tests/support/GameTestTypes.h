#pragma once
// For tests whose documents name any game type up to the garage's (a map, the home scene): every
// floor's types, through the composition root's own registration, so they come in the game's order.
#include "app/CompositionRoot.h"

namespace offroad::test {

inline void RegisterTypesThroughGarage() { RegisterFloorTypes(); }

}  // namespace offroad::test
