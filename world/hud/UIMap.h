#pragma once
// The map HUD: a minimap that keeps the player at its centre (near the map's edge the map stops at
// the window's edge and the player moves off the centre) and a full map, both showing the
// map's picture with markers at world positions, which the spawner, the game modes and the
// scanner add and move.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "vehicle/body/MapIndicator.h"

namespace offroad {

class UIMap : public eng::Component, public MapMarkers {
    ENG_COMPONENT(UIMap)

    using Indicator = MapIndicator;
    enum class MapState { closed = 0, minimap = 1, opened = 2 };

    eng::Handle<eng::ui::RectTransform> mapRect;
    eng::Handle<eng::ui::RectTransform> uiMapContainer;
    eng::Handle<eng::ui::RectTransform> minimapContainerRect;
    eng::Handle<eng::ui::Image> imageMap;
    eng::Vector3 mapPivotOffset{0.0f};
    eng::Handle<eng::ui::Toggle> toggleMinimap;
    eng::Handle<eng::GameObject> indicatorPrefab;
    eng::Handle<eng::ui::RectTransform> indicatorsHolder;

    std::vector<std::shared_ptr<Indicator>> indicators;
    std::shared_ptr<Indicator> playerIndicator;
    eng::Vector2 minimapRectPos{0.0f};
    eng::Vector2 playerPosRect{0.0f};
    MapState mapState = MapState::closed;
    int mapSize = 0;
    static eng::Handle<UIMap> instance;

    ENG_FIELDS(UIMap, mapRect, uiMapContainer, minimapContainerRect, imageMap, mapPivotOffset, toggleMinimap,
               indicatorPrefab, indicatorsHolder, mapSize)

    static constexpr float minimapSide = 1000.0f;
    static constexpr float fullMapSide = 600.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    std::shared_ptr<Indicator> AddIndicator(const std::string& id, const eng::Vector3& worldPosition,
                                            const std::string& sprite, const eng::Color& color, float size) override;
    void RemoveIndicator(const std::shared_ptr<Indicator>& indicator) override;
    void SetPlayerIndicator(const std::shared_ptr<Indicator>& indicator) override { playerIndicator = indicator; }

    void ShowMap();
    void HideMap();
    void ShowHideMinimap(bool show);

    // Where a world point lies on the map rectangle, from its origin; height is ignored. A map
    // without a size puts everything at the origin.
    eng::Vector2 WorldToMapPosition(const eng::Vector3& worldPos) const;
    // A new unparented copy of the markers' layer.
    eng::GameObject* GetIndicatorsSnapshot() const;

    // The markers and the map rectangle where they belong now (run every physics step).
    void PlaceMarkers();

private:
    void MoveMapInto(eng::ui::RectTransform* container, float side);
    void SetMapImageColor(float alpha);
};

}  // namespace offroad
