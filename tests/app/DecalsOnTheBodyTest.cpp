// A save whose vehicle has three decal layers shows them on its body in "Home": the game's own
// picture, taken headless, against the same save without them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/records/GameData.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/SaveCipher.h"
#include "platform/paint/MeshRay.h"
#include "platform/render/Components.h"
#include "platform/render/Image.h"
#include "platform/render/ModelLoader.h"
#include "tests/app/GameProcess.h"
#include "tests/app/GameTestScenes.h"

namespace {

namespace fs = std::filesystem;
using offroad::DecalsData;

// Layers 5 cm off the scout's body, looking into it: on each door and on the roof.
std::vector<DecalsData::LayerData> ThreeLayers() {
    std::vector<DecalsData::LayerData> layers;
    auto model = eng::ModelLoader::Load("Models/Vehicles/scout_4x4.glb");
    EXPECT_TRUE(model);
    if (!model) return layers;
    const eng::MeshDrawer* body = nullptr;
    for (const eng::MeshDrawer* r : model->FindComponentsBelow<eng::MeshDrawer>(true))
        if (r->gameObject->name == "Body_LOD0") body = r;
    EXPECT_TRUE(body && body->mesh);
    if (!body || !body->mesh) return layers;
    const eng::Bounds b = body->mesh->bounds();
    const eng::Color yellow(1.0f, 0.85f, 0.0f, 1.0f);
    struct Aim {
        eng::Vector3 from, direction;
        eng::Quaternion rotation;
        const char* name;
    };
    // The roof: the highest of the body's top along its length.
    float roofZ = b.center().z, roofY = -1e9f;
    for (int i = -9; i <= 9; ++i) {
        const float z = b.center().z + b.extents().z * 0.1f * i;
        eng::Vector3 top;
        if (eng::paint::RayHitsMesh(*body->mesh, eng::Matrix4(1.0f), eng::Ray{{b.center().x, b.max.y + 1, z}, {0, -1, 0}}, top) &&
            top.y > roofY + 0.01f)
            roofY = top.y, roofZ = z;
    }
    const float door = b.min.y + b.size().y * 0.42f;
    for (const Aim& a : {Aim{{b.max.x + 1, door, b.center().z}, {-1, 0, 0}, eng::Quat::Euler(0, -90, 0), "num_3"},
                         Aim{{b.min.x - 1, door, b.center().z}, {1, 0, 0}, eng::Quat::Euler(0, 90, 0), "num_7"},
                         Aim{{b.center().x, b.max.y + 1, roofZ}, {0, -1, 0}, eng::Quat::Euler(90, 0, 0), "num_8"}}) {
        eng::Vector3 hit;
        EXPECT_TRUE(eng::paint::RayHitsMesh(*body->mesh, eng::Matrix4(1.0f), eng::Ray{a.from, a.direction}, hit)) << a.name;
        layers.emplace_back(a.name, "numbers", false, hit - a.direction * 0.05f, a.rotation, yellow, 0.0f, 4.0f, "metal");
    }
    return layers;
}

// The starter save of a new game, with those layers on its first vehicle, sealed as the game seals it.
std::string SaveWithLayers(const std::vector<DecalsData::LayerData>& layers) {
    auto loaded = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    EXPECT_TRUE(loaded);
    if (!loaded) return {};
    auto* data = loaded.roots.front()->FindComponent<offroad::GameData>();
    EXPECT_TRUE(data && !data->vehicleDatas.empty());
    if (!data || data->vehicleDatas.empty()) return {};
    for (const auto& l : layers) data->vehicleDatas.front()->decalsData.layer_datas.push_back(std::make_shared<DecalsData::LayerData>(l));
    const auto sealed = eng::SaveCipher::Encrypt(eng::Json::Write(*data), eng::CipherKey::Defaults());
    EXPECT_TRUE(sealed);
    return sealed ? sealed.bytes : std::string();
}

bool Yellow(eng::ColorBytes c) { return c.r > 170 && c.g > 130 && c.b < 90; }

// Yellow in the first picture where the second is not.
int YellowOnlyIn(const eng::Image& a, const eng::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += Yellow(a.GetPixel(x, y)) && !Yellow(b.GetPixel(x, y));
    return n;
}

TEST(DecalsOnTheBody, ASaveWithThreeDecalLayersShowsThemOnTheBodyInHome) {
    const fs::path dir = fs::temp_directory_path() / ("offroad-decals-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<DecalsData::LayerData> layers;
    std::string withLayers, without;
    {
        eng::HeadlessRuntime rt;
        offroad::test::RegisterGameTypesAndScenes();
        layers = ThreeLayers();
        ASSERT_EQ(layers.size(), 3u);
        withLayers = SaveWithLayers(layers);
        without = SaveWithLayers({});
    }
    ASSERT_FALSE(withLayers.empty());
    struct Run {
        std::string name, save;
        eng::Image shot;
    };
    std::vector<Run> runs{{"decals", withLayers, {}}, {"plain", without, {}}};
    for (Run& r : runs) {
        const fs::path data = dir / r.name;
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"privacy_policy":1})";
        std::ofstream(data / "gamedata.json", std::ios::binary) << r.save;
        const std::string png = (dir / (r.name + ".png")).string();
        const auto run = offroad::testing::RunGame("--data-dir " + data.string() + " --run-for 4.5 --screenshot " + png);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("on the stand"), std::string::npos) << run.output;
        ASSERT_TRUE(eng::Png::ReadFile(png, r.shot));
    }
    // Yellow numbers on the red body: in the picture with the layers, not in the one without.
    EXPECT_GT(YellowOnlyIn(runs[0].shot, runs[1].shot), 150);
    EXPECT_EQ(YellowOnlyIn(runs[1].shot, runs[0].shot), 0);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
