#pragma once
// The map scene's HUD hub: the pause menu with the balances and the vehicle wash, taps that open
// crates, the panels the game modes fill, the way back to the garage, and the online chat and
// player list.
#include <string>
#include <vector>

#include "frame/ui/TabsManager.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/ui/FingerGestures.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "world/hud/MPChatMessage.h"
#include "world/modes/TaskPanels.h"

namespace offroad {

class VehicleMain;

class UIGame : public eng::Component, public TaskPanels {
    ENG_COMPONENT(UIGame)

    eng::Handle<eng::ui::Text> labelCash;
    eng::Handle<eng::ui::Text> labelGold;
    eng::Handle<eng::GameObject> uiPanelTrailFinish;
    eng::Handle<eng::ui::Text> uiTrailTimer;
    eng::Handle<eng::ui::Text> uiCountdown;
    eng::Handle<eng::GameObject> uiPanelTaskCompleted;
    eng::Handle<eng::GameObject> uiPanelTaskFailed;
    eng::Handle<eng::ui::Text> labelTaskInstructions;
    eng::Handle<eng::ui::Text> labelDisconnectionReason;
    eng::Handle<eng::ui::RectTransform> chatPanel;
    bool isChatPanelOpen = false;
    float chatPanelPosY_closed = 0.0f;
    float chatPanelPosY_open = 0.0f;
    eng::Handle<TabsManager> tabsChatPanel;
    eng::Handle<eng::ui::Text> chatText;
    eng::Handle<eng::ui::Text> playerListText;
    eng::Handle<eng::ui::InputField> chatInputField;
    eng::Handle<eng::ui::Text> labelTestVersion;
    // The tap gesture whose taps reach OnTap.
    eng::Handle<eng::ui::TapGesture> tapGesture;

    // What the player reads when the online session is lost, before the reason.
    static constexpr const char* disconnectionNotice = "Disconnected from server.\r\nReason:";
    // Shows why the session was lost, as plain text.
    void ShowDisconnection(const std::string& reason);
    static eng::Handle<UIGame> instance;
    eng::RayHit hit;
    std::vector<MPChatMessage> chatMessages;

    ENG_FIELDS(UIGame, labelCash, labelGold, uiPanelTrailFinish, uiTrailTimer, uiCountdown, uiPanelTaskCompleted,
               uiPanelTaskFailed, labelTaskInstructions, labelDisconnectionReason, chatPanel, isChatPanelOpen,
               chatPanelPosY_closed, chatPanelPosY_open, tabsChatPanel, chatText, playerListText, chatInputField,
               labelTestVersion, tapGesture)

    static constexpr int washPrice = 80;
    static constexpr float crateReach = 20.0f;
    static constexpr size_t chatLinesKept = 20;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    eng::GameObject* TaskCompletedPanel() override { return uiPanelTaskCompleted.Get(); }
    eng::GameObject* TaskFailedPanel() override { return uiPanelTaskFailed.Get(); }
    eng::ui::Text* TaskInstructionsLabel() override { return labelTaskInstructions.Get(); }
    eng::GameObject* TrailFinishPanel() override { return uiPanelTrailFinish.Get(); }
    eng::ui::Text* TrailTimerLabel() override { return uiTrailTimer.Get(); }
    eng::ui::Text* CountdownLabel() override { return uiCountdown.Get(); }

    // Shows the pause menu with the balances (true) or hides every shown view (false); the game
    // keeps running under it.
    void PauseMenu(bool pause);
    // 80 cash for a clean vehicle, saved; nothing is taken without a vehicle or with too little cash.
    void OnClickWashConfirm();
    // A tap on the world at a screen point: a crate hit within 20 m opens.
    void OnTap(eng::Vector2 finger);
    void OnClickTrailFinish();
    void OnClickOkTaskCompleted();
    void ReturnGarage();
    void OpenCloseChatPanel();
    // Bound to the chat input: sends the typed line when the field holds one, and clears it.
    void OnChatMessageSend(const std::string& typed);
    // A line the host relayed: kept with the last 20 and shown, oldest first, as plain text.
    void OnChatMessageReceived(const std::string& header, const std::string& msg);
    // The nicknames of the session's players, in list order, one a line.
    void OnPlayerListChanged(const std::vector<std::string>& nicknames);

    // "<sprite index=N color=#RRGGBB> " and the amount grouped by ",".
    static std::string BalanceText(int spriteIndex, const std::string& colorHex, long long amount);
    // What the test-version label says.
    static std::string TestVersionText();

private:
    static VehicleMain* PlayerVehicle();
    void RefreshChatText();
    // The pause menu's balance labels from the player's current cash and gold.
    void RefreshBalances();
    eng::Unshared<eng::ListenerId> tapListener;
};

}  // namespace offroad
