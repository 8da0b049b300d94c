#include "app/CompositionRoot.h"

#include "app/GameSetupScenes.h"
#include "app/TestDriveGround.h"
#include "app/TestDriveSetup.h"
#include "frame/FrameTypes.h"
#include "garage/GarageTypes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/ComponentFields.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "vehicle/VehicleTypes.h"
#include "world/WorldTypes.h"

namespace offroad {

void CreateSubsystems(bool headless) {
    // Hooks of one frame phase run in the order they were added, so the order here is the order
    // within each phase:
    // 1. input: the devices' state for the frame comes first, so every later input hook (the
    //    pointer routing) reads this frame's presses.
    eng::Input::Install();
    // 2. physics: its fixed step after FixedUpdate, and its world, before any scene places a body.
    eng::Physics::EnsureInstalled();
    eng::Physics::SharedWorld();
    // 3. audio: the output opens before the first sound; a headless run chooses the null output
    //    first, since the choice holds from the first open.
    if (headless) eng::Audio::UseNullOutput();
    eng::Audio::available();
    // 4. the interface's pointer routing (after the input) and its layout (the render phase's
    //    layout step), before any canvas exists.
    eng::ui::PointerRouter::Install();
    // 5. the renderer: the cameras in the scene step, the overlays in the interface step.
    eng::Graphics::Install();
    // 6. the interface painter, an overlay of the renderer, so after it.
    eng::ui::UiPainter::Install();
}

void RegisterFloorTypes() {
    // Bottom floor first. A type's entry takes its base and fields from the last registration, so a
    // floor that registers a lower floor's type again (the vehicle its model instances) has the last
    // word, being the one that knows more; and within the platform the vehicle physics builds on the
    // physics. All of it before the first document is read.
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::ui::RegisterUiTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    RegisterFrameTypes();
    RegisterVehicleTypes();
    RegisterWorldTypes();
    RegisterGarageTypes();
}

void RegisterAllTypes() {
    using eng::ComponentFields::Register;
    RegisterFloorTypes();
    // The app's own: the developers' drive scene.
    Register<TestDriveGround>();
    Register<TestDriveSetup>();
}

bool ComposeGame(bool headless, std::string& error) {
    CreateSubsystems(headless);
    // Types before scenes: a scene's document is read when it loads, and names these types.
    RegisterAllTypes();
    return RegisterScenes(error);
}

}  // namespace offroad
