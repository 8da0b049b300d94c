/*
 * Passes taps, buttons and typed chat on to the systems that act on them, and writes balances,
 * chat lines and player names into the scene's labels. Awake publishes the hub as the game modes'
 * TaskPanels and OnDestroy withdraws it, so the modes reach the panels without knowing this class.
 * The crate opener and the chat sender are looked up at the moment of use, and the HUD carries on
 * when either is absent. Text from other players goes through InertPeerText before it is stored or
 * joined, and is shown with rich text off.
 */
#include "world/hud/UIGame.h"

#include <algorithm>

#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "world/modes/GameSetup.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "platform/ui/NumberFormat.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/hud/ChatSender.h"
#include "world/hud/Crate.h"
#include "world/hud/PeerText.h"

namespace offroad {

eng::Handle<UIGame> UIGame::instance;

namespace {
// The layer rays pass through unless asked for it.
constexpr int kIgnoreRaycastLayer = 2;

// Peer text is shown as it was typed, whatever the label was set up for.
void ShowPlain(eng::ui::Text* label, std::string text) {
    if (!label) return;
    label->richText = false;
    label->text = std::move(text);
}
}  // namespace

void UIGame::Awake() {
    instance = this;
    TaskPanels::Publish(this, this);
    chatMessages.clear();
    if (auto* panel = chatPanel.Get()) panel->anchorOffset = eng::Vector2(0.0f, chatPanelPosY_closed);
    if (auto* t = chatText.Get()) t->richText = false;
    if (auto* t = playerListText.Get()) t->richText = false;
}

void UIGame::Start() {
    const GameManager* manager = GameManager::instance.Get();
    // Without a manager the scene counts as neither testing nor online, so the version label and
    // the chat panel are both hidden.
    const bool testing = manager && manager->testingMode;
    if (auto* label = labelTestVersion.Get()) {
        label->gameObject->SetActivation(testing);
        if (testing) label->text = TestVersionText();
    }
    if (TabsManager* tabs = tabsChatPanel.Get())
        if (TabBase* chat = tabs->GetTab("chat")) chat->TabClick(false);
    // The chat and the player list are there only for a game online.
    if (auto* panel = chatPanel.Get())
        panel->gameObject->SetActivation(manager && manager->gameMode == GameManager::GameMode::multiplayer);
}

void UIGame::OnEnable() {
    // The lambda holds a bare pointer to this hub, so the listener's id is kept for OnDisable to
    // unsubscribe with. A subscription left behind would call OnTap on a disabled or destroyed
    // hub.
    if (eng::ui::TapGesture* tap = tapGesture.Get())
        tapListener.value = tap->onTap.Subscribe([this](eng::Vector2 at) { OnTap(at); });
}

void UIGame::OnDisable() {
    if (eng::ui::TapGesture* tap = tapGesture.Get()) tap->onTap.Unsubscribe(tapListener.value);
}

void UIGame::OnDestroy() {
    // Cleared only while it still points here: a newer hub may have taken the place in its own
    // Awake, and must keep it.
    if (instance.Get() == this) instance = nullptr;
    TaskPanels::Withdraw(this);
}

std::string UIGame::BalanceText(int spriteIndex, const std::string& colorHex, long long amount) {
    std::string grouped = eng::ui::FormatNumber(amount, "n0");
    // The amount has no decimals, so a dot can only be a group separator: 1.234.567 becomes
    // 1,234,567, and text already grouped by commas stays as it is.
    std::replace(grouped.begin(), grouped.end(), '.', ',');
    return "<sprite index=" + std::to_string(spriteIndex) + " color=" + colorHex + "> " + grouped;
}

std::string UIGame::TestVersionText() { return "TEST v" + eng::Application::Version(); }

void UIGame::PauseMenu(bool pause) {
    UIViewsManager* views = UIViewsManager::instance.Get();
    if (!pause) {
        if (views) views->HideAllShown();
        return;
    }
    // Refreshed before the view is shown, since the labels are not updated while the menu is
    // closed and would still hold the amounts from last time.
    RefreshBalances();
    if (views) views->ShowMenuView("pause-menu");
}

void UIGame::RefreshBalances() {
    const GameData* data = GameData::instance.Get();
    // With no game data loaded both labels read 0 instead of keeping old text.
    if (auto* label = labelCash.Get()) label->text = BalanceText(0, "#EAEAEA", data ? data->cash : 0);
    if (auto* label = labelGold.Get()) label->text = BalanceText(1, "#FFFF58", data ? data->gold : 0);
}

VehicleMain* UIGame::PlayerVehicle() { return VehicleSpawner::PlayerVehicle(); }

void UIGame::OnClickWashConfirm() {
    // Without a vehicle there is nothing to wash: the cash stays where it is.
    VehicleMain* vm = PlayerVehicle();
    if (!vm) {
        eng::Log::Info("UIGame: no vehicle to wash");
        return;
    }
    // A refused payment ends the wash here, before the labels, the save or the vehicle are
    // touched.
    if (!GameDataController::DecreaseCash(washPrice)) return;
    // The wash is bought from the open pause menu, which must show what is left at once.
    RefreshBalances();
    if (GameDataController* controller = GameDataController::instance.Get()) controller->SaveData();
    vm->dirtLevel = 0.0f;
}

// The ray is cast without a length limit and the reach is tested afterwards. So a hit beyond
// crateReach is still recorded in the hit field, while a tap that strikes nothing leaves the
// previous hit there.
void UIGame::OnTap(eng::Vector2 finger) {
    eng::Camera* camera = eng::Camera::Primary();
    if (!camera) return;
    const eng::Ray ray = camera->RayThroughScreenPoint(finger);
    eng::RayHit h;
    if (!eng::Physics::CastRay(ray.origin, ray.direction, h, eng::Physics::kInfinity,
                               eng::LayerMask::All().Without(kIgnoreRaycastLayer)))
        return;
    hit = h;
    // Measured along the ray from the camera, not from the vehicle: a crate at exactly 20 still
    // opens, one at 20.1 does not.
    if (h.distance > crateReach) return;
    eng::GameObject* object = h.gameObject();
    Crate* crate = object ? object->FindComponent<Crate>() : nullptr;
    if (!crate) return;
    if (CrateOpener* opener = CrateOpener::Current()) opener->OpenCrate(crate);
}

void UIGame::OnClickTrailFinish() {
    if (auto* panel = uiPanelTrailFinish.Get()) panel->SetActivation(false);
    ReturnGarage();
}

void UIGame::OnClickOkTaskCompleted() {
    if (auto* panel = uiPanelTaskCompleted.Get()) panel->SetActivation(false);
    ReturnGarage();
}

void UIGame::ReturnGarage() {
    if (GameSetup* setup = GameSetup::instance.Get()) setup->ReturnGarage();
}

void UIGame::OpenCloseChatPanel() {
    // The flag flips even when no panel is bound; the panel's offset is then derived from the
    // flag, never the other way round.
    isChatPanelOpen = !isChatPanelOpen;
    if (auto* panel = chatPanel.Get())
        panel->anchorOffset = eng::Vector2(0.0f, isChatPanelOpen ? chatPanelPosY_open : chatPanelPosY_closed);
}

void UIGame::OnChatMessageSend(const std::string& typed) {
    eng::ui::InputField* field = chatInputField.Get();
    // The test is on the field's own text, not on the argument, so a second submit of a line
    // already taken finds the field empty and sends nothing.
    if (!field || field->text.empty()) return;
    // Taken before the field is cleared: the binding may hand over the field's own text.
    const std::string msg = typed;
    // Cleared before the sender is looked up, so a line typed without a session is dropped with a
    // warning and does not stay in the field.
    field->SetText("");
    ChatSender* sender = ChatSender::Current();
    if (!sender) {
        eng::Log::Warning("UIGame: no online session to send the chat line through");
        return;
    }
    // This limits only what this player sends; lines that arrive are cut again in
    // OnChatMessageReceived, which does not rely on the other side having done so.
    sender->SendChatMessage(eng::ui::InputField::Truncate(msg, kChatMessageLimit));
}

void UIGame::ShowDisconnection(const std::string& reason) {
    eng::ui::Text* label = labelDisconnectionReason.Get();
    if (!label) return;
    label->richText = false;
    // The notice is the HUD's own text and goes in whole; only the reason passes through
    // InertPeerText, with a limit of 64.
    label->text = std::string(disconnectionNotice) + InertPeerText(reason, 64);
    label->gameObject->SetActivation(true);
}

void UIGame::OnChatMessageReceived(const std::string& header, const std::string& msg) {
    // Header and message are cleaned as they are stored, so RefreshChatText can join the kept
    // lines without treating them again.
    chatMessages.push_back({InertPeerText(header, kNicknameLimit), InertPeerText(msg, kChatMessageLimit)});
    // One line comes in per call, so dropping one is enough: the 21st message pushes out the
    // first.
    if (chatMessages.size() > chatLinesKept) chatMessages.erase(chatMessages.begin());
    RefreshChatText();
}

void UIGame::RefreshChatText() {
    std::string text;
    for (const MPChatMessage& line : chatMessages) text += line.header + ":" + line.message + "\n";
    ShowPlain(chatText.Get(), std::move(text));
}

void UIGame::OnPlayerListChanged(const std::vector<std::string>& nicknames) {
    std::string text;
    for (const std::string& nickname : nicknames) text += InertPeerText(nickname, kNicknameLimit) + "\n";
    // An empty list leaves the text empty, which blanks the label instead of keeping players who
    // have gone.
    ShowPlain(playerListText.Get(), std::move(text));
}

}  // namespace offroad
