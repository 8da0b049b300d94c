#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"

namespace eng::ui {

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<RectTransform, Transform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<RectMask2D>();
    TypeRegistry::Register<CanvasGroup>();
    TypeRegistry::Register<Graphic>();
    TypeRegistry::Register<Image, Graphic>();
    TypeRegistry::Register<Text, Graphic>();
    TypeRegistry::Register<Selectable>();
    TypeRegistry::Register<Button, Selectable>().Method("Press", &Button::Press);
    TypeRegistry::Register<Toggle, Selectable>()
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    TypeRegistry::Register<Slider, Selectable>()
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .Method("SetNormalizedValue", &Slider::SetNormalizedValue);
    TypeRegistry::Register<Scrollbar, Selectable>()
        .Method("SetValue", &Scrollbar::SetValue)
        .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
    TypeRegistry::Register<Dropdown, Selectable>()
        .Method("SetValue", &Dropdown::SetValue)
        .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("RefreshShownValue", &Dropdown::RefreshShownValue);
    TypeRegistry::Register<InputField, Selectable>()
        .Method("SetText", &InputField::SetText)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
    TypeRegistry::Register<ScrollRect>()
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    TypeRegistry::Register<LayoutGroup>().Method("Rebuild", &LayoutGroup::Rebuild);
    TypeRegistry::Register<HorizontalLayoutGroup, LayoutGroup>();
    TypeRegistry::Register<VerticalLayoutGroup, LayoutGroup>();
    TypeRegistry::Register<GridLayoutGroup, LayoutGroup>();
    TypeRegistry::Register<TweenAnimation>()
        .Method("Restart", &TweenAnimation::Restart)
        .Method("Play", &TweenAnimation::Play)
        .Method("Kill", &TweenAnimation::Kill);
}

}  // namespace eng::ui
