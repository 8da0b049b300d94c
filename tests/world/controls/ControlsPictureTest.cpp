// The controls drawn over a vehicle on open ground, as a player sees them; the picture is left as
// VehicleControls.png in the test's picture folder (tests/PictureFolder.h) to look at.
#include <gtest/gtest.h>

#include "tests/PictureFolder.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/WorldTestFixture.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"
#include "world/camera/VehicleCameraBinding.h"

namespace offroad::test {
namespace {

TEST(ControlsPictureTest, ThePedalsAndReadoutsDrawOverTheDrivingView) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 1280, 720);
    eng::ui::UiPainter::Install();
    ControlsWorld w;
    eng::GameObject* floor = eng::GameObject::Create("Floor");
    auto* drawer = floor->AttachComponent<eng::MeshDrawer>();
    drawer->mesh = eng::Mesh::Plane(200, 200, 1);
    auto material = std::make_shared<eng::Material>();
    material->SetColor(eng::Color(0.42f, 0.5f, 0.3f));
    drawer->SetCommonMaterial(material);
    eng::GameObject::Create("Sun")->AttachComponent<eng::Light>();
    eng::GameObject::Find("Sun")->transform()->SetRotation(eng::Quat::Euler(50, -30, 0));

    VehicleMain* vm = w.Spawn("hauler_6x6");
    ASSERT_TRUE(vm);
    w.controls->Setup(vm);
    FollowVehicle(*w.controls->cameraControl, *vm);
    w.rt.Frames(30);

    const eng::Image shot = eng::test::Shoot();
    std::string why;
    EXPECT_TRUE(eng::Png::WriteFile(PicturePath("VehicleControls.png").string(), shot, &why)) << why;

    auto pixelOf = [&](const char* path) {
        const eng::ui::Rect r = w.At(path)->FindComponent<eng::ui::RectTransform>()->WorldRect();
        const int x = static_cast<int>(r.x + r.width * 0.5f);
        const int y = static_cast<int>(r.y + r.height * 0.25f);  // below the label
        return shot.GetPixel(x, shot.height() - 1 - y);
    };
    const auto gas = pixelOf("Canvas/Controls/Throttle");
    EXPECT_GT(gas.g, gas.r + 20) << "the gas pedal is green";
    const auto brake = pixelOf("Canvas/Controls/Brake");
    EXPECT_GT(brake.r, brake.g + 20) << "the brake pedal is red";
    // High above the vehicle, between the controls: the sky, not a control.
    const auto sky = shot.GetPixel(640, 110);
    EXPECT_GT(sky.b, sky.r) << "the scene shows through";
}

}  // namespace
}  // namespace offroad::test
