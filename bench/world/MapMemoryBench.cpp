// What a map scene holds once loaded, at quality 3: the bytes of the pictures and meshes its drawers
// and scenery keep on the processor side (before an upload lets the unkept pictures go: no device
// draws here), what stays of the pictures once uploaded, what a device holds of them, and the
// process's resident size after the load. The time
// is the load's; the counters are the figures to track. OFFROAD_LIST_TEXTURES=1 prints the largest
// pictures with the material and property that hold them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/save/GameDataController.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Components.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/render/QualityLevels.h"
#include "tests/support/GameTestTypes.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace {

// Reads the second number of statm, the resident pages, and skips the first. The count is in
// pages, so it is multiplied by the system's page size. If the file cannot be opened both numbers
// stay 0 and so does the result.
size_t ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Counts the elements in use, not the vectors' spare capacity. Indices take 4 bytes each, so 3000
// of them add 12000 bytes.
size_t MeshBytes(const eng::Mesh& m) {
    return m.vertices.size() * sizeof(eng::Vector3) + m.normals.size() * sizeof(eng::Vector3) +
           m.uv.size() * sizeof(eng::Vector2) + m.indices.size() * sizeof(uint32_t);
}

// Keyed by address, so a picture or mesh shared by many drawers is counted once. The pointers own
// nothing: the totals follow them, so they must be asked for while the objects still live.
struct Holdings {
    std::map<const eng::Texture*, std::string> textures;
    std::set<const eng::Mesh*> meshes;

    void Add(const std::vector<std::shared_ptr<eng::Material>>& materials) {
        // Empty material slots and unset properties are passed over. emplace keeps the first
        // entry, so a shared picture stays labelled with the first material and property that led
        // to it.
        for (const auto& material : materials)
            if (material)
                for (const auto& [property, texture] : material->Textures())
                    if (texture) textures.emplace(texture.get(), material->shader + " " + property);
    }
    void Add(const std::shared_ptr<eng::Mesh>& mesh) {
        if (mesh) meshes.insert(mesh.get());
    }
    size_t TextureBytes() const {
        size_t n = 0;
        for (const auto& [texture, label] : textures) n += texture->image.byteSize();
        return n;
    }
    // What stays in the process once every picture is uploaded: the pixels of the kept ones.
    size_t KeptPixelBytes() const {
        size_t n = 0;
        for (const auto& [texture, label] : textures)
            if (texture->keepPixels) n += texture->image.byteSize();
        return n;
    }
    // What a device holds of them: RGBA8, a third more with mipmaps.
    size_t DeviceBytes() const {
        size_t n = 0;
        for (const auto& [texture, label] : textures) n += DeviceBytesOf(*texture);
        return n;
    }
    static size_t DeviceBytesOf(const eng::Texture& t) {
        // Both sides are widened before the product is formed, so it is computed in size_t.
        const size_t level = static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4;
        // Multiplied before it is divided, as 4 / 3 alone would be 1 in integers. A 1024x1024
        // picture takes 4194304 bytes, or 5592405 with mipmaps.
        return t.mipmaps ? level * 4 / 3 : level;
    }
    size_t MeshBytesHeld() const {
        size_t n = 0;
        for (const eng::Mesh* mesh : meshes) n += MeshBytes(*mesh);
        return n;
    }
};

// Walks from each root of the active scene to the drawers below it. Without an active scene the
// result is empty and its totals are all 0.
Holdings SceneHoldings() {
    Holdings held;
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    if (!scene) return held;
    for (const auto& root : scene->Roots()) {
        if (!root) continue;
        for (eng::MeshDrawer* drawer : root->FindComponentsBelow<eng::MeshDrawer>(true)) {
            held.Add(drawer->mesh);
            held.Add(drawer->commonMaterials);
        }
        // Every detail level of every layer is added, whichever of them would be drawn at a given
        // distance.
        for (eng::InstanceDrawer* drawer : root->FindComponentsBelow<eng::InstanceDrawer>(true))
            for (const eng::InstanceLayer& layer : drawer->Layers())
                for (const auto& level : layer.levels) {
                    held.Add(level.mesh);
                    held.Add(level.materials);
                }
    }
    return held;
}

// Ranks by the device size rather than the processor-side bytes, and writes to stderr, apart from
// the benchmark's own results.
void ListLargest(const std::string& scene, const Holdings& held) {
    std::vector<std::pair<size_t, std::string>> rows;
    for (const auto& [texture, label] : held.textures)
        rows.emplace_back(Holdings::DeviceBytesOf(*texture),
                          label + " " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                              (texture->mipmaps ? " mipmapped" : "") + (texture->keepPixels ? " kept" : ""));
    // Sorting through reverse iterators leaves the largest first; equal sizes fall in reverse
    // order of their labels.
    std::sort(rows.rbegin(), rows.rend());
    // At most 12 rows, fewer if the scene holds fewer. A megabyte is 1048576 bytes here, so a
    // mipmapped 1024x1024 picture prints as 5.3 MB.
    for (size_t i = 0; i < std::min<size_t>(rows.size(), 12); ++i)
        std::fprintf(stderr, "%s: %8.1f MB %s\n", scene.c_str(), rows[i].first / 1048576.0, rows[i].second.c_str());
}

void MapMemory(benchmark::State& state, const std::string& scene) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::test::RegisterTypesThroughGarage();
    // Read after the types are registered and before the runtime exists, so the growth leaves out
    // what the program already held. Both maps run in one process, so each run takes its own
    // baseline.
    const size_t before = ResidentBytes();
    // Declared outside the loop because the counters are set after it, when the runtime and the
    // scene's pointers are gone.
    size_t textureBytes = 0, keptBytes = 0, deviceBytes = 0, meshBytes = 0, textures = 0, resident = 0;
    for (auto _ : state) {
        eng::HeadlessRuntime runtime;
        eng::QualityLevels::SetQualityLevel(3);
        const auto saveDir = std::filesystem::temp_directory_path() / "offroad-map-memory-bench";
        std::filesystem::create_directories(saveDir);
        // The manager is marked to outlive scene changes before the map is loaded, otherwise the
        // load could take it away with the old scene.
        if (auto keeper = eng::Documents::LoadTemplate("Templates/GameManager.json")) eng::DontDestroyOnLoad(eng::Instantiate(keeper.get()));
        eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/ContentPack");
        // Points the saves at the temporary folder, so the run keeps its own save file. It comes
        // after the template is instantiated, since the controller's instance has to exist first.
        if (auto* controller = offroad::GameDataController::instance.Get()) controller->saveFile = (saveDir / "gamedata.json").string();
        eng::Documents::RegisterScene(scene, "Scenes/" + scene + ".json");
        if (!eng::SceneManager::LoadScene(scene)) {
            state.SkipWithError("the map scene does not load");
            return;
        }
        // LoadScene returning is not enough: the figures wait until the spawner holds a vehicle,
        // and the run is skipped with an error if that does not happen within the limit of 30.
        if (!runtime.RunUntil([] { return offroad::VehicleSpawner::instance && offroad::VehicleSpawner::instance->vehicle; }, 30.0)) {
            state.SkipWithError("the player's vehicle was not spawned");
            return;
        }
        // Counted while the scene stands: the pointers are the scene's own.
        const Holdings held = SceneHoldings();
        textureBytes = held.TextureBytes();
        keptBytes = held.KeptPixelBytes();
        deviceBytes = held.DeviceBytes();
        meshBytes = held.MeshBytesHeld();
        textures = held.textures.size();
        // Taken while the runtime and the scene are still up, so it shows the loaded state and not
        // what is left after the teardown.
        resident = ResidentBytes();
        if (std::getenv("OFFROAD_LIST_TEXTURES")) ListLargest(scene, held);
        // The manager was kept across scene loads, so it is destroyed by hand here.
        if (eng::GameObject* keeper = eng::GameObject::Find("GameManager")) eng::Destroy(keeper);
    }
    state.counters["texture_bytes"] = static_cast<double>(textureBytes);
    state.counters["kept_pixel_bytes"] = static_cast<double>(keptBytes);
    state.counters["device_texture_bytes"] = static_cast<double>(deviceBytes);
    state.counters["mesh_bytes"] = static_cast<double>(meshBytes);
    state.counters["textures"] = static_cast<double>(textures);
    state.counters["resident_bytes"] = static_cast<double>(resident);
    // The sizes are unsigned: a resident size below the baseline would wrap to a huge number, so
    // it is reported as 0.
    state.counters["resident_growth_bytes"] = static_cast<double>(resident > before ? resident - before : 0);
}

// One iteration, so the map is loaded once and the counters describe that single load.
BENCHMARK_CAPTURE(MapMemory, Valley, std::string("Valley"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MapMemory, Quarry, std::string("Quarry"))->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
