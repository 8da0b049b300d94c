/*
 * Brings the Home scene up step by step in a routine and answers its menu buttons. Start makes
 * sure of the scene loader, then StartUp waits in turn for the game manager, the vehicle previews
 * and the stand before it shows the garage view and fades out. Two flags report progress:
 * garageShown is set with the view, startUpFinished at the very end.
 */
#include "garage/menu/Main.h"

#include "frame/settings/BackgroundMusic.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/MainStartLoad.h"
#include "frame/analytics/RateGamePrompt.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/SocialSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "platform/ui/RichText.h"

namespace offroad {

eng::Handle<Main> Main::instance;

void Main::Awake() { instance = this; }

void Main::OnDestroy() {
    // Clears the pointer only if it is still this one, so a newer Main that has already registered
    // is not wiped out by the old one leaving.
    if (instance.Get() == this) instance = nullptr;
}

void Main::Start() {
    // Has to come before StartUp, which asks the loader to fade out.
    EnsureSceneLoadingManager(sceneLoadingManagerPrefab);
    StartRoutine(StartUp());
}

eng::Routine Main::StartUp() {
    // The top bar is the stand's: a Home without a stand shows none.
    if (auto* menu = UIMenu::instance.Get(); menu && GarageManager::instance) menu->ShowTopBar();
    // A game manager that already exists is kept and not initialized again. Otherwise it is
    // awaited, so the previews and the stand come after its initialization.
    if (!GameManager::instance) {
        if (!gameManagerPrefab) {
            eng::Log::Error("Home has no game manager template");
        } else {
            eng::Instantiate(gameManagerPrefab.Get());
        }
        if (auto* gm = GameManager::instance.Get()) co_await gm->Initialize();
    }
    if (auto* previews = VehiclePreviewManager::instance.Get()) co_await previews->LoadPreviews();
    co_await eng::EndOfFrame{};

    eng::CloudServices::StartAsync();
    co_await eng::NextFrame{};
    co_await eng::EndOfFrame{};

    eng::Analytics::SetConsent(true);
    onGameStart.Invoke();

    if (auto* stand = GarageManager::instance.Get()) {
        // The callback finds Main through the instance and captures nothing, so it does nothing if
        // Main is gone when it is called.
        co_await stand->Initialize([] {
            if (auto* main = Main::instance.Get()) main->OnReturnMenu();
        });
    }
    co_await eng::EndOfFrame{};

    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
    eng::Log::Info("Home: garage view shown");
    garageShown = true;
    if (auto* camera = eng::Camera::Primary()) camera->farDistance = 1000.0f;

    co_await eng::WaitSeconds{1.0f};
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->FadeOut();

    RateGamePrompt::OnHomeVisit();
    if (auto* music = BackgroundMusic::instance.Get()) music->PlayClip(music->menuAudioClip);
    startUpFinished = true;
}

// Opens the mode choice only when the stand reports that it is ready; otherwise the press is
// ignored.
void Main::ButtonPlay() {
    const GarageManager* stand = GarageManager::instance.Get();
    if (!stand || !stand->ReadyToPlay()) return;
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("game-mode");
}

void Main::SetNickname(const std::string& nickname) {
    GameData* data = GameData::instance.Get();
    if (!data) return;
    // The length is counted in UTF-16 units: "Truck" has five and is refused, while three emoji of
    // two units each pass. A refused name is not saved, and the field goes back to the stored one.
    if (eng::ui::Utf16Length(nickname) < 6) {
        if (auto* field = inputNickname.Get()) field->SetTextQuietly(data->user_nickname);
        return;
    }
    data->user_nickname = nickname;
    // Saved at once, so the new name does not depend on a later save.
    if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
}

void Main::OnCloseSettings() {
    // The workshop's part of the scene hides every view instead, once the workshop exists.
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
}

void Main::OpenPrivacyURL() { PageAddresses::OpenPrivacy(); }
void Main::OpenTermsURL() { PageAddresses::OpenTerms(); }
void Main::OpenRateURL() { PageAddresses::OpenRate(); }

void Main::OnClickFBTestEvent() { eng::SocialSdk::SendAppEvent(eng::SocialSdk::achievementUnlockedEvent); }

void Main::OnReturnMenu() {
    if (auto* gm = GameManager::instance.Get()) gm->isReturnMenu = false;
}

}  // namespace offroad
