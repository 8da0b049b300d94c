#pragma once
// A marker on the map HUD at a world position, and the map HUD as the vehicles see it. The map
// itself lives with the driving world, a folder above this one, and publishes itself here; the
// spawner adds the vehicles' markers and each vehicle moves its own.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace offroad {

class MapIndicator {
public:
    std::string id;
    eng::Vector3 worldPosition{0.0f};
    // Degrees about the vertical axis; the marker turns by it on the map.
    float heading = 0.0f;
    eng::Vector2 uiPosition{0.0f};
    eng::Handle<eng::GameObject> element;
    eng::Handle<eng::ui::RectTransform> rectTransform;
    eng::Handle<eng::ui::Image> image;

    void Update(const eng::Vector3& pos, float rot_y) {
        worldPosition = pos;
        heading = rot_y;
    }
    // The marker keeps moving while hidden.
    void Hide() { SetShown(false); }
    void Show() { SetShown(true); }

private:
    void SetShown(bool shown) {
        if (eng::ui::Image* i = image.Get()) i->SetEnabled(shown);
    }
};

class MapMarkers {
public:
    // A new shown marker; none when the map cannot make one.
    virtual std::shared_ptr<MapIndicator> AddIndicator(const std::string& id, const eng::Vector3& worldPosition,
                                                       const std::string& sprite, const eng::Color& color,
                                                       float size) = 0;
    // A marker that is not listed (removed before, or never added) is passed over.
    virtual void RemoveIndicator(const std::shared_ptr<MapIndicator>& indicator) = 0;
    // The marker the minimap keeps at its centre.
    virtual void SetPlayerIndicator(const std::shared_ptr<MapIndicator>& indicator) = 0;

    // The live map of the scene, or none.
    static MapMarkers* Current();
    static void Publish(eng::Component* owner, MapMarkers* map);
    static void Withdraw(eng::Component* owner);

protected:
    ~MapMarkers() = default;
};

}  // namespace offroad
