#pragma once
// A windowless world for vehicles: the game manager's catalogues, the content packs, a vehicles
// manager and 1 km of flat ground at y = 0.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "frame/catalogue/ContentPackRootAsset.h"
#include "tests/support/FrameTestTypes.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad::test {

inline void RegisterAllTypes() {
    test::RegisterTypesThroughFrame();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    RegisterVehicleTypes();
}

// The 33 samples per axis make 32 cells of 4, which is 128 along each side. Shifted by -64, the
// ground reaches from -64 to 64 in x and z, so positions used in tests must stay within that
// range.
inline eng::GameObject* MakeGround() {
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = 33;
    hf->samplesZ = 33;
    hf->spacingX = hf->spacingZ = 4.0f;
    // One height per sample, 33 * 33 = 1089 in total. The count must follow the sample numbers if
    // they change.
    hf->heights.assign(static_cast<size_t>(hf->samplesX * hf->samplesZ), 0.0f);
    eng::GameObject* go = eng::GameObject::Create("Ground");
    go->transform()->SetLocalPosition(eng::Vector3(-64.0f, 0.0f, -64.0f));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    return go;
}

// 4 km of flat ground at y = 0, for runs up to speed and turns that must not leave it.
inline void MakeWideGround() {
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = hf->samplesZ = 257;
    hf->spacingX = hf->spacingZ = 16.0f;
    hf->heights.assign(static_cast<size_t>(hf->samplesX * hf->samplesZ), 0.0f);
    eng::GameObject* go = eng::GameObject::Create("WideGround");
    go->transform()->SetLocalPosition(eng::Vector3(-2048.0f, 0.0f, -2048.0f));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
}

struct VehicleWorld {
    VehicleWorld() {
        RegisterAllTypes();
        auto result = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
        // EXPECT is used because the ASSERT macros return from the function and cannot be used in
        // a constructor. The check below then avoids reading a root that was not loaded.
        EXPECT_TRUE(result) << (result.errors.empty() ? "" : result.errors.front());
        if (result) eng::Instantiate(result.roots.front().get());
        eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/ContentPack");
        manager = eng::GameObject::Create("Vehicles")->AttachComponent<VehiclesManager>();
        MakeGround();
        rt.Step();
    }

    // Returns the shared catalogue entry, so a change made through it is seen by others in this
    // world. Copy the item first when a test needs its own numbers.
    std::shared_ptr<VehicleItem> Item(const std::string& id) const { return VehicleList::instance->GetVehicleByNameID(id); }

    // A deep copy of the catalogue default, as an owned vehicle has.
    static std::shared_ptr<VehicleData> CopyOfDefault(const VehicleItem& item) {
        auto copy = std::make_shared<VehicleData>();
        // Goes through JSON because parts, axles and gear data are held by shared pointers, which
        // a plain copy would share with the catalogue.
        EXPECT_TRUE(eng::Json::Populate(*copy, eng::Json::Write(item.default_vehicle_data)));
        return copy;
    }

    struct Creation {
        eng::Task<VehicleMain*> task;
        int callbacks = 0;
        VehicleMain* called = nullptr;
    };

    std::shared_ptr<Creation> Start(const std::shared_ptr<VehicleItem>& item, std::shared_ptr<VehicleData> data,
                                    eng::Vector3 at = eng::Vector3(0, 0.3f, 0)) {
        auto c = std::make_shared<Creation>();
        // The creation owns the task, and the task may hold the callback. A strong reference in
        // the callback could close a circle that never frees itself, and a weak one does nothing
        // once the creation is gone.
        std::weak_ptr<Creation> weak = c;
        c->task = manager->InstantiateVehicle(item, std::move(data), at, eng::Vector3(0, 180, 0), [weak](VehicleMain* v) {
            if (auto s = weak.lock()) {
                ++s->callbacks;
                s->called = v;
            }
        });
        return c;
    }

    // Runs until the creation ends; its vehicle, or none.
    VehicleMain* Create(const std::shared_ptr<VehicleItem>& item, std::shared_ptr<VehicleData> data) {
        auto c = Start(item, std::move(data));
        EXPECT_TRUE(rt.RunUntil([&] { return c->task.IsCompleted(); }, 10.0));
        // Null stands for a timeout or a failed task as well as for a creation that ended without
        // a vehicle, so tests assert on the result before using it.
        if (!c->task.IsCompleted() || c->task.IsFaulted()) return nullptr;
        // Keeps the finished task and its callback count available after the return.
        last = c;
        return c->task.Result();
    }

    // The catalogue vehicle of that name, from its default record; none (and a failure) when it
    // is not in the catalogue or its creation fails.
    VehicleMain* CreateDefault(const std::string& name) {
        auto item = Item(name);
        EXPECT_NE(item, nullptr) << name << " is not in the catalogue";
        return item ? Create(item, CopyOfDefault(*item)) : nullptr;
    }

    // Declared before the other members and so destroyed after them, which keeps the runtime alive
    // while the last creation is released.
    eng::HeadlessRuntime rt;
    VehiclesManager* manager = nullptr;
    std::shared_ptr<Creation> last;
};

// The test drives, not the input providers: the engine is started and first gear asked for.
inline eng::VehicleController& TakeTheWheel(VehicleMain& v) {
    eng::VehicleController& vc = *v.vehicleController.Get();
    vc.input.automaticInputFromProviders = false;
    vc.input.engineStartRequest = true;
    vc.input.RequestShiftInto(1);
    return vc;
}

// A manual gearbox is shifted up near the rev limit, as a driver would (an automatic one shifts
// itself and ignores the request).
inline void ShiftUpNearTheLimit(eng::VehicleController& vc, float shareOfMaxRpm = 0.92f) {
    if (vc.engine.Rpm() > shareOfMaxRpm * vc.engine.settings.maxRpm && !vc.transmission.IsShifting() &&
        vc.transmission.Gear() < vc.transmission.ForwardGearCount())
        vc.input.RequestShiftUp();
}

}  // namespace offroad::test
