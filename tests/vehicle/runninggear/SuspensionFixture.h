#pragma once
// Vehicles of the catalogue with a chosen suspension set per axle, settled on the test world's
// ground, and the ways tests look into their sets.
#include <memory>
#include <string>

#include "frame/catalogue/SuspensionList.h"
#include "platform/core/GameObject.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/Suspensions.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"

namespace offroad::test {

// The record of the vehicle's default with `suspension` installed on the axle group named `axle`.
inline std::shared_ptr<VehicleData> RecordWith(const VehicleItem& item, const std::string& axle, const std::string& suspension) {
    auto data = VehicleWorld::CopyOfDefault(item);
    for (auto& a : data->axleDatas)
        if (a && a->axle_group_id == axle && !suspension.empty()) a->suspensionsInstalled = suspension;
    return data;
}

inline SuspensionsVehicle* SetOn(VehicleMain* v, size_t axleIndex) {
    if (!v || !v->drivetrainVehicle || axleIndex >= v->drivetrainVehicle->axles.size()) return nullptr;
    return v->drivetrainVehicle->axles[axleIndex].suspensionsVehicle.Get();
}

inline SuspensionsVehicle* SetNamed(VehicleMain* v, const std::string& name_id) {
    if (!v || !v->drivetrainVehicle) return nullptr;
    for (auto& axle : v->drivetrainVehicle->axles)
        if (SuspensionsVehicle* s = axle.suspensionsVehicle.Get(); s && s->suspensionItem && s->suspensionItem->name_id == name_id)
            return s;
    return nullptr;
}

inline bool AllPairsReady(VehicleMain* v) {
    if (!v || !v->drivetrainVehicle) return false;
    for (auto& axle : v->drivetrainVehicle->axles)
        if (SuspensionsVehicle* s = axle.suspensionsVehicle.Get())
            for (const auto& p : s->suspensions)
                if (!p || !p->isInitialized) return false;
    return true;
}

// Creates the vehicle and runs until its pairs are set up and it has come to rest.
inline VehicleMain* CreateSettled(VehicleWorld& world, const std::string& vehicle, std::shared_ptr<VehicleData> data = nullptr,
                                  double settleSeconds = 2.0) {
    auto item = world.Item(vehicle);
    EXPECT_NE(item, nullptr) << vehicle;
    if (!item) return nullptr;
    VehicleMain* v = world.Create(item, data ? data : VehicleWorld::CopyOfDefault(*item));
    EXPECT_NE(v, nullptr) << vehicle;
    if (!v) return nullptr;
    EXPECT_TRUE(world.rt.RunUntil([&] { return AllPairsReady(v); }, 3.0)) << vehicle;
    world.rt.RunFor(settleSeconds);
    return v;
}

inline eng::Vector3 InVehicle(const VehicleMain* v, const eng::Vector3& world) { return v->transform()->WorldToLocalPoint(world); }

}  // namespace offroad::test
