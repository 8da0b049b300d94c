// The content's mud patches and map barriers: the track masks are seen by the patches' cameras and
// by no other camera, every map patch has its camera and textures, and each map's barrier shows
// near the map's edge and hides in its middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/world/ground/MapStandIn.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "world/ground/MapLimits.h"
#include "world/ground/Mud.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr uint32_t kMaskBit = 1u << 29;

// Read as plain documents, so that scenes whose types live in the executable are looked at too.
void WalkObjects(const nlohmann::ordered_json& object, bool underMud,
                 const std::function<void(const nlohmann::ordered_json&, bool)>& visit) {
    bool mud = underMud;
    if (object.contains("components"))
        for (const auto& c : object["components"]) mud = mud || c.value("type", "") == "Mud";
    visit(object, mud);
    if (object.contains("children"))
        for (const auto& child : object["children"]) WalkObjects(child, mud, visit);
}

TEST(MudAndBarrierContent, OnlyTheMudCamerasSeeTheTrackMasks) {
    int mudCameras = 0, otherCameras = 0, masks = 0;
    const std::filesystem::path content = eng::Paths::ContentFolder();
    for (const char* folder : {"Scenes", "Templates"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const auto doc = nlohmann::ordered_json::parse(in, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << entry.path();
            const std::string file = entry.path().filename().string();
            auto visit = [&](const nlohmann::ordered_json& o, bool underMud) {
                if (!o.contains("components")) return;
                for (const auto& c : o["components"]) {
                    const std::string type = c.value("type", "");
                    if (type == "DynamicMeshDrawer" && file == "WheelTrackMask.json") {
                        ++masks;
                        EXPECT_EQ(o.value("layer", 0), 29) << o.value("name", "");
                    }
                    if (type != "Camera") continue;
                    const uint32_t mask = c.contains("fields") ? c["fields"].value("cullingMask", 0xffffffffu) : 0xffffffffu;
                    if (underMud) {
                        ++mudCameras;
                        EXPECT_EQ(mask, kMaskBit) << file << " " << o.value("name", "");
                    } else {
                        ++otherCameras;
                        EXPECT_EQ(mask & kMaskBit, 0u) << file << " " << o.value("name", "");
                    }
                }
            };
            if (doc.contains("objects"))
                for (const auto& o : doc["objects"]) WalkObjects(o, false, visit);
            else
                WalkObjects(doc, false, visit);
        }
    // Seven patches in the quarry, four in the valley, one in the drive scene; the map, drive,
    // garage and driving-view cameras.
    EXPECT_GE(mudCameras, 12);
    EXPECT_GE(otherCameras, 6);
    EXPECT_EQ(masks, 2);
}

class MapMudAndBarrier : public ::testing::TestWithParam<std::string> {};

TEST_P(MapMudAndBarrier, PatchesRecordNearTheVehicleAndTheBarrierShowsAtTheEdge) {
    test::MapWithStandIn map(GetParam());
    ASSERT_TRUE(map.Ready());
    eng::GameObject* patches = eng::GameObject::Find("MudPatches");
    ASSERT_TRUE(patches);
    std::vector<Mud*> muds = patches->FindComponentsBelow<Mud>();
    ASSERT_GE(muds.size(), 3u);
    for (Mud* m : muds) {
        ASSERT_TRUE(m->cam.Get()) << m->gameObject->name;
        ASSERT_TRUE(m->renderTextureMud) << m->gameObject->name;
        EXPECT_EQ(m->renderTextureMud->width(), 512);
        EXPECT_TRUE(m->mudTrackMaskRenderer.Get() && m->mudTrackMaskRenderer->mesh) << m->gameObject->name;
    }
    eng::GameObject* barrier = eng::GameObject::Find("MapBarrier");
    ASSERT_TRUE(barrier);
    auto* renderer = barrier->FindComponent<eng::MeshDrawer>();
    ASSERT_TRUE(renderer && renderer->mesh);
    EXPECT_FALSE(renderer->IsEnabled());

    // The vehicle by the first patch, then near the west edge, in the middle, near the north edge.
    const Vector3 first = muds.front()->transform()->position();
    map.StandAt(first.x + 5.0f, first.z);
    map.Hand();
    int renders = 0;
    muds.front()->cam->afterDraw.Subscribe([&](eng::Camera*) { ++renders; });
    map.runtime.RunFor(1.0);
    EXPECT_GE(renders, 20);
    EXPECT_LE(renders, 26);
    EXPECT_LT(muds.front()->playerDistance, 64.0f);

    map.StandAt(60.0f, 1024.0f);
    map.runtime.RunFor(0.5);
    EXPECT_TRUE(renderer->IsEnabled());
    map.StandAt(1024.0f, 1024.0f);
    map.runtime.RunFor(0.5);
    EXPECT_FALSE(renderer->IsEnabled());
    map.StandAt(1024.0f, 1990.0f);
    map.runtime.RunFor(0.5);
    EXPECT_TRUE(renderer->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Maps, MapMudAndBarrier, ::testing::Values("Valley", "Quarry"));

}  // namespace
