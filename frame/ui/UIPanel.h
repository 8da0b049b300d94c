#pragma once
// A panel that slides between two anchored positions and fades its group in and out. Each
// finished tween raises OnStateChanged, so a panel that both slides and fades raises it twice.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/RectTransform.h"

namespace offroad {

class UIPanel : public eng::Component {
    ENG_COMPONENT(UIPanel)

    bool animPos = true;
    bool animFade = true;
    bool isShown = false;
    eng::Vector2 targetPos{0.0f, 0.0f};
    eng::Vector2 hidedPos{0.0f, 0.0f};
    float showTime = 0.3f;
    float hideTime = 0.2f;
    eng::Handle<eng::ui::RectTransform> rectTransform;
    eng::Handle<eng::ui::ElementGroup> canvasGroup;
    eng::PersistentEvent<bool> OnStateChanged;
    ENG_FIELDS(UIPanel, animPos, animFade, isShown, targetPos, hidedPos, showTime, hideTime, rectTransform, canvasGroup,
               OnStateChanged)

    void Awake() override;
    void Show();
    void Hide();
    void HideInstant();
    void ToggleShowHide();

private:
    void Animate(bool shown, eng::Vector2 position, float alpha, float seconds);
};

}  // namespace offroad
