/*
 * Registers the frame's component types in one place, with the methods that can be reached by
 * name, after handing the UI and settings types to their own functions.
 */
#include "frame/FrameTypes.h"

#include "frame/catalogue/ContentDirectoryManager.h"
#include "frame/analytics/FBManager.h"
#include "frame/ui/FrameUiTypes.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "frame/startup/MainStartLoad.h"
#include "frame/catalogue/MapList.h"
#include "frame/catalogue/DecalsList.h"
#include "frame/catalogue/PaintsList.h"
#include "frame/catalogue/RimsList.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/settings/SettingsToolsTypes.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

// A new component type of the frame needs its header above and a line here.
void RegisterFrameTypes() {
    using eng::ComponentFields::Register;
    RegisterFrameUiTypes();
    RegisterSettingsToolsTypes();
    Register<GameData>();
    // The name is a string apart from the function pointer, so renaming the C++ method leaves the
    // registered name unchanged; anything that looks it up depends on that string.
    Register<GameDataController>().Method("SaveData", &GameDataController::SaveData);
    Register<GameManager>();
    Register<FBManager>();
    Register<VehicleList>();
    Register<RimsList>();
    Register<TiresList>();
    Register<PaintsList>();
    Register<DecalsList>();
    Register<SuspensionList>();
    Register<MapList>();
    Register<TasksManager>();
    Register<ContentDirectoryManager>();
    Register<SceneLoadingManager>();
    Register<MainStartLoad>()
        .Method("AcceptPrivacy", &MainStartLoad::AcceptPrivacy)
        .Method("OpenPrivacyURL", &MainStartLoad::OpenPrivacyURL)
        .Method("OpenTermsURL", &MainStartLoad::OpenTermsURL);
}

}  // namespace offroad
