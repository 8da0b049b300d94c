// The composition root makes the game's parts at start, not when something first needs them.
#include "app/CompositionRoot.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GameSetupScenes.h"
#include "app/SceneList.h"
#include "platform/audio/Audio.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"

namespace offroad {
namespace {

TEST(CompositionRoot, ComposingTheGameMakesItsPartsBeforeAnySceneNeedsThem) {
    eng::HeadlessRuntime rt;
    // Checked first, because a world that was already there would make the check after composing
    // prove nothing.
    ASSERT_FALSE(eng::Physics::HasWorld());
    std::string error;
    ASSERT_TRUE(ComposeGame(true, error)) << error;

    EXPECT_TRUE(eng::Physics::HasWorld()) << "the physics world exists before the first body";
    EXPECT_TRUE(eng::Audio::usingNullOutput()) << "a headless game is silent";
    // At least one, so that further overlays do not break the test.
    EXPECT_GE(eng::Graphics::overlays().ListenerCount(), 1u) << "the interface painter is an overlay";
    // A type of every floor, the app's own last.
    for (const char* type : {"MeshDrawer", "EngineSound", "Image", "Rigidbody", "WheelController", "GameManager",
                             "UIViewsManager", "UISettingsPanel", "VehicleMain", "TerrainManager", "GarageManager",
                             "TestDriveSetup"})
        EXPECT_NE(eng::TypeRegistry::Find(type), nullptr) << type;

    // Loads the list here as well and compares it with what composing registered, so a scene added
    // to the list is covered without a change to this test. The load is asserted, since an empty
    // list would let the loop pass without checking anything.
    SceneList list;
    ASSERT_TRUE(SceneList::Load(SceneList::DefaultPath(), list, error)) << error;
    for (const SceneEntry& scene : list.scenes) EXPECT_TRUE(eng::SceneManager::HasScene(scene.name)) << scene.name;
    // The scene the game starts in must be the one the list names as first.
    EXPECT_EQ(FirstSceneName(), list.first);
}

}  // namespace
}  // namespace offroad
