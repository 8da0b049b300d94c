#pragma once
// Independent arms: the lower and upper wishbones of each side swing after the wheel, and the
// knuckle and wheel anchor ride at the end of the lower arm, pushed out by the set's width.
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/ISuspensionsModule.h"

namespace offroad {

class WishboneModule : public ISuspensionsModule {
    ENG_COMPONENT(WishboneModule)

    eng::Handle<eng::Transform> wishboneLowerL;
    eng::Handle<eng::Transform> wishboneUpperL;
    eng::Handle<eng::Transform> wishboneLowerTargetL;
    eng::Handle<eng::Transform> wishboneUpperTargetL;
    eng::Handle<eng::Transform> wishboneLowerEndL;
    eng::Handle<eng::Transform> wishboneLowerR;
    eng::Handle<eng::Transform> wishboneUpperR;
    eng::Handle<eng::Transform> wishboneLowerTargetR;
    eng::Handle<eng::Transform> wishboneUpperTargetR;
    eng::Handle<eng::Transform> wishboneLowerEndR;
    eng::Vector3 knucklePos{0.0f};
    ENG_FIELDS(WishboneModule, wishboneLowerL, wishboneUpperL, wishboneLowerTargetL, wishboneUpperTargetL, wishboneLowerEndL, wishboneLowerR, wishboneUpperR, wishboneLowerTargetR, wishboneUpperTargetR, wishboneLowerEndR)

    void FixedUpdate() override;

private:
    void FollowSide(Suspensions& pair, eng::Transform* lowerEnd, const eng::Transform* side, eng::Transform* knuckle,
                    eng::Transform* anchor, const eng::Transform* wheelVisual);
};

}  // namespace offroad
