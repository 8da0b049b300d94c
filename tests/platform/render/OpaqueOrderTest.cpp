// Opaque things draw nearest first, and those that enclose the camera after all the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/OpaqueOrder.h"

namespace eng {
namespace {

// Name() has only z, encloses and visible to find an item by, so no two entries of one case may
// share all three.
struct Placed {
    const char* name;
    float z;  // box centre along the view
    bool encloses;
    bool visible = true;
};

struct OrderCase {
    const char* what;
    // The order here matters only for ties, since the sort is stable; the cases list things out of
    // drawing order so that a sort that does nothing would fail.
    std::vector<Placed> items;  // in gathering order
    std::string expected;       // names in drawing order
};

Bounds Around(const Vector3& centre) { return {centre - Vector3(0.5f), centre + Vector3(0.5f)}; }

// Turns sorted items back into a string of names by matching on value, because the items carry no
// name of their own. An item that matches nothing adds no letter and a duplicate entry adds two,
// so either shows up as a mismatch with the expected string. The exact float comparison holds
// because the table's z values are whole numbers or 0.5, which survive the half-unit offsets in
// Around without rounding.
std::string Names(const std::vector<DrawItem>& items, const std::vector<Placed>& placed) {
    std::string out;
    for (const DrawItem& item : items)
        for (const Placed& p : placed)
            if (item.worldBounds.center().z == p.z && item.encloses == p.encloses && item.visible == p.visible) out += p.name;
    return out;
}

TEST(OpaqueOrder, NearestFirstAndEnclosingLastForATableOfScenes) {
    // The last case shows the rank of the three keys: visible first, then not enclosing, then
    // nearer. Of h(-20, hidden), r(0, encloses), a(20) and g(-30, hidden, encloses), a leads
    // although it is farthest, r follows as the enclosing one in view, and h precedes g although g
    // has the smaller z.
    const std::vector<OrderCase> cases = {
        {"far to near becomes near to far", {{"c", 30, false}, {"b", 20, false}, {"a", 10, false}}, "abc"},
        {"an enclosing room around the eye goes last", {{"r", 0.5f, true}, {"s", 8, false}, {"t", 6, false}}, "tsr"},
        {"enclosing items keep depth order among themselves", {{"y", 50, true}, {"x", 1, true}, {"a", 9, false}}, "axy"},
        {"behind the eye counts as nearest", {{"a", 5, false}, {"b", -5, false}}, "ba"},
        {"only enclosing items", {{"y", 2, true}, {"x", 1, true}}, "xy"},
        {"casters outside the view go after all that is drawn",
         {{"h", -20, false, false}, {"r", 0, true}, {"a", 20, false}, {"g", -30, true, false}}, "arhg"},
    };
    for (const OrderCase& c : cases) {
        std::vector<DrawItem> items;
        for (const Placed& p : c.items) {
            DrawItem item;
            item.worldBounds = Around(Vector3(0, 0, p.z));
            item.encloses = p.encloses;
            item.visible = p.visible;
            items.push_back(item);
        }
        // With the eye at the origin looking along +z, a box's z is its depth, so the table can be
        // read directly.
        OpaqueOrder::Sort(items, Vector3(0.0f), Vector3(0, 0, 1));
        EXPECT_EQ(Names(items, c.items), c.expected) << c.what;
    }
}

// All four centres lie at z = 5 and differ only in x, which is across the view and serves as their
// identity. A sort that is not stable could make equal items swap places from one frame to the
// next.
TEST(OpaqueOrder, EqualDepthsKeepTheGatheringOrder) {
    std::vector<DrawItem> items(4);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].worldBounds = Around(Vector3(static_cast<float>(i), 0, 5));
        // The alternating flag would split the items into 0, 2 and 1, 3 if casting shadows ever
        // became a sort key.
        items[i].castShadows = (i % 2) == 0;
    }
    OpaqueOrder::Sort(items, Vector3(0.0f), Vector3(0, 0, 1));
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].worldBounds.center().x, static_cast<float>(i));
}

TEST(OpaqueOrder, TheDepthFollowsTheCameraNotTheWorldAxes) {
    // Seen from +x looking down -x, the item at x = 2 is nearer than the one at x = -6.
    std::vector<DrawItem> items(2);
    items[0].worldBounds = Around(Vector3(-6, 0, 0));
    items[1].worldBounds = Around(Vector3(2, 0, 0));
    // Depth is the centre's offset from the eye measured along the view direction: (2 - 10) * -1 =
    // 8 and (-6 - 10) * -1 = 16. Both centres have z = 0, so sorting by world z would leave the
    // farther item first.
    OpaqueOrder::Sort(items, Vector3(10, 0, 0), Vector3(-1, 0, 0));
    EXPECT_EQ(items[0].worldBounds.center().x, 2.0f);
    EXPECT_FLOAT_EQ(items[0].viewDepth, 8.0f);
    EXPECT_FLOAT_EQ(items[1].viewDepth, 16.0f);
}

// Runs the same rule through GatherScene, where the drawer's encloses flag has to reach its item.
// From the eye at z = -10 the depths are 1 for the room, 10 for the near box and 20 for the far
// one, so by depth alone the room would come first.
TEST(OpaqueOrder, AGatheredSceneDrawsNearestFirstWithTheEnclosingDrawerLast) {
    HeadlessRuntime rt;
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 1, -10});
    auto* camera = eye->AttachComponent<Camera>();
    camera->shadows = false;
    auto add = [](const char* name, Vector3 at, bool encloses) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        auto* r = o->AttachComponent<MeshDrawer>();
        r->mesh = Mesh::Box();
        r->encloses = encloses;
        // The mesh pointer identifies the drawer in the checks below, which needs each drawer to
        // have a mesh of its own. The drawer keeps the mesh alive.
        return r->mesh.get();
    };
    // Enabled as a room is built: the room first, then what stands in it, farthest first.
    const Mesh* room = add("Room", {0, 1, -9}, true);
    const Mesh* far = add("Far", {0, 1, 10}, false);
    const Mesh* near = add("Near", {0, 1, 0}, false);
    const SceneData scene = Graphics::GatherScene(*camera);
    ASSERT_EQ(scene.items.size(), 3u);
    EXPECT_EQ(scene.items[0].mesh, near);
    EXPECT_EQ(scene.items[1].mesh, far);
    EXPECT_EQ(scene.items[2].mesh, room);
    EXPECT_LT(scene.items[0].viewDepth, scene.items[1].viewDepth);
}

TEST(OpaqueOrder, TurningTheCameraReordersTheDrawingButKeepsTheShadowMap) {
    HeadlessRuntime rt;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50, 30, 0));
    sun->AttachComponent<Light>()->shadows = LightShadows::Hard;
    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AttachComponent<Camera>();
    camera->shadows = true;
    std::vector<const Mesh*> meshes;
    // The box at z = -6 is made first, so meshes[0] lies behind the unturned camera and meshes[1]
    // ahead of it.
    for (float z : {-6.0f, 6.0f}) {
        GameObject* o = GameObject::Create("Box");
        o->transform()->SetPosition({0, 0, z});
        auto* r = o->AttachComponent<MeshDrawer>();
        r->mesh = Mesh::Box();
        meshes.push_back(r->mesh.get());
    }
    eye->transform()->SetRotation(Quat::Euler(0, 0, 0));
    const SceneData ahead = Graphics::GatherScene(*camera);
    eye->transform()->SetRotation(Quat::Euler(0, 180, 0));
    const SceneData behind = Graphics::GatherScene(*camera);
    // The box out of view is still gathered, since it may cast a shadow into the view.
    ASSERT_EQ(ahead.items.size(), 2u);
    ASSERT_EQ(behind.items.size(), 2u);
    // Only the box ahead is in view: it comes first either way round.
    EXPECT_EQ(ahead.items[0].mesh, meshes[1]);
    // Depth alone would put the hidden box first, at -6 against 6; being in view has to outrank
    // being near.
    EXPECT_EQ(behind.items[0].mesh, meshes[0]);
    // Without shadows the two keys could be equal for no good reason, so the comparison below
    // would prove nothing.
    ASSERT_TRUE(ahead.light.shadows);
    EXPECT_EQ(ahead.light.casterKey, behind.light.casterKey) << "the shadow map would be drawn again for a turn";
}

}  // namespace
}  // namespace eng
