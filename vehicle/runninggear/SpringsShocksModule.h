#pragma once
// Coil springs and shock absorbers: each lower and upper end faces the other.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class SpringsShocksModule : public ISuspensionsModule {
    ENG_COMPONENT(SpringsShocksModule)

    eng::Handle<eng::Transform> springLowR;
    eng::Handle<eng::Transform> springTopR;
    eng::Handle<eng::Transform> springLowL;
    eng::Handle<eng::Transform> springTopL;
    ENG_FIELDS(SpringsShocksModule, springLowR, springTopR, springLowL, springTopL)

    void FixedUpdate() override;
};

}  // namespace offroad
