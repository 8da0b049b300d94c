// Free roam's finds on the null device: one frame of a map with 10 crates, 20 floating tokens
// and the satellite station with its 5 cards, against the same frame without them (goal: under
// 0.1 ms of CPU more), and placing them all when the map starts (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FrameTestTypes.h"
#include "frame/startup/GameManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "vehicle/VehicleTypes.h"
#include "world/WorldTypes.h"
#include "world/finds/CratesManager.h"
#include "world/finds/PickUpsManager.h"
#include "world/finds/SatCom.h"
#include "world/finds/SpawnableSurface.h"

namespace {

// Both kinds of benchmark call this before they create their runtime. The library may run a
// benchmark function several times to settle its iteration count, so everything called here has to
// bear being repeated in one process.
void Setup() {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::test::RegisterTypesThroughFrame();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    offroad::RegisterVehicleTypes();
    offroad::RegisterWorldTypes();
    eng::Input::SetScreenSize({1280.0f, 720.0f});
    eng::Physics::EnsureInstalled();
    eng::Physics::World();
    eng::Graphics::Install();
}

// Flat ground at height 0, with a game manager whose map has the same extent: 65 samples make 64
// gaps of 16, which is 1024 along each side. The object is moved back by half of that, 512, in x
// and z. Change the samples, the spacing, the offset and the map size together.
void Ground() {
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = hf->samplesZ = 65;
    hf->spacingX = hf->spacingZ = 16.0f;
    hf->heights.assign(static_cast<size_t>(hf->samplesX * hf->samplesZ), 0.0f);
    eng::GameObject* go = eng::GameObject::Create("Ground");
    go->transform()->SetLocalPosition(eng::Vector3(-512.0f, 0.0f, -512.0f));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    auto* manager = eng::GameObject::Create("GameManager")->AttachComponent<offroad::GameManager>();
    manager->gameMap = std::make_shared<offroad::GameMap>();
    manager->gameMap->size = 1024;
}

// Makes an inactive instance of the file's first root under the parent, to serve as a prefab. The
// instance is a copy, so it outlives the document loaded here. A file that does not load gives
// null, which Finds passes on as the prefab.
eng::GameObject* Template(const std::string& path, eng::Transform* parent) {
    auto doc = eng::Documents::LoadTemplateFile(path);
    if (!doc) return nullptr;
    eng::GameObject* o = eng::Instantiate(doc.roots.front().get(), parent);
    o->SetActivation(false);
    return o;
}

eng::GameObject* Inactive(const std::string& name) {
    eng::GameObject* o = eng::GameObject::Create(name);
    o->SetActivation(false);
    return o;
}

// The finds as a map holds them, not started yet: activate the returned root to place them.
eng::GameObject* Finds() {
    // The root is inactive before anything is attached below it, so the managers do not start
    // while their prefabs and lists are still being filled in.
    eng::GameObject* root = Inactive("Finds");
    eng::GameObject* surfaceObject = eng::GameObject::Create("SpawnableSurface", root->transform());
    auto* surface = surfaceObject->AttachComponent<offroad::SpawnableSurface>();
    // A grid 9 wide with 90 between points, from -400 to 320 in x and z. With 80 points the ninth
    // row is one short: i = 79 gives column 7, row 8, so x = 230, z = 320. The height of 60 keeps
    // them all above the ground at 0.
    for (int i = 0; i < 80; ++i) surface->surfaceVertices.emplace_back(-400.0f + 90.0f * (i % 9), 60.0f, -400.0f + 90.0f * (i / 9));
    eng::GameObject* paths = eng::GameObject::Create("Paths", surfaceObject->transform());
    // The path points run in a straight line from x = -300 to 270.
    for (int i = 0; i < 20; ++i)
        eng::GameObject::Create("P", paths->transform())->transform()->SetPosition(eng::Vector3(-300.0f + 30.0f * i, 20.0f, 50.0f));
    surface->spawnPointsPaths_container = paths;

    eng::GameObject* cratesObject = eng::GameObject::Create("Crates", root->transform());
    auto* crates = cratesObject->AttachComponent<offroad::CratesManager>();
    crates->supplyCrate = Template("Templates/Finds/SupplyCrate.json", cratesObject->transform());
    crates->dropCrate = Template("Templates/Finds/SupplyDrop.json", cratesObject->transform());
    offroad::CrateItem cash;
    cash.value = 500;
    // The list takes a copy, so the item's value has to be set before this line. The same goes for
    // the cash entry further down.
    crates->supplyCrateItems = {cash};

    eng::GameObject* pickUpsObject = eng::GameObject::Create("PickUps", root->transform());
    auto* pickUps = pickUpsObject->AttachComponent<offroad::PickUpsManager>();
    offroad::PickUpsManager::Cash entry;
    entry.id = "cash_100";
    entry.cash_amount = 100;
    entry.prefab = Template("Templates/Finds/CashToken.json", pickUpsObject->transform());
    pickUps->pickUps_cash = {entry};

    eng::GameObject* station = eng::GameObject::Create("SatCom", root->transform());
    auto* satCom = station->AttachComponent<offroad::SatCom>();
    satCom->pickUpPrefab = Template("Templates/Finds/SatComCard.json", station->transform());
    return root;
}

// Runs the same steps with and without the finds, so the difference between the two benchmarks is
// what the finds cost. A change to the setup has to apply to both.
void Frames(benchmark::State& state, bool withFinds) {
    Setup();
    eng::HeadlessRuntime rt;
    Ground();
    rt.Frames(2);
    if (withFinds) Finds()->SetActivation(true);
    // Twenty untimed frames let the placing at the start pass, leaving the loop with the running
    // cost alone.
    rt.Frames(20);
    for (auto _ : state) rt.Step();
    // What the frames carried, to be sure the finds were there.
    const auto* crates = offroad::CratesManager::instance.Get();
    state.counters["crates"] = crates ? static_cast<double>(crates->supplyCratesSpawned.size()) : 0.0;
    // The path repeats the names given in Finds; if either is renamed there, the lookup fails and
    // the counter shows 0.
    const auto* pickUps = eng::GameObject::Find("Finds/PickUps");
    const auto* manager = pickUps ? pickUps->FindComponent<offroad::PickUpsManager>() : nullptr;
    // Tokens are kept in two lists, one of them for the paths, and only their sum is the full
    // count.
    state.counters["tokens"] =
        manager ? static_cast<double>(manager->spawnedPickUps.size() + manager->spawnedPickUpsPaths.size()) : 0.0;
}

void BM_FreeRoamFrameWithoutFinds(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_FreeRoamFrameWithoutFinds)->Unit(benchmark::kMicrosecond);

void BM_FreeRoamFrameWith10Crates20TokensAndTheStation(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_FreeRoamFrameWith10Crates20TokensAndTheStation)->Unit(benchmark::kMicrosecond);

// Times the activation of a complete set of finds and the frame after it. Loading the templates
// and building the objects happen while the clock is paused, and so does the removal.
void BM_PlacingTheFindsAtMapStart(benchmark::State& state) {
    Setup();
    eng::HeadlessRuntime rt;
    Ground();
    rt.Frames(2);
    for (auto _ : state) {
        state.PauseTiming();
        eng::GameObject* root = Finds();
        state.ResumeTiming();
        root->SetActivation(true);
        // This step is timed so that work the components leave to their first frame is counted as
        // placing.
        rt.Step();
        state.PauseTiming();
        // Each pass removes its own set and steps once more, so that sets do not pile up and slow
        // the later passes.
        eng::Destroy(root);
        rt.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlacingTheFindsAtMapStart)->Unit(benchmark::kMillisecond);

}  // namespace
