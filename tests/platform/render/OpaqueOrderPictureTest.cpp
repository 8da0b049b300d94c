// A garage-like view (a room around the camera, a stand, a truck on it) drawn in the old order,
// the room first and the rest back to front, and in the new one: the picture stays the same and
// fewer samples pass the depth test, so fewer pixels are shaded only to be covered.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

MeshDrawer* Slab(const char* name, Vector3 centre, Vector3 size, Color color, bool encloses) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(centre);
    auto* r = o->AttachComponent<MeshDrawer>();
    r->mesh = Mesh::Box(size);
    auto material = std::make_shared<Material>();
    material->SetColor(color);
    r->SetCommonMaterial(material);
    r->encloses = encloses;
    return r;
}

struct Drawn {
    Image picture;
    GLuint samples = 0;
};

Drawn DrawWithQuery(const Camera& camera, const SceneData& scene) {
    RenderDevice& device = Graphics::device();
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    device.DrawView(Graphics::MakeView(camera), scene);
    glEndQuery(GL_SAMPLES_PASSED);
    Drawn out;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &out.samples);
    glDeleteQueries(1, &query);
    EXPECT_TRUE(Graphics::ReadScreen(out.picture));
    return out;
}

TEST(OpaqueOrderPicture, TheNewOrderDrawsTheSamePictureAndShadesFewerSamples) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    HeadlessRuntime rt;
    const Color ambient = SceneLighting::ambientLight;
    SceneLighting::ambientLight = Color::White();
    // The room: floor and three walls in one enclosing set, enabled first as the garage's is.
    Slab("Floor", {0, -0.1f, -2}, {28, 0.2f, 24}, Color(0.4f, 0.4f, 0.45f), true);
    Slab("BackWall", {0, 3.5f, -13.8f}, {28, 7, 0.4f}, Color(0.55f, 0.57f, 0.6f), true);
    Slab("LeftWall", {-13.8f, 3.5f, -2}, {0.4f, 7, 24}, Color(0.5f, 0.52f, 0.55f), true);
    Slab("RightWall", {13.8f, 3.5f, -2}, {0.4f, 7, 24}, Color(0.5f, 0.52f, 0.55f), true);
    Slab("Stand", {0, 0.125f, 0}, {6, 0.25f, 6}, Color(0.2f, 0.21f, 0.23f), false);
    Slab("Truck", {0, 1.2f, 0}, {2, 1.8f, 4.5f}, Color(0.8f, 0.2f, 0.1f), false);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 2.2f, 7.5f});
    eye->transform()->SetRotation(Quat::Euler(10, 180, 0));
    auto* camera = eye->AttachComponent<Camera>();
    camera->shadows = false;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 1);
    camera->SetEnabled(false);

    const SceneData ordered = Graphics::GatherScene(*camera);
    ASSERT_EQ(ordered.items.size(), 6u);
    EXPECT_FALSE(ordered.items.front().encloses) << "the truck or the stand first";
    EXPECT_TRUE(ordered.items.back().encloses);
    SceneData old = ordered;
    std::stable_sort(old.items.begin(), old.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.encloses != b.encloses) return a.encloses;
        return a.viewDepth > b.viewDepth;
    });

    const Drawn before = DrawWithQuery(*camera, old);
    const Drawn after = DrawWithQuery(*camera, ordered);
    ASSERT_EQ(before.picture.width(), after.picture.width());
    ASSERT_EQ(before.picture.height(), after.picture.height());
    int differing = 0, truckPixels = 0, covered = 0;
    for (int y = 0; y < after.picture.height(); ++y)
        for (int x = 0; x < after.picture.width(); ++x) {
            const ColorBytes a = before.picture.GetPixel(x, y), b = after.picture.GetPixel(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d > 2) ++differing;
            if (b.r > 150 && b.g < 80) ++truckPixels;
            if (!(b.b > 250 && b.r < 5 && b.g < 5)) ++covered;  // the room is open above, as the garage is
        }
    EXPECT_EQ(differing, 0);
    if (const char* keep = std::getenv("OFFROAD_SHOT_DIR")) Png::WriteFile(std::string(keep) + "/opaque-order.png", after.picture);
    EXPECT_GT(truckPixels, 500) << "the truck is in view";
    const GLuint pixels = static_cast<GLuint>(covered);
    RecordProperty("covered", covered);
    RecordProperty("samples_before", static_cast<int>(before.samples));
    RecordProperty("samples_after", static_cast<int>(after.samples));
    // Every covered pixel passes once at least; in the new order, less than half as many passes
    // beyond that as in the old one.
    EXPECT_GE(after.samples, pixels);
    EXPECT_LT(after.samples, before.samples);
    EXPECT_LT(after.samples - pixels, (before.samples - pixels) / 2) << pixels << ": " << before.samples << " -> " << after.samples;
    SceneLighting::ambientLight = ambient;
}

}  // namespace
}  // namespace eng
