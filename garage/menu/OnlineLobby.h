#pragma once
// The online half of the game choice: signs the player in when "Online" is first chosen, shows the
// sign-in state on the Online button, fills the region list, and starts sessions four ways (a map
// of the list, quick join, hosting with a join code, joining by code) behind a loading popup.
#include <memory>
#include <string>
#include <vector>

#include "garage/menu/GameLoadManager.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"

namespace offroad {

class OnlineLobby : public eng::Component {
    ENG_COMPONENT(OnlineLobby)

    static eng::Handle<OnlineLobby> instance;

    eng::Handle<eng::ui::Toggle> toggleHostPrivate;
    eng::Handle<eng::ui::Dropdown> dropdownMPRegions;
    eng::Handle<eng::ui::Image> imageMapHost;
    eng::Handle<eng::ui::Text> labelMapHost;
    eng::Handle<eng::ui::InputField> inputJoinCode;
    eng::Handle<eng::ui::Text> multiplayerLoadingLabel;
    eng::Handle<eng::ui::ElementGroup> panelMPButtons;
    // Shown in the lobby: why online play is not there (no directory) or what went wrong last.
    eng::Handle<eng::ui::Text> labelNotice;
    std::vector<MPRegionInfo> regionsInfoDict;
    ENG_FIELDS(OnlineLobby, toggleHostPrivate, dropdownMPRegions, imageMapHost, labelMapHost, inputJoinCode,
               multiplayerLoadingLabel, panelMPButtons, labelNotice, regionsInfoDict)

    static constexpr const char* notConnected = "Not Connected";
    static constexpr const char* connecting = "Connecting..";
    static constexpr const char* connected = "Connected";
    static constexpr const char* loadingText = "Loading session";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The game-mode choice "multiplayer".
    void Open();
    // A map of the list while the game mode is online.
    void OnMapClicked(const std::shared_ptr<GameLoadManager::MapElement>& element);
    void OnClickMultiplayerBtn(const std::string& btn);
    void OnMultiplayerRegionChanged(int idx);
    void OnClickBack();
    void OnClickCloseError();
    // The region of a start: the dropdown's entry.
    std::string Region() const;

    bool isFillingRegions = false;
    bool regionsFilled = false;
    bool hostingFromMapList = false;

private:
    MultiplayerManager* Manager();
    void SetLabel(const char* text, bool ok);
    void FillRegions();
    void StartLoading();
    void StartGameCallbackMP();
    eng::Routine AnimateLoading();
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
    eng::ListenerId signedInListener = 0, signedOutListener = 0, failedListener = 0;
    eng::RoutineHandle loadingRoutine;
    bool subscribed = false;
};

}  // namespace offroad
