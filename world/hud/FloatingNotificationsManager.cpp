/*
 * Fills in a cash or blueprint notice and plays one shared animation for either: a fade in, a
 * small punch, then a rise, after which the notice is switched off. Both kinds move the same
 * rectangle and fade the same group, so starting one notice cuts short the animation of the one
 * before. The tweens are tagged with those two objects, which is how a restart or the component's
 * destruction finds and kills them.
 */
#include "world/hud/FloatingNotificationsManager.h"

#include "frame/records/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"

namespace offroad {

eng::Handle<FloatingNotificationsManager> FloatingNotificationsManager::instance;

void FloatingNotificationsManager::Awake() { instance = this; }

void FloatingNotificationsManager::OnDestroy() {
    if (eng::ui::RectTransform* rect = rectTransform.Get()) eng::Tweens::Kill(rect);
    if (eng::ui::ElementGroup* group = canvasGroup.Get()) eng::Tweens::Kill(group);
    // Cleared only if it still points here, so a newer manager that has taken the place stays
    // registered.
    if (instance.Get() == this) instance = nullptr;
}

void FloatingNotificationsManager::ShowCashNotification(int cash) {
    if (auto* label = pickCashNotification.label.Get()) label->text = std::to_string(cash);
    ShowNotification(pickCashNotification);
}

void FloatingNotificationsManager::ShowBlueprintNotification(const VehicleItem& vehicleItem) {
    if (const GameData* data = GameData::instance.Get())
        for (const auto& record : data->blueprintDatas)
            if (record && record->vehicle_name_id == vehicleItem.name_id) {
                // Shows the amount held against the amount the vehicle asks for: 3 held of 10
                // reads "3 / 10".
                if (auto* label = pickBlueprintNotification.label.Get())
                    label->text = std::to_string(record->blueprints_amount) + " / " +
                                  std::to_string(vehicleItem.blueprints);
                break;
            }
    // A vehicle without a picture leaves the notice's own icon rather than a blank card.
    if (auto* icon = pickBlueprintNotification.icon.Get(); icon && !vehicleItem.picture.empty())
        icon->sprite = vehicleItem.picture.path;
    ShowNotification(pickBlueprintNotification);
}

void FloatingNotificationsManager::ShowNotification(Notification& notice) {
    // The callbacks capture copies of handles rather than this or the notice, and test them on
    // each call, so a tween can meet a destroyed object without touching it.
    eng::Handle<eng::GameObject> element = notice.element;
    if (eng::GameObject* e = element.Get()) e->SetActivation(true);
    notice.Show();
    eng::Handle<eng::ui::RectTransform> rect = rectTransform;
    eng::Handle<eng::ui::ElementGroup> group = canvasGroup;
    // Old tweens must be killed before the offset and alpha are reset, or they would go on writing
    // over the new start values.
    if (rect) eng::Tweens::Kill(rect.Get());
    if (group) eng::Tweens::Kill(group.Get());
    if (rect) rect->anchorOffset = eng::Vector2(0.0f);
    if (group) {
        group->alpha = 0.0f;
        eng::Tweens::To([group] { return group ? group->alpha : 0.0f; },
                        [group](float a) {
                            if (group) group->alpha = a;
                        },
                        1.0f, fadeSeconds)
            .WithCurve(canvasFadeCurve)
            .SetTarget(group.Get());
    }
    // Without a rectangle there is no rise, and so nothing here that switches the notice off
    // again.
    if (!rect) return;
    auto anchored = [rect] { return rect ? rect->anchorOffset : eng::Vector2(0.0f); };
    auto setAnchored = [rect](eng::Vector2 p) {
        if (rect) rect->anchorOffset = p;
    };
    eng::Tweens::Punch(anchored, setAnchored, eng::Vector2(0.0f, -3.0f), punchSeconds, 10, 1.0f).SetTarget(rect.Get());
    // Punch and rise both write the offset, so the rise waits 0.9 s, well past the punch's 0.35 s.
    // It ends at 1.8 s and hides the notice then, shortly before the 2 s fade would finish.
    eng::Tweens::To([rect] { return rect ? rect->anchorOffset.y : 0.0f; },
                    [rect](float y) {
                        if (rect) rect->anchorOffset.y = y;
                    },
                    riseHeight, riseSeconds)
        .WithDelay(riseDelaySeconds)
        .SetTarget(rect.Get())
        .WhenDone([element] {
            if (eng::GameObject* e = element.Get()) e->SetActivation(false);
        });
}

}  // namespace offroad
