// The garage is open above and its sun shines in from there: nothing of the room may stand
// between the sun and the stand with its vehicle, or its shadow lies across them with nothing in
// view that casts it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "tests/garage/stand/HomeStand.h"

using namespace offroad;

namespace {

// Distance along the ray to the triangle, or a negative number when the ray misses it.
float RayHitsTriangle(const eng::Vector3& from, const eng::Vector3& dir, const eng::Vector3& a, const eng::Vector3& b,
                      const eng::Vector3& c) {
    const eng::Vector3 e1 = b - a, e2 = c - a;
    const eng::Vector3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-9f) return -1.0f;
    const eng::Vector3 t = from - a;
    const float u = glm::dot(t, p) / det;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const eng::Vector3 q = glm::cross(t, e1);
    const float v = glm::dot(dir, q) / det;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    return glm::dot(e2, q) / det;
}

struct Blocker {
    std::string renderer;
    eng::Vector3 at;
};

TEST(GarageSunlightTest, NothingOfTheRoomShadowsTheStandOrAVehicleOnIt) {
    test::HomeStand home(test::TestName());
    ASSERT_TRUE(home.loaded);
    home.runtime.Step();
    auto* garage = GarageManager::instance.Get();
    ASSERT_NE(garage, nullptr);
    eng::GameObject* sunObject = eng::GameObject::Find("Garage/Sun");
    ASSERT_NE(sunObject, nullptr);
    auto* sun = sunObject->FindComponent<eng::Light>();
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->shadows, eng::LightShadows::None) << "the garage's sun casts shadows";
    const eng::Vector3 towardsSun = -glm::normalize(sun->direction());
    ASSERT_GT(towardsSun.y, 0.3f) << "the sun shines from above";

    const std::vector<eng::MeshDrawer*> room = garage->environment->FindComponentsBelow<eng::MeshDrawer>(true);
    ASSERT_FALSE(room.empty());
    // The turntable, 3.3 m round, and a vehicle up to 3 m tall on it.
    const eng::Vector3 stand = garage->spawnPoint->position();
    std::vector<Blocker> blocked;
    for (float height : {0.05f, 1.0f, 2.0f, 3.0f})
        for (float radius : {0.0f, 1.0f, 2.0f, 3.2f})
            for (int i = 0; i < (radius == 0.0f ? 1 : 16); ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
                const eng::Vector3 p = stand + eng::Vector3(radius * std::cos(a), height, radius * std::sin(a));
                for (eng::MeshDrawer* r : room) {
                    const eng::Mesh* mesh = r->mesh.get();
                    if (!mesh || !r->castShadows) continue;
                    const eng::Matrix4 m = r->transform()->localToWorldMatrix();
                    auto world = [&](uint32_t k) { return eng::Vector3(m * eng::Vector4(mesh->vertices[k], 1.0f)); };
                    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                        const float hit = RayHitsTriangle(p, towardsSun, world(mesh->indices[t]), world(mesh->indices[t + 1]),
                                                          world(mesh->indices[t + 2]));
                        // The stand's own top is what the points stand on.
                        if (hit > 0.02f) {
                            blocked.push_back({r->gameObject->name, p + towardsSun * hit});
                            break;
                        }
                    }
                }
            }
    for (const Blocker& b : blocked)
        ADD_FAILURE() << b.renderer << " stands between the sun and the stand at (" << b.at.x << ", " << b.at.y << ", "
                      << b.at.z << ")";
}

}  // namespace
