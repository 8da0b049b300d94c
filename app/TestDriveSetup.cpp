/*
 * Puts a drivable catalogue vehicle into the scene and builds its instruments and chase camera in
 * code. Start launches a coroutine that makes sure a game manager exists, looks up the catalogue
 * entry and the player's record, then asks the vehicles manager for the vehicle. The rest of the
 * set-up waits for that request's callback, which stores the vehicle, requests an engine start,
 * hooks up the input and adds the gauges. LateUpdate eases the camera after the vehicle and does
 * nothing while the vehicle handle is empty.
 */
#include "app/TestDriveSetup.h"

#include <cmath>

#include "frame/records/GameData.h"
#include "frame/startup/GameManager.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "vehicle/driving/Dashboard.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad {

using eng::Vector3;

namespace {
// Gives every part a material of its own, so recolouring one leaves the others as they are.
eng::MeshDrawer* Part(eng::Transform* parent, const char* name, std::shared_ptr<eng::Mesh> mesh, const eng::Color& colour,
                      const Vector3& at, const Vector3& angles = Vector3(0.0f)) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalAnglesDeg(angles);
    auto* drawer = go->AttachComponent<eng::MeshDrawer>();
    drawer->mesh = std::move(mesh);
    auto material = std::make_shared<eng::Material>();
    material->SetColor(colour);
    drawer->SetCommonMaterial(material);
    drawer->castShadows = false;
    return drawer;
}

// A dial facing the camera, its face along -z; the needle turns about the dial's axis.
eng::Transform* Dial(eng::Transform* cockpit, const char* name, const Vector3& at) {
    eng::Transform* dial = eng::GameObject::Create(name, cockpit)->transform();
    dial->SetLocalPosition(at);
    Part(dial, "Face", eng::Mesh::Cylinder(0.085f, 0.004f, 32), {0.08f, 0.09f, 0.1f, 1.0f}, Vector3(0.0f),
         Vector3(90.0f, 0.0f, 0.0f));
    Part(dial, "Rim", eng::Mesh::Cylinder(0.092f, 0.002f, 32), {0.75f, 0.75f, 0.72f, 1.0f}, Vector3(0, 0, 0.002f),
         Vector3(90.0f, 0.0f, 0.0f));
    // Nine ticks over a 270 degree sweep, 33.75 degrees apart. i = 0 gives 135, which puts the
    // tick at about (-0.049, -0.049), lower left; i = 4 gives 0, the top; i = 8 gives -135, lower
    // right. The same angle turns the tick to point along the radius.
    for (int i = 0; i <= 8; ++i) {
        const float a = (135.0f - 270.0f * i / 8.0f) * eng::Scalar::Deg2Rad;
        Part(dial, "Tick", eng::Mesh::Box(Vector3(0.006f, 0.016f, 0.002f)), {0.9f, 0.9f, 0.85f, 1.0f},
             Vector3(-std::sin(a) * 0.07f, std::cos(a) * 0.07f, -0.004f), Vector3(0.0f, 0.0f, a * eng::Scalar::Rad2Deg));
    }
    eng::Transform* needle = eng::GameObject::Create("Needle", dial)->transform();
    needle->SetLocalPosition(Vector3(0.0f, 0.0f, -0.006f));
    // The hand sits above the needle's origin, so turning the needle swings it about the dial's
    // centre and not about its own middle.
    Part(needle, "Hand", eng::Mesh::Box(Vector3(0.007f, 0.07f, 0.002f)), {0.95f, 0.3f, 0.1f, 1.0f}, Vector3(0, 0.03f, 0));
    return needle;
}
}  // namespace

void TestDriveSetup::Start() { StartRoutine(Run()); }

eng::Routine TestDriveSetup::Run() {
    if (!GameManager::instance) {
        if (gameManagerPrefab) eng::Instantiate(gameManagerPrefab.Get());
        if (auto* gm = GameManager::instance.Get()) co_await gm->Initialize();
    }
    co_await eng::NextFrame{};  // the content packs register in their first update
    const VehicleList* list = VehicleList::instance.Get();
    VehiclesManager* manager = VehiclesManager::instance.Get();
    std::shared_ptr<VehicleItem> item = list ? list->GetVehicleByNameID(vehicleId) : nullptr;
    if (!item || !manager) {
        eng::Log::Error("TestDrive: no catalogue entry or vehicles manager for '" + vehicleId + "'");
        co_return;
    }
    std::shared_ptr<VehicleData> data;
    // The player's own record is preferred; if several match the name, the last one wins.
    if (const GameData* game = GameData::instance.Get())
        for (const auto& owned : game->vehicleDatas)
            if (owned && owned->name_id == vehicleId) data = owned;
    if (!data) {
        // Going through JSON fills a new record from the default, so this vehicle does not share
        // the catalogue entry's own object.
        data = std::make_shared<VehicleData>();
        eng::Json::Populate(*data, eng::Json::Write(item->default_vehicle_data));
    }
    // Without a spawn point the vehicle takes this object's position but not its rotation: the
    // angles are then zero.
    const eng::Transform* at = spawnPoint.Get();
    const Vector3 position = at ? at->position() : transform()->position();
    const Vector3 angles = at ? at->anglesDeg() : Vector3(0.0f);
    // The callback captures a handle and looks it up when it runs, because this component may be
    // gone by the time the vehicle is ready.
    eng::Handle<TestDriveSetup> self(this);
    manager->InstantiateVehicle(item, data, position, angles, [self](VehicleMain* spawned) {
        if (auto* me = self.Get()) me->OnSpawned(spawned);
    });
}

void TestDriveSetup::OnSpawned(VehicleMain* spawned) {
    if (!spawned) {
        eng::Log::Error("TestDrive: the vehicle '" + vehicleId + "' could not be made");
        return;
    }
    // Must be set before FollowVehicle below, which reads this handle.
    vehicle = spawned;
    // The scene's mud and other map pieces find the player's vehicle through the spawner.
    if (auto* spawner = VehicleSpawner::instance.Get()) spawner->vehicle = spawned;
    if (auto* vc = spawned->vehicleController.Get()) vc->input.RequestEngineStart();
    if (auto* provider = inputProvider.Get()) provider->vehicleController = spawned->vehicleController;
    AddGauges(*spawned);
    FollowVehicle(true);
    eng::Log::Info("TestDrive: " + vehicleId + " ready");
}

void TestDriveSetup::AddGauges(VehicleMain& spawned) {
    eng::Camera* camera = driveCamera.Get();
    if (!camera) return;
    eng::Transform* cockpit = eng::GameObject::Create("Gauges", camera->transform())->transform();
    cockpit->SetLocalPosition(Vector3(0.0f, -0.255f, 0.62f));
    cockpit->SetLocalScale(Vector3(0.6f));
    auto* dash = spawned.gameObject->AttachComponent<Dashboard>();
    dash->speed_needle = Dial(cockpit, "Speedometer", Vector3(-0.1f, 0.0f, 0.0f));
    dash->rpm_needle = Dial(cockpit, "Tachometer", Vector3(0.1f, 0.0f, 0.0f));
    dash->speed_maxValue = 120.0f;
    // Both needles use the ends of the tick sweep in Dial, so the two must change together. Spread
    // evenly, a top speed of 120 makes each of the eight gaps worth 15.
    dash->speed_startAngle = dash->rpm_startAngle = 135.0f;
    dash->speed_endAngle = dash->rpm_endAngle = -135.0f;
    dash->speed_needleSmoothing = dash->rpm_needleSmoothing = 0.3f;
    const auto* vc = spawned.vehicleController.Get();
    dash->rpm_maxValue = vc ? vc->engine.settings.maxRpm : 6000.0f;
}

void TestDriveSetup::LateUpdate() { FollowVehicle(false); }

void TestDriveSetup::FollowVehicle(bool jump) {
    eng::Camera* camera = driveCamera.Get();
    VehicleMain* v = vehicle.Get();
    if (!camera || !v) return;
    eng::Transform* cam = camera->transform();
    const Vector3 target = v->transform()->position() + Vector3(0.0f, 1.0f, 0.0f);
    // Dropping the vertical part keeps the camera from swinging up or down as the vehicle pitches.
    // A vehicle pointing straight up leaves almost no length to normalize, so world -z is used
    // then.
    Vector3 back = -v->transform()->forward();
    back.y = 0.0f;
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vector3(0.0f, 0.0f, -1.0f);
    // With the default settings this is 8 m behind and 4.2 m above the vehicle's origin.
    const Vector3 wanted = target + back * cameraDistance + Vector3(0.0f, cameraHeight, 0.0f);
    // The exponential makes the easing independent of the frame rate: at 60 frames a second one
    // step closes about 6.4 % of the gap, and two such steps leave the same gap as one step of
    // twice the length. A jump closes all of it.
    const float follow = jump ? 1.0f : 1.0f - std::exp(-4.0f * eng::Time::frameTime);
    cam->SetPosition(cam->position() + (wanted - cam->position()) * follow);
    cam->LookAt(target);
}

}  // namespace offroad
