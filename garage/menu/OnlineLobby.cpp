/*
 * Runs the online side of the menu: signing in, choosing a region, and hosting or joining a
 * session. The session manager outlives this lobby, so its listeners and callbacks check that the
 * lobby still exists before they touch it. Open signs in on one press and shows the lobby on a
 * later one, once signed in. Each session start goes through StartLoading, the manager and then
 * StartGameCallbackMP, which takes the loading screen down. The flag hostingFromMapList decides
 * whether a map click picks a map to host or starts a session.
 */
#include "garage/menu/OnlineLobby.h"

#include "frame/settings/BackgroundMusic.h"
#include "frame/startup/GameManager.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/LobbyRegions.h"
#include "garage/menu/UIMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/DirectoryAddress.h"

namespace offroad {

eng::Handle<OnlineLobby> OnlineLobby::instance;

void OnlineLobby::Awake() { instance = this; }

// Returns the manager, creating it on first use and hooking this lobby to its events. The result
// can still be null, so callers check it.
MultiplayerManager* OnlineLobby::Manager() {
    // One manager for the whole run: it outlives the menu, since a session does.
    if (!MultiplayerManager::instance) {
        eng::GameObject* object = eng::GameObject::Create("MultiplayerManager");
        eng::DontDestroyOnLoad(object);
        object->AttachComponent<MultiplayerManager>();
    }
    MultiplayerManager* m = MultiplayerManager::instance.Get();
    // The flag keeps repeated calls from adding the listeners again, which would run each handler
    // several times per event.
    if (m && !subscribed) {
        subscribed = true;
        // Region names are handed over only when the manager has none, so a later visit to the
        // menu keeps those it already holds.
        if (m->regionsInfoDict.empty()) m->regionsInfoDict = regionsInfoDict;
        eng::Handle<OnlineLobby> self(this);
        signedInListener = m->OnSignedInEvent.Subscribe([self] {
            if (self) self->SetLabel(connected, true);
        });
        signedOutListener = m->OnSignedOutEvent.Subscribe([self] {
            if (self) self->SetLabel(notConnected, false);
        });
        failedListener = m->OnSignedInFailedEvent.Subscribe([self](eng::net::FailReason reason) {
            if (!self) return;
            self->SetLabel(notConnected, false);
            // These two reasons mean that no directory answered, so the lobby is opened with a
            // notice and its controls locked. Any other failure only turns the button's label to
            // not connected, and the player can press again.
            if (reason == eng::net::FailReason::DirectoryUnreachable || reason == eng::net::FailReason::Timeout) {
                const std::string text = "No session directory at " + eng::net::DirectoryAddressFromSettings() +
                                         ": online play is off, the game goes on offline.";
                eng::Log::Warning(text);
                // The lobby says so, with nothing in it to press; everything else plays as before.
                if (self->labelNotice) self->labelNotice->text = text;
                if (self->panelMPButtons) self->panelMPButtons->interactable = false;
                if (self->dropdownMPRegions) self->dropdownMPRegions->interactable = false;
                if (UIViewsManager* views = UIViewsManager::instance.Get()) views->ShowMenuView("multiplayer");
            }
        });
    }
    return m;
}

void OnlineLobby::Start() { SetLabel(notConnected, false); }

void OnlineLobby::OnDestroy() {
    *life = false;
    if (instance.Get() == this) instance = nullptr;
    // The manager lives on, so the listeners must be removed here. Without a subscription there is
    // nothing valid to remove, hence the test of the flag.
    if (MultiplayerManager* m = MultiplayerManager::instance.Get(); m && subscribed) {
        m->OnSignedInEvent.Unsubscribe(signedInListener);
        m->OnSignedOutEvent.Unsubscribe(signedOutListener);
        m->OnSignedInFailedEvent.Unsubscribe(failedListener);
    }
}

// The label belongs to GameLoadManager and may be absent, in which case nothing happens. Green is
// used for connecting as well as connected, red for not connected.
void OnlineLobby::SetLabel(const char* text, bool ok) {
    GameLoadManager* menu = GameLoadManager::instance.Get();
    eng::ui::Text* label = menu ? menu->labelMultiplayerButton.Get() : nullptr;
    if (!label) return;
    label->text = text;
    label->color = ok ? eng::Color(0, 1, 0, 1) : eng::Color(1, 0, 0, 1);
}

// Works in two stages. Without a sign-in it only starts one and returns, and success changes just
// the label, so another press is needed to enter the lobby.
void OnlineLobby::Open() {
    MultiplayerManager* m = Manager();
    // A press while a sign-in is under way is ignored, so no second one is started.
    if (!m || m->isConnecting) return;
    if (!m->directory || !m->directory->IsSignedIn()) {
        SetLabel(connecting, true);
        m->SignIn();
        return;
    }
    // Removes the notice that an earlier failed sign-in may have left.
    if (labelNotice) labelNotice->text.clear();
    if (GameManager* gm = GameManager::instance.Get()) gm->gameMode = GameManager::GameMode::multiplayer;
    if (UIViewsManager* views = UIViewsManager::instance.Get()) views->ShowMenuView("multiplayer");
    // The flag is set only after the dropdown has been filled, so a failed region request is tried
    // again at the next Open.
    if (!regionsFilled) FillRegions();
}

// Locks the controls, then fills the dropdown from the manager's list or requests that list first.
// The controls are released only by the fill, so a failed request leaves them locked until a later
// attempt succeeds.
void OnlineLobby::FillRegions() {
    MultiplayerManager* m = Manager();
    if (!m || isFillingRegions) return;
    if (dropdownMPRegions) dropdownMPRegions->interactable = false;
    if (panelMPButtons) panelMPButtons->interactable = false;
    auto fill = [this] {
        MultiplayerManager* mm = MultiplayerManager::instance.Get();
        // The conditional yields a temporary copy of the list, and the reference keeps that copy
        // alive to the end of the lambda.
        const auto& regions = mm ? mm->onlineRegions : std::vector<eng::net::RegionPing>{};
        if (dropdownMPRegions) {
            dropdownMPRegions->ClearOptions();
            dropdownMPRegions->AddOptions(RegionEntries(regions, mm ? mm->regionsInfoDict : regionsInfoDict));
            // The stored code is turned back into a position: with regions eu and us, "us" selects
            // entry 2, and a code that is no longer listed selects entry 0.
            dropdownMPRegions->SetValueQuietly(RegionEntryOf(regions, eng::Settings::GetString(kRegionSetting, kDefaultRegion)));
            dropdownMPRegions->RefreshShownOption();
            dropdownMPRegions->interactable = true;
        }
        if (panelMPButtons) panelMPButtons->interactable = true;
        regionsFilled = true;
    };
    // The manager keeps the list between visits to the menu, so a new lobby can fill its dropdown
    // without another request.
    if (!m->onlineRegions.empty()) {
        fill();
        return;
    }
    isFillingRegions = true;
    // A weak reference to a member of this lobby serves as a sign of life. The answer's lambda
    // holds a bare this, so it has to test the token before it uses any member.
    std::weak_ptr<bool> alive = life;
    m->directory->FetchRegions([this, alive, fill](eng::net::FailReason r, std::vector<eng::net::RegionPing> regions) {
        // The menu may be gone by the answer: nothing of it is touched then.
        if (alive.expired()) return;
        isFillingRegions = false;
        if (r != eng::net::FailReason::Ok) {
            eng::Log::Warning(std::string("region list: ") + eng::net::NameOf(r));
            return;
        }
        // Stored in the manager first, because fill reads the list from there and not from the
        // answer.
        if (MultiplayerManager* mm = MultiplayerManager::instance.Get()) mm->onlineRegions = std::move(regions);
        fill();
    });
}

// Reads the dropdown's current position rather than the stored setting. Until a region list exists
// the answer is "auto", so a session can be started before the regions are known.
std::string OnlineLobby::Region() const {
    const MultiplayerManager* m = MultiplayerManager::instance.Get();
    if (!m || m->onlineRegions.empty() || !dropdownMPRegions) return "auto";
    return RegionOfEntry(m->onlineRegions, dropdownMPRegions->value);
}

// Saves the region's code and not its position, so the choice still holds when a later list has
// another order or length.
void OnlineLobby::OnMultiplayerRegionChanged(int idx) {
    const MultiplayerManager* m = MultiplayerManager::instance.Get();
    eng::Settings::SetString(kRegionSetting, m ? RegionOfEntry(m->onlineRegions, idx) : "auto");
}

eng::Routine OnlineLobby::AnimateLoading() {
    // "Loading session" to "Loading session..." and back, a character at a time, over a second.
    const std::string base = loadingText;
    int dots = 0, step = 1;
    // Never ends by itself; StartLoading and StartGameCallbackMP stop it.
    while (true) {
        if (multiplayerLoadingLabel) multiplayerLoadingLabel->text = base + std::string(static_cast<size_t>(dots), '.');
        co_await eng::WaitSeconds{1.0f / 3.0f};
        // The direction turns before the count would leave 0 to 3. At three dots with step 1 the
        // next would be 4, so the step becomes -1 and the count 2, giving 0, 1, 2, 3, 2, 1, 0.
        if (dots + step > 3 || dots + step < 0) step = -step;
        dots += step;
    }
}

// Puts up the loading screen before a session is requested. An animation that is still running is
// stopped first, or two routines would write to the same label.
void OnlineLobby::StartLoading() {
    if (loadingRoutine.IsRunning()) StopRoutine(loadingRoutine);
    loadingRoutine = StartRoutine(AnimateLoading());
    if (UIMenu* menu = UIMenu::instance.Get()) menu->HideTopBar();
    if (UIPopupsManager* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("multiplayer-loading");
    if (BackgroundMusic* music = BackgroundMusic::instance.Get()) music->StopClip();
}

// Runs for success and failure alike, so the popup never outlasts the request. Error popups are
// shown by the callers after this.
void OnlineLobby::StartGameCallbackMP() {
    if (UIPopupsManager* popups = UIPopupsManager::instance.Get()) popups->HidePopup("multiplayer-loading");
    if (UIMenu* menu = UIMenu::instance.Get()) menu->ShowTopBar();
    if (loadingRoutine.IsRunning()) StopRoutine(loadingRoutine);
    loadingRoutine = {};
}

// Serves two uses of the same map list. When hosting, the click stores the map and returns to the
// host view; otherwise it starts a public session on that map at once, as host or client.
void OnlineLobby::OnMapClicked(const std::shared_ptr<GameLoadManager::MapElement>& element) {
    if (!element || !element->gameMap) return;
    MultiplayerManager* m = Manager();
    if (!m) return;
    if (hostingFromMapList) {
        // Cleared on use, so a later click from the ordinary map list is not taken for a host's
        // choice.
        hostingFromMapList = false;
        GameLoadManager::instance->mapSelected = element;
        if (imageMapHost) imageMapHost->sprite = GameMap::SpriteOf(element->gameMap->picture);
        if (labelMapHost) labelMapHost->text = element->gameMap->display_name;
        if (UIViewsManager* views = UIViewsManager::instance.Get()) views->ShowMenuView("multiplayer-host");
        return;
    }
    StartLoading();
    eng::Handle<OnlineLobby> self(this);
    m->StartGame(Region(), eng::net::SessionMode::AutoHostOrClient, element->gameMap->scene_name, false, "",
                 [self](eng::net::StartResult) {
                     if (self) self->StartGameCallbackMP();
                 });
}

// Dispatches the lobby's buttons by their id; an unknown id does nothing. The start callbacks hold
// the lobby by handle, since it may be gone when the answer comes.
void OnlineLobby::OnClickMultiplayerBtn(const std::string& btn) {
    MultiplayerManager* m = Manager();
    GameLoadManager* menu = GameLoadManager::instance.Get();
    UIViewsManager* views = UIViewsManager::instance.Get();
    UIPopupsManager* popups = UIPopupsManager::instance.Get();
    if (!m || !menu) return;
    eng::Handle<OnlineLobby> self(this);
    if (btn == "choose-map") {
        // Must be reset here: a player who opened the list with "change-map" and went back without
        // choosing leaves the flag set.
        hostingFromMapList = false;
        if (views) views->ShowMenuView("map-list");
        // Maps that do not allow free roam are hidden, and the others are switched on again in
        // case another view had hidden them.
        for (const auto& e : menu->mapElements)
            if (auto* go = e->element.Get()) go->SetActivation(e->gameMap && e->gameMap->free_roam);
    } else if (btn == "change-map") {
        hostingFromMapList = true;
        if (views) views->ShowMenuView("map-list");
        for (const auto& e : menu->mapElements)
            if (auto* go = e->element.Get()) go->SetActivation(e->gameMap && e->gameMap->free_roam);
    } else if (btn == "quick-join") {
        StartLoading();
        m->QuickJoin(Region(), [self](eng::net::StartResult) {
            if (self) self->StartGameCallbackMP();
        });
    } else if (btn == "host") {
        // Each visit to the host view starts from the same state: a public session on the first
        // map of the list, which "change-map" can then replace.
        if (toggleHostPrivate) toggleHostPrivate->SetIsOn(false);
        if (!menu->mapElements.empty()) {
            menu->mapSelected = menu->mapElements.front();
            const auto& map = menu->mapSelected->gameMap;
            if (imageMapHost && map) imageMapHost->sprite = GameMap::SpriteOf(map->picture);
            if (labelMapHost && map) labelMapHost->text = map->display_name;
            if (GameManager* gm = GameManager::instance.Get()) gm->gameMap = map;
        }
        if (views) views->ShowMenuView("multiplayer-host");
    } else if (btn == "join") {
        if (inputJoinCode) inputJoinCode->text.clear();
        if (views) views->ShowMenuView("multiplayer-join");
    } else if (btn == "host-start") {
        // Checked before StartLoading, so a press without a map does not leave the loading screen
        // up with no callback to remove it.
        if (!menu->mapSelected || !menu->mapSelected->gameMap) return;
        StartLoading();
        const bool isPrivate = toggleHostPrivate && toggleHostPrivate->isOn;
        m->StartGame(Region(), eng::net::SessionMode::Host, menu->mapSelected->gameMap->scene_name, isPrivate, "",
                     [self, popups](eng::net::StartResult r) {
                         if (!self) return;
                         // The loading popup is taken down before the error popup goes up. The
                         // popup manager is looked up again at this point because the answer
                         // arrives later.
                         self->StartGameCallbackMP();
                         if (!r.ok && UIPopupsManager::instance) UIPopupsManager::instance->ShowPopup("multiplayer-host-error");
                     });
    } else if (btn == "join-start") {
        const std::string code = inputJoinCode ? inputJoinCode->text : std::string();
        // A join code has exactly four characters. Any other length is ignored before the loading
        // screen appears, and the player stays in the join view.
        if (code.size() != 4) return;
        StartLoading();
        m->StartGame(Region(), eng::net::SessionMode::Client, "", false, code, [self](eng::net::StartResult r) {
            if (!self) return;
            self->StartGameCallbackMP();
            if (!r.ok && UIPopupsManager::instance) UIPopupsManager::instance->ShowPopup("multiplayer-join-error");
        });
    }
}

// Goes one level up: from the lobby itself to the mode choice, and from the other views to the
// lobby.
void OnlineLobby::OnClickBack() {
    UIViewsManager* views = UIViewsManager::instance.Get();
    if (!views || !views->currentView) return;
    const std::string& id = views->currentView->menu_id;
    views->ShowMenuView(id == "multiplayer" ? "game-mode" : "multiplayer");
}

// Both error popups are hidden, as the handler is not told which of them was open.
void OnlineLobby::OnClickCloseError() {
    if (UIPopupsManager* popups = UIPopupsManager::instance.Get()) {
        popups->HidePopup("multiplayer-host-error");
        popups->HidePopup("multiplayer-join-error");
    }
}

}  // namespace offroad
