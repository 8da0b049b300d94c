// The shadow map's size and the reach of its shadows follow the quality level the player picks,
// through the quality listeners of "Home"'s garage camera and of the map scenes' driving view, and
// reach the device with every view drawn: no map of 4096 pixels below the top level, and shadows
// only from "High" up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/UISettingsPanel.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/QualityLevels.h"
#include "tests/garage/stand/HomeStand.h"
#include "tests/platform/render/RecordingDevice.h"

namespace offroad::test {
namespace {

struct LevelShadows {
    int level;
    bool shadows;
    int resolution;  // when shadows are drawn
    float distance;
};

constexpr LevelShadows kLevels[] = {
    {0, false, 512, 20.0f}, {1, false, 512, 30.0f}, {2, false, 1024, 40.0f}, {3, true, 1024, 40.0f}, {4, true, 2048, 80.0f},
};

// Draws a frame on the recording device and checks the lights of the views it drew.
void ExpectDrawnAt(eng::test::RecordingDevice& device, const LevelShadows& want) {
    device.lights.clear();
    eng::Graphics::RenderFrame();
    ASSERT_FALSE(device.lights.empty()) << "a view was drawn";
    bool anyShadows = false;
    for (const eng::LightData& light : device.lights) {
        ASSERT_TRUE(light.present);
        anyShadows = anyShadows || light.shadows;
        if (light.shadows) EXPECT_EQ(light.shadowResolution, want.resolution);
        EXPECT_LT(light.shadowResolution, want.level < 4 ? 4096 : 4097);
    }
    EXPECT_EQ(anyShadows, want.shadows);
    EXPECT_FLOAT_EQ(eng::SceneLighting::shadowDistance, want.distance);
}

TEST(ShadowQualityLevels, TheGarageCameraTakesEachLevelsShadowMapFromTheSettings) {
    auto owned = std::make_unique<eng::test::RecordingDevice>(320, 180);
    eng::test::RecordingDevice* device = owned.get();
    eng::Graphics::SetDevice(std::move(owned));
    {
        HomeStand home(TestName());
        ASSERT_TRUE(home.loaded);
        home.runtime.Frames(3);
        UISettingsPanel* panel = UISettingsPanel::instance.Get();
        ASSERT_TRUE(panel);
        // Downwards and up again, so each level is reached from one that differs.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 5; ++i) {
                const LevelShadows& want = kLevels[pass == 0 ? 4 - i : i];
                SCOPED_TRACE(want.level);
                panel->SetQuality(want.level);
                ExpectDrawnAt(*device, want);
            }
    }
    eng::Graphics::SetDevice(nullptr);
}

TEST(ShadowQualityLevels, TheDrivingViewTakesTheLevelItStartsAt) {
    RegisterTypesThroughGarage();
    for (const LevelShadows& want : kLevels) {
        SCOPED_TRACE(want.level);
        auto owned = std::make_unique<eng::test::RecordingDevice>(320, 180);
        eng::test::RecordingDevice* device = owned.get();
        eng::Graphics::SetDevice(std::move(owned));
        {
            eng::HeadlessRuntime rt;
            eng::QualityLevels::SetQualityLevel(want.level);
            // The level's own defaults are not what is checked: the template's bindings must set them.
            eng::SceneLighting::shadowResolution = 4096;
            eng::SceneLighting::shadowDistance = 150.0f;
            eng::GameObject::Create("Sun")->AttachComponent<eng::Light>();
            auto doc = eng::Documents::LoadTemplateFile("Templates/VehicleControls.json");
            ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
            eng::Instantiate(doc.roots.front().get());
            rt.Step();
            ExpectDrawnAt(*device, want);
        }
        eng::Graphics::SetDevice(nullptr);
    }
}

}  // namespace
}  // namespace offroad::test
