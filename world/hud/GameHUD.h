#pragma once
// The container of the online players' name tags; the online code places and removes them.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class GameHUD : public eng::Component {
    ENG_COMPONENT(GameHUD)

    eng::Handle<eng::GameObject> hudPlayerNamePrefab;
    eng::Handle<eng::Transform> playerNamesHudContainer;
    static eng::Handle<GameHUD> instance;
    ENG_FIELDS(GameHUD, hudPlayerNamePrefab, playerNamesHudContainer)

    void Awake() override;
    void OnDestroy() override;

    // A new name tag showing the nickname as plain text, cut to length; none without a template
    // holding a label.
    eng::ui::Text* AddHudPlayer(const std::string& nickname);
};

}  // namespace offroad
