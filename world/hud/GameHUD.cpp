/*
 * Keeps the current HUD reachable through a static handle and makes name tags by copying a
 * template into the container.
 */
#include "world/hud/GameHUD.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "world/hud/PeerText.h"

namespace offroad {

eng::Handle<GameHUD> GameHUD::instance;

void GameHUD::Awake() { instance = this; }

void GameHUD::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

eng::ui::Text* GameHUD::AddHudPlayer(const std::string& nickname) {
    const eng::GameObject* prefab = hudPlayerNamePrefab.Get();
    if (!prefab) {
        eng::Log::Warning("GameHUD: no name tag template");
        return nullptr;
    }
    eng::GameObject* tag = eng::Instantiate(prefab, playerNamesHudContainer.Get());
    tag->SetActivation(true);
    auto* label = tag->FindComponentBelow<eng::ui::Text>(true);
    if (!label) {
        eng::Log::Warning("GameHUD: the name tag template has no label");
        // The copy is already in the container, so it is removed rather than left there without a
        // name.
        eng::Destroy(tag);
        return nullptr;
    }
    // Markup is turned off so that tags typed into a nickname show as characters.
    label->richText = false;
    label->text = InertPeerText(nickname, kNicknameLimit);
    return label;
}

}  // namespace offroad
