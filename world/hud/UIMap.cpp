/*
 * Converts world positions to points on a single map rectangle, and moves that rectangle between
 * the minimap window and the full map's container. Code that adds a marker shares its Indicator
 * with this class and moves it by writing its world position and heading; PlaceMarkers carries
 * those values to the screen. mapState decides what happens to the rectangle itself: it follows
 * the player, rests at zero offset or is left alone. The scale depends on the rectangle's current
 * width, so markers have to be placed again after each change of size.
 */
#include "world/hud/UIMap.h"

#include <algorithm>

#include "frame/startup/GameManager.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

eng::Handle<UIMap> UIMap::instance;

namespace {
// Where a map of the given side may start in a window along one axis so that it fills the window:
// from the window's far side less the map's up to the window's near side; centred when smaller.
float WithinWindow(float start, float window, float side) {
    // Tested first because window - side would be above 0 here, and std::clamp must not be given a
    // lower bound greater than its upper one. A side of 200 in a window of 300 starts at 50.
    if (side <= window) return (window - side) * 0.5f;
    // For a window of 300 and a side of 1000 the start stays between -700 and 0. A wanted start of
    // 100, with the player 50 from the near edge, becomes 0, so the player is drawn at 50 and not
    // at the middle, 150.
    return std::clamp(start, window - side, 0.0f);
}
}  // namespace

void UIMap::Awake() {
    instance = this;
    // Done in Awake so that game modes asking for MapMarkers::Current() in their Start can find
    // the map.
    Publish(this, this);
    const GameManager* manager = GameManager::instance.Get();
    if (manager && manager->gameMap)
        if (auto* image = imageMap.Get()) image->sprite = GameMap::SpriteOf(manager->gameMap->map_image);
}

void UIMap::Start() {
    const GameManager* manager = GameManager::instance.Get();
    // The chosen map's size replaces the one set in the scene's data, and must be known before
    // ShowHideMinimap below places anything.
    if (manager && manager->gameMap) mapSize = manager->gameMap->size;
    if (mapSize <= 0) eng::Log::Warning("UIMap: the map has no size; every marker shows at the map's origin");
    // HideMap reads this toggle to decide whether the minimap comes back, so it has to agree with
    // the minimap shown here.
    if (auto* toggle = toggleMinimap.Get()) toggle->SetOnQuietly(true);
    ShowHideMinimap(true);
}

void UIMap::OnDestroy() {
    Withdraw(this);
    if (instance.Get() == this) instance = nullptr;
}

void UIMap::FixedUpdate() { PlaceMarkers(); }

eng::Vector2 UIMap::WorldToMapPosition(const eng::Vector3& worldPos) const {
    const eng::ui::RectTransform* rect = mapRect.Get();
    if (!rect || mapSize <= 0) return eng::Vector2(0.0f);
    // One scale, taken from the width, serves both axes, which suits the square sides MoveMapInto
    // sets. With a width of 1000 and a mapSize of 2000 it is 0.5, so a point 300 east of the pivot
    // offset lands at 150; world z becomes the map's y.
    const float s = rect->rect().width / static_cast<float>(mapSize);
    return eng::Vector2((worldPos.x - mapPivotOffset.x) * s, (worldPos.z - mapPivotOffset.z) * s);
}

void UIMap::PlaceMarkers() {
    for (const std::shared_ptr<Indicator>& marker : indicators) {
        eng::ui::RectTransform* rect = marker->rectTransform.Get();
        if (!rect) continue;
        // Markers go first because the minimap step below reads the player's uiPosition, which
        // would otherwise be one step old.
        marker->uiPosition = WorldToMapPosition(marker->worldPosition);
        rect->anchorOffset = marker->uiPosition;
        rect->SetLocalRotation(eng::Quat::Euler(0.0f, 0.0f, marker->heading));
    }
    eng::ui::RectTransform* map = mapRect.Get();
    if (!map) return;
    if (mapState == MapState::minimap) {
        const eng::ui::RectTransform* window = minimapContainerRect.Get();
        if (window && playerIndicator && playerIndicator->rectTransform) {
            const eng::ui::Rect w = window->rect();
            playerPosRect = playerIndicator->uiPosition;
            // Kept on the player, but never past the map's edge: off the map there is nothing to show.
            const eng::ui::Rect m = map->rect();
            // Half the window less the player's place on the map puts the player at the middle:
            // with a window of 300 and the player at 400, the start is -250 and the player shows
            // at 150.
            minimapRectPos = eng::Vector2(WithinWindow(w.width * 0.5f - playerPosRect.x, w.width, m.width),
                                          WithinWindow(w.height * 0.5f - playerPosRect.y, w.height, m.height));
            map->anchorOffset = minimapRectPos;
        }
    } else if (mapState == MapState::opened) {
        map->anchorOffset = eng::Vector2(0.0f);
    }
}

std::shared_ptr<UIMap::Indicator> UIMap::AddIndicator(const std::string& id, const eng::Vector3& worldPosition,
                                                      const std::string& sprite, const eng::Color& color,
                                                      float size) {
    const eng::GameObject* prefab = indicatorPrefab.Get();
    eng::ui::RectTransform* holder = indicatorsHolder.Get();
    if (!prefab || !holder) {
        eng::Log::Warning("UIMap: no marker template or holder; marker '" + id + "' not added");
        return nullptr;
    }
    eng::GameObject* element = eng::Instantiate(prefab, holder);
    // A copy of an inactive template would start inactive too, so the marker is switched on
    // explicitly.
    element->SetActivation(true);
    auto marker = std::make_shared<Indicator>();
    marker->id = id;
    marker->worldPosition = worldPosition;
    marker->element = element;
    marker->rectTransform = dynamic_cast<eng::ui::RectTransform*>(element->transform());
    marker->image = element->FindComponent<eng::ui::Image>();
    if (eng::ui::RectTransform* rect = marker->rectTransform.Get()) {
        rect->sizeOverAnchors = eng::Vector2(size, size);
        // Placed at once so the marker does not sit at the template's position until the next
        // physics step; its heading is first applied by PlaceMarkers.
        marker->uiPosition = WorldToMapPosition(worldPosition);
        rect->anchorOffset = marker->uiPosition;
    }
    if (eng::ui::Image* image = marker->image.Get()) {
        image->sprite = sprite;
        image->color = color;
    }
    indicators.push_back(marker);
    return marker;
}

void UIMap::RemoveIndicator(const std::shared_ptr<Indicator>& indicator) {
    auto it = std::find(indicators.begin(), indicators.end(), indicator);
    // A null marker, or one already removed, is ignored, so removing twice does no harm.
    if (!indicator || it == indicators.end()) return;
    indicators.erase(it);
    // Without a player marker PlaceMarkers stops moving the minimap, which keeps its last offset.
    if (playerIndicator == indicator) playerIndicator = nullptr;
    if (eng::GameObject* element = indicator->element.Get()) eng::Destroy(element);
}

void UIMap::MoveMapInto(eng::ui::RectTransform* container, float side) {
    eng::ui::RectTransform* map = mapRect.Get();
    if (!map) return;
    if (container) map->SetParent(container, false);
    // A side of 0 means keep the present size, as HideMap asks.
    if (side > 0.0f) map->sizeOverAnchors = eng::Vector2(side, side);
}

void UIMap::SetMapImageColor(float alpha) {
    if (auto* image = imageMap.Get()) image->color = eng::Color(1.0f, 1.0f, 1.0f, alpha);
}

void UIMap::ShowHideMinimap(bool show) {
    eng::ui::RectTransform* window = minimapContainerRect.Get();
    if (show) {
        SetMapImageColor(0.75f);
        MoveMapInto(window, minimapSide);
        mapState = MapState::minimap;
        if (window) window->gameObject->SetActivation(true);
        // Needs the new parent, size and state set above: the markers take their scale from the
        // size, and the map follows the player only in the minimap state.
        PlaceMarkers();
    } else {
        mapState = MapState::closed;
        if (window) window->gameObject->SetActivation(false);
    }
}

void UIMap::ShowMap() {
    ShowHideMinimap(false);
    SetMapImageColor(1.0f);
    MoveMapInto(uiMapContainer.Get(), fullMapSide);
    if (UIViewsManager* views = UIViewsManager::instance.Get()) views->ShowMenuView("panel-map");
    // Set after ShowHideMinimap(false), which leaves the state closed, and before PlaceMarkers,
    // which resets the map's offset only when the state is opened.
    mapState = MapState::opened;
    PlaceMarkers();
}

void UIMap::HideMap() {
    MoveMapInto(uiMapContainer.Get(), 0.0f);
    if (UIViewsManager* views = UIViewsManager::instance.Get()) views->HideAllShown();
    mapState = MapState::closed;
    const eng::ui::Toggle* toggle = toggleMinimap.Get();
    // Showing the minimap again also restores its parent, side and 0.75 opacity, all of which
    // ShowMap changed.
    if (toggle && toggle->isOn) ShowHideMinimap(true);
}

eng::GameObject* UIMap::GetIndicatorsSnapshot() const {
    const eng::ui::RectTransform* holder = indicatorsHolder.Get();
    // Null when there is no holder. Nothing here keeps the copy, so destroying it is up to the
    // caller.
    return holder ? eng::Instantiate(holder->gameObject, nullptr) : nullptr;
}

}  // namespace offroad
