#pragma once
// Free roam's finds over a windowless world on the virtual clock: the catalogues and the player
// state, flat ground at y = 0, the map HUD with its notices, and a spawn surface whose points float
// over the ground; the crate, drop, token and card templates are the game's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/WorldTypes.h"
#include "world/finds/CratesManager.h"
#include "world/finds/PickUpsManager.h"
#include "world/finds/SatCom.h"
#include "world/finds/SpawnableSurface.h"
#include "world/hud/FloatingNotificationsManager.h"
#include "world/hud/UIMap.h"

namespace offroad::test {

// The test's own data folder, set before the player state reads or writes anything.
struct FindsDataFolder {
    FindsDataFolder() {
        dir = offroad::test::FreshTestFolder("offroad-finds");
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
    }
    std::filesystem::path dir;
};

struct FindsWorld : FindsDataFolder, VehicleWorld {
    explicit FindsWorld(int mapSize = 120) {
        eng::Input::SetScreenSize({1280.0f, 720.0f});
        // The world the rays look into, made before anything is placed, as the game makes it.
        eng::Physics::EnsureInstalled();
        eng::Physics::World();
        RegisterWorldTypes();
        eng::Tweens::KillAll();
        eng::Random::Seed(29);
        data = GameData::instance.Get();
        manager = GameManager::instance.Get();
        manager->gameMode = GameManager::GameMode::free_roam;
        manager->gameMap = std::make_shared<GameMap>();
        manager->gameMap->scene_name = "Valley";
        manager->gameMap->size = mapSize;
        auto hud = eng::Documents::LoadTemplateFile("Templates/UI/GameUI.json");
        EXPECT_TRUE(hud) << (hud.errors.empty() ? "" : hud.errors.front());
        if (hud) hudRoot = eng::Instantiate(hud.roots.front().get());
        map = UIMap::instance.Get();
        if (map) map->mapPivotOffset = eng::Vector3(-60.0f, 0.0f, -60.0f);
        // A physics step puts the ground into the world for the rays.
        rt.RunFor(0.1);
    }
    ~FindsWorld() {
        eng::Tweens::KillAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static eng::GameObject* Inactive(const std::string& name) {
        eng::GameObject* o = eng::GameObject::Create(name);
        o->SetActivation(false);
        return o;
    }

    // A surface at the origin with these points (its own space) and path points (the world's).
    SpawnableSurface* Surface(const std::vector<eng::Vector3>& vertices, const std::vector<eng::Vector3>& paths = {}) {
        eng::GameObject* o = Inactive("SpawnableSurface");
        auto* s = o->AttachComponent<SpawnableSurface>();
        s->surfaceVertices = vertices;
        if (!paths.empty()) {
            eng::GameObject* container = eng::GameObject::Create("Paths", o->transform());
            for (const eng::Vector3& p : paths) eng::GameObject::Create("P", container->transform())->transform()->SetPosition(p);
            s->spawnPointsPaths_container = container;
        }
        o->SetActivation(true);
        return s;
    }
    // n points on a 10 m grid, 20 m over the ground, within the flat ground's 128 m.
    static std::vector<eng::Vector3> Grid(int n) {
        std::vector<eng::Vector3> out;
        for (int i = 0; i < n; ++i) out.emplace_back(-50.0f + 10.0f * (i % 10), 20.0f, -50.0f + 10.0f * (i / 10));
        return out;
    }

    // A template of the game's content, inactive under parent, as the map's finds hold it.
    static eng::GameObject* Template(const std::string& path, eng::Transform* parent) {
        auto doc = eng::Documents::LoadTemplateFile(path);
        EXPECT_TRUE(doc) << path << ": " << (doc.errors.empty() ? "" : doc.errors.front());
        if (!doc) return nullptr;
        eng::GameObject* o = eng::Instantiate(doc.roots.front().get(), parent);
        o->SetActivation(false);
        return o;
    }

    // The crates manager with the game's templates and panel, and these tables; started at once.
    CratesManager* Crates(std::vector<CrateItem> crateItems, std::vector<CrateItem> dropItems = {}, int count = 10) {
        eng::GameObject* o = Inactive("Crates");
        auto* m = o->AttachComponent<CratesManager>();
        m->supplyCrate = Template("Templates/Finds/SupplyCrate.json", o->transform());
        m->dropCrate = Template("Templates/Finds/SupplyDrop.json", o->transform());
        m->supplyCrateItems = std::move(crateItems);
        m->supplyDropItems = std::move(dropItems);
        m->maxSupplyCrates = count;
        if (!panelRoot) {
            auto doc = eng::Documents::LoadTemplateFile("Templates/UI/CratePanel.json");
            EXPECT_TRUE(doc);
            if (doc) panelRoot = eng::Instantiate(doc.roots.front().get());
        }
        if (panelRoot) m->cratePanel = panelRoot->transform()->Find("Crate")->gameObject;
        o->SetActivation(true);
        rt.Step();
        return m;
    }

    static CrateItem Item(CrateItem::ItemType type, int value, int weight = 50, const std::string& id = "item") {
        CrateItem item;
        item.itemID = id;
        item.item_type = type;
        item.value = value;
        item.chance_weight = weight;
        return item;
    }

    eng::GameObject* Panel(const std::string& path) const {
        eng::Transform* t = panelRoot ? panelRoot->transform()->Find(path) : nullptr;
        return t ? t->gameObject : nullptr;
    }

    // The player's vehicle as the rest of the game finds it.
    VehicleMain* PlayerVehicle(const std::string& id = "scout_4x4") {
        VehicleMain* vm = CreateDefault(id);
        if (!vm) return nullptr;
        eng::GameObject* o = Inactive("Spawner");
        auto* spawner = o->AttachComponent<VehicleSpawner>();
        o->SetActivation(true);
        spawner->vehicle = vm;
        return vm;
    }

    bool Saved() const { return std::filesystem::exists(dir / "gamedata.json"); }
    void ForgetSave() const { std::filesystem::remove(dir / "gamedata.json"); }

    GameData* data = nullptr;
    GameManager* manager = nullptr;
    eng::GameObject* hudRoot = nullptr;
    eng::GameObject* panelRoot = nullptr;
    UIMap* map = nullptr;
};

}  // namespace offroad::test
