#pragma once
// The links between the axle and the chassis, one or two pairs a side, re-aimed every frame.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class SuspensionsLinksModule : public ISuspensionsModule {
    ENG_COMPONENT(SuspensionsLinksModule)

    eng::Handle<eng::Transform> linkAxleR;
    eng::Handle<eng::Transform> linkAxleL;
    eng::Handle<eng::Transform> linkJointR;
    eng::Handle<eng::Transform> linkJointL;
    eng::Handle<eng::Transform> linkAxle2R;
    eng::Handle<eng::Transform> linkAxle2L;
    eng::Handle<eng::Transform> linkJoint2R;
    eng::Handle<eng::Transform> linkJoint2L;
    ENG_FIELDS(SuspensionsLinksModule, linkAxleR, linkAxleL, linkJointR, linkJointL, linkAxle2R, linkAxle2L, linkJoint2R, linkJoint2L)

    void Update() override;
};

}  // namespace offroad
