#pragma once
// The catalogue's starter truck with the recovery parts installed (steel bumpers, a winch and a
// ball hitch), and the content pack's flatbed trailer and cargo crate.
#include "frame/catalogue/ContentPackRootAsset.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/towing/Trailer.h"
#include "vehicle/towing/VehicleTowHitch.h"
#include "vehicle/towing/VehicleWinch.h"

namespace offroad::test {

struct TowingWorld : VehicleWorld {
    static void Install(VehicleData& data, const std::string& category, const std::string& part) {
        std::erase_if(data.partDatas, [&](const auto& p) { return p && p->category_id == category; });
        data.partDatas.push_back(std::make_shared<PartData>(category, part, 1, PaintData()));
    }

    // The truck stands at the origin facing -z, its hitch towards +z.
    VehicleMain* Truck() {
        auto item = Item("scout_4x4");
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        auto data = CopyOfDefault(*item);
        Install(*data, "front_bumper", "bumper_front_steel");
        Install(*data, "rear_bumper", "bumper_rear_steel");
        Install(*data, "winch", "winch_standard");
        Install(*data, "tow_hitch", "tow_hitch_ball");
        VehicleMain* v = Create(item, data);
        if (v) rt.RunFor(1.0);  // released from the assembly and settled on its wheels
        return v;
    }

    // A copy of a content-pack template, placed at a world pose (local to parent when given).
    eng::GameObject* Place(const std::string& key, const eng::Vector3& at, const eng::Quaternion& rotation,
                           eng::Transform* parent = nullptr) {
        auto loadable = ContentPackRootAsset::Resolve(key);
        EXPECT_TRUE(loadable) << key;
        if (!loadable) return nullptr;
        auto task = loadable->LoadAsync();
        EXPECT_TRUE(rt.RunUntil([&] { return task.IsCompleted(); }, 5.0));
        if (!loadable->Result()) return nullptr;
        if (!parent) return eng::Instantiate(loadable->Result(), at, rotation);
        eng::GameObject* copy = eng::Instantiate(loadable->Result(), parent);
        if (copy) copy->transform()->SetLocalPosition(at), copy->transform()->SetLocalRotation(rotation);
        return copy;
    }

    Trailer* Flatbed(const eng::Vector3& at, const eng::Quaternion& rotation = eng::Quat::Euler(0, 180, 0)) {
        eng::GameObject* go = Place("trailer_flatbed", at, rotation);
        return go ? go->FindComponent<Trailer>() : nullptr;
    }

    // The trailer placed so that its coupler is `gap` behind the truck's hitch, in line with it.
    Trailer* FlatbedBehind(VehicleMain& truck, float gap) {
        const eng::Vector3 hitch = HitchWorld(truck);
        const eng::Vector3 back = truck.transform()->forward() * -1.0f;
        const eng::Quaternion rotation = truck.transform()->rotation();
        const eng::Vector3 coupler = rotation * eng::Vector3(0, 0.62f, 3.05f);
        return Flatbed(hitch + back * gap - coupler + eng::Vector3(0, 0.05f, 0), rotation);
    }

    // Asks the truck's hitch to couple and lets one step act on it; whether it holds a trailer then.
    bool Couple(VehicleMain& truck) {
        eng::VehicleController* vc = truck.vehicleController.Get();
        if (!vc) return false;
        vc->input.RequestTrailerAttachDetach();
        rt.Step();
        return vc->IsTrailerAttached();
    }

    // The flatbed placed behind the truck, settled, and coupled.
    Trailer* CoupledFlatbed(VehicleMain& truck) {
        Trailer* t = FlatbedBehind(truck, 0.5f);
        rt.RunFor(1.0);
        EXPECT_TRUE(Couple(truck));
        return t;
    }

    static eng::Vector3 HitchWorld(VehicleMain& truck) {
        eng::VehicleController* vc = truck.vehicleController.Get();
        const eng::Transform* p = vc ? vc->hitchPoint.Get() : nullptr;
        return p ? p->position() : truck.transform()->position();
    }

    static eng::Vector3 CouplerWorld(Trailer& t) {
        return t.transform()->LocalToWorldPoint(t.vehicleController->trailerPointLocal);
    }

    template <class T>
    static T* PartOf(VehicleMain& v) {
        for (const auto& h : v.parts)
            if (auto* p = dynamic_cast<T*>(h.Get())) return p;
        return nullptr;
    }
};

}  // namespace offroad::test
