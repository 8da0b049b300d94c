#pragma once
// The short notice that rises from the middle of the screen when a pick-up is collected: the cash
// credited, or the blueprints the player now holds of a vehicle.
#include <string>

#include "frame/catalogue/VehicleItem.h"
#include "platform/core/HermiteCurve.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace offroad {

class FloatingNotificationsManager : public eng::Component {
    ENG_COMPONENT(FloatingNotificationsManager)

    class Notification {
    public:
        virtual ~Notification() = default;
        eng::Handle<eng::GameObject> element;
        // Notices of every kind show through ShowNotification; their own show does nothing.
        virtual void Show() {}
        ENG_FIELDS(Notification, element)
    };
    class PickCashNotification : public Notification {
    public:
        eng::Handle<eng::ui::Text> label;
        ENG_FIELDS_WITH_BASE(PickCashNotification, Notification, label)
    };
    class PickBlueprintNotification : public Notification {
    public:
        eng::Handle<eng::ui::Text> label;
        eng::Handle<eng::ui::Image> icon;
        ENG_FIELDS_WITH_BASE(PickBlueprintNotification, Notification, label, icon)
    };

    PickCashNotification pickCashNotification;
    PickBlueprintNotification pickBlueprintNotification;
    eng::Handle<eng::ui::RectTransform> rectTransform;
    eng::Handle<eng::ui::ElementGroup> canvasGroup;
    eng::HermiteCurve canvasFadeCurve;
    static eng::Handle<FloatingNotificationsManager> instance;
    ENG_FIELDS(FloatingNotificationsManager, pickCashNotification, pickBlueprintNotification, rectTransform,
               canvasGroup, canvasFadeCurve)

    static constexpr float fadeSeconds = 2.0f;
    static constexpr float punchSeconds = 0.35f;
    static constexpr float riseDelaySeconds = 0.9f;
    static constexpr float riseSeconds = 0.9f;
    static constexpr float riseHeight = 120.0f;

    void Awake() override;
    void OnDestroy() override;

    void ShowCashNotification(int cash);
    void ShowBlueprintNotification(const VehicleItem& vehicleItem);
    // Restarts the animation from its beginning for this notice; a notice it interrupts stays as
    // it was.
    void ShowNotification(Notification& notice);
};

}  // namespace offroad
