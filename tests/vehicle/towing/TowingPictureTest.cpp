// The truck on the offscreen GL renderer with its winch cable out to a tree and the flatbed on its
// hitch, checked by pixels; the picture is kept as towing_scene.png in the test's picture folder
// (tests/PictureFolder.h).
#include <gtest/gtest.h>

#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "tests/PictureFolder.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/vehicle/towing/TowingTestWorld.h"

namespace offroad {
namespace {

using test::TowingWorld;

// Draws only: no collider is attached, so bodies neither rest on nor hit what it makes. The box is
// centred on the given point, so the field, 0.1 thick at -0.05, has its top at height 0.
eng::GameObject* Solid(const char* name, const eng::Vector3& size, const eng::Vector3& at, const eng::Color& colour) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* drawer = go->AttachComponent<eng::MeshDrawer>();
    drawer->mesh = eng::Mesh::Box(size);
    auto material = std::make_shared<eng::Material>();
    material->SetColor("_Color", colour);
    drawer->SetCommonMaterial(material);
    return go;
}

TEST(TowingPicture, TheCableRunsFromTheWinchToTheTreeAndTheTrailerHangsOnTheHitch) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 640, 360);
    TowingWorld world;
    Solid("Field", eng::Vector3(120, 0.1f, 120), eng::Vector3(0, -0.05f, 0), eng::Color(0.36f, 0.42f, 0.22f, 1));
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetRotation(eng::Quat::Euler(50, -30, 0));
    sun->AttachComponent<eng::Light>();

    VehicleMain* truck = world.Truck();
    ASSERT_NE(truck, nullptr);
    Trailer* trailer = world.CoupledFlatbed(*truck);
    ASSERT_NE(trailer, nullptr);
    ASSERT_TRUE(truck->vehicleController->IsTrailerAttached());

    // A tree 12 m ahead, the cable hooked to its trunk.
    const eng::Vector3 ahead = truck->transform()->forward();
    eng::GameObject* tree = Solid("Tree", eng::Vector3(0.5f, 5, 0.5f), ahead * 14.0f + eng::Vector3(0, 2.5f, 0),
                                  eng::Color(0.35f, 0.24f, 0.14f, 1));
    tree->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(0.5f, 5, 0.5f);
    Solid("Crown", eng::Vector3(3, 3, 3), ahead * 14.0f + eng::Vector3(0, 6, 0), eng::Color(0.15f, 0.35f, 0.12f, 1));
    VehicleWinch* winch = TowingWorld::PartOf<VehicleWinch>(*truck);
    ASSERT_NE(winch, nullptr);
    winch->ToggleWinch();
    // The trunk's centre is at 14 m and half its width is 0.25, so 13.75 puts the hook on the face
    // turned to the truck.
    const eng::Vector3 hook = ahead * 13.75f + eng::Vector3(0, 1.0f, 0);
    winch->OnTapPoint(hook, nullptr);
    ASSERT_TRUE(winch->isAnchored);
    world.rt.RunFor(2.0);
    ASSERT_TRUE(winch->lineRenderer->IsEnabled());

    eng::GameObject* eye = eng::GameObject::Create("Camera");
    const eng::Vector3 middle = truck->transform()->position() + ahead * 3.0f;
    // Level and at right angles to the truck: with ahead (0, 0, 1) it is (-1, 0, 0), so the camera
    // sees truck, cable and tree from the side.
    const eng::Vector3 side = glm::cross(ahead, eng::Vector3(0, 1, 0));
    eye->transform()->SetPosition(middle + side * 14.0f + eng::Vector3(0, 5, 0) - ahead * 2.0f);
    eye->transform()->LookAt(middle + eng::Vector3(0, 0.8f, 0));
    auto* cam = eye->AttachComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = eng::Color(0.55f, 0.7f, 0.85f, 1);

    const eng::Image shot = eng::test::Shoot();
    std::string error;
    // Only expected, so that a picture that can't be written doesn't stop the pixel checks.
    EXPECT_TRUE(eng::Png::WriteFile(test::PicturePath("towing_scene.png").string(), shot, &error)) << error;

    // The cable, dark, across the grass between the winch and the tree.
    const auto& rope = winch->cableSections;
    int darkPoints = 0;
    // Four sections at either end are left out, where truck or trunk could pass for cable. Writing
    // i + 4 < size keeps a short rope from wrapping the unsigned size below zero; 20 sections
    // leave 12 points.
    for (size_t i = 4; i + 4 < rope.size(); ++i) {
        const eng::ColorBytes c = eng::test::PixelAt(shot, *cam, rope[i].posNow);
        if (c.r < 70 && c.g < 70 && c.b < 70) ++darkPoints;
    }
    EXPECT_GE(darkPoints, 6) << "of " << rope.size() - 8 << " rope points";
    // Takes a rope point's own height off it to land on the ground, then moves 1.5 m towards the
    // camera, clear of the cable.
    const eng::ColorBytes grass = eng::test::PixelAt(shot, *cam, (rope[8].posNow + eng::Vector3(0, -rope[8].posNow.y, 0)) + side * 1.5f);
    // Compares channels with each other rather than with fixed values, so the strength of the
    // light matters less; the deck is judged the same way.
    EXPECT_GT(grass.g, grass.b + 10) << "the grass beside the cable";
    // The flatbed's wooden deck behind the truck.
    const eng::ColorBytes deck = eng::test::PixelAt(shot, *cam, trailer->cargoPoint->position() + eng::Vector3(0, 0.01f, 0));
    EXPECT_GT(deck.r, deck.b + 25) << "brown planks";
    EXPECT_FALSE(deck == eng::test::PixelAt(shot, *cam, trailer->cargoPoint->position() + side * 4.0f)) << "not the grass";
}

}  // namespace
}  // namespace offroad
