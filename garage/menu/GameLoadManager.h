#pragma once
// The choice of what to play from the garage: the game-mode view, the map list, and the hand-over
// of the chosen mode and map to the map scene.
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/GameMap.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class GameLoadManager : public eng::Component {
    ENG_COMPONENT(GameLoadManager)

    // One map button of the map list.
    class MapElement {
    public:
        eng::Handle<eng::GameObject> element;
        std::shared_ptr<GameMap> gameMap;
        eng::Handle<eng::ui::Button> button;
    };

    static eng::Handle<GameLoadManager> instance;

    eng::TemplateRef mapElement_prefab;
    eng::Handle<eng::Transform> mapsContainer;
    // The sign-in state on the Online button.
    eng::Handle<eng::ui::Text> labelMultiplayerButton;
    ENG_FIELDS(GameLoadManager, mapElement_prefab, mapsContainer, labelMultiplayerButton)

    std::shared_ptr<MapElement> mapSelected;
    std::vector<std::shared_ptr<MapElement>> mapElements;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Builds the map buttons, once per visit of "Home".
    void OnGameStart();
    // "free-roam" opens the map list, "multiplayer" the online lobby; the other modes are not
    // playable yet and change nothing.
    void OnClickGameMode(const std::string& game_mode);
    void OnClickMap(const std::shared_ptr<MapElement>& mapElement);
    void OnClickMapsBack();

    // "SMALL", "MEDIUM" or "BIG".
    static std::string SizeLabel(GameMap::SizeDisplay size);

private:
    int gameStartListener = 0;
};

}  // namespace offroad
