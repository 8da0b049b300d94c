/*
 * Places a flat shadow object on the ground under a stand and fits it to a vehicle.
 * MakeStandShadow comes first and may return null, so its caller has to test the result before
 * passing it to FitStandShadow, which can be called again for each new vehicle.
 */
#include "garage/stand/StandShadow.h"

#include "frame/startup/GameManager.h"
#include "platform/physics/Physics.h"

namespace offroad {

eng::GameObject* MakeStandShadow(const eng::Vector3& standAt) {
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->fakeGroundShadowOcclusionPrefab) return nullptr;
    eng::GameObject* shadow = eng::Instantiate(gm->fakeGroundShadowOcclusionPrefab.Get(), standAt, eng::Quat::Identity());
    if (!shadow) return nullptr;
    eng::RayHit hit;
    // The 0.01 lift keeps the shadow from lying in the same plane as the ground and flickering. If
    // the ray hits nothing, the shadow stays at standAt.
    if (eng::Physics::CastRay(standAt, eng::Vector3(0, -1, 0), hit))
        shadow->transform()->SetPosition(hit.point + eng::Vector3(0, 0.01f, 0));
    shadow->transform()->SetLocalAnglesDeg(eng::Vector3(90, 180, 0));
    return shadow;
}

void FitStandShadow(eng::GameObject& shadow, VehicleMain& vehicle) {
    if (auto* vc = vehicle.vehicleController.Get()) {
        // The 90 degree tilt lays the object's local y along the ground, so the vehicle's length
        // goes into y: dimensions of 2 x 1.5 x 4.5 give a scale of (2, 4.5, 1).
        const eng::Vector3 dims = vc->Dimensions();
        shadow.transform()->SetLocalScale(eng::Vector3(dims.x, dims.z, 1.0f));
    }
    shadow.SetActivation(true);
}

}  // namespace offroad
