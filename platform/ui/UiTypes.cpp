/*
 * Enters the toolkit's component types in ComponentFields, in one function that does its work on
 * the first call only. Each entry names the type, its base where one is given, and the methods
 * that can be bound by name. Within the list, a base that belongs to the toolkit stands before the
 * types that name it.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FingerGestures.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenAnimation.h"

namespace eng::ui {

void RegisterUiTypes() {
    // Set before the registrations run, so later calls return at once and nothing is entered
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    // The second type argument is the base class, here Transform.
    ComponentFields::Register<RectTransform, Transform>();
    ComponentFields::Register<Canvas>();
    ComponentFields::Register<RectClip>();
    ComponentFields::Register<ElementGroup>();
    // Graphic precedes Image and Text, as Selectable and Layout precede their own derived types;
    // put a new type after its base.
    ComponentFields::Register<Graphic>();
    ComponentFields::Register<Image, Graphic>();
    ComponentFields::Register<Text, Graphic>();
    ComponentFields::Register<Selectable>();
    // The string is the name to bind by and is independent of the C++ identifier: renaming the
    // member leaves the bound name alone, while editing the string changes it.
    ComponentFields::Register<Button, Selectable>().Method("Press", &Button::Press);
    // Both setters can be bound: SetIsOn notifies listeners when the value changes, SetOnQuietly
    // updates the graphic without notifying.
    ComponentFields::Register<Toggle, Selectable>()
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetOnQuietly", &Toggle::SetOnQuietly);
    ComponentFields::Register<ColorPicker, Selectable>();
    ComponentFields::Register<Slider, Selectable>()
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueQuietly", &Slider::SetValueQuietly)
        .Method("SetValueFraction", &Slider::SetValueFraction);
    ComponentFields::Register<Scrollbar, Selectable>()
        .Method("SetValue", &Scrollbar::SetValue)
        .Method("SetValueQuietly", &Scrollbar::SetValueQuietly);
    ComponentFields::Register<Dropdown, Selectable>()
        .Method("SetValue", &Dropdown::SetValue)
        .Method("SetValueQuietly", &Dropdown::SetValueQuietly)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("RefreshShownOption", &Dropdown::RefreshShownOption);
    ComponentFields::Register<InputField, Selectable>()
        .Method("SetText", &InputField::SetText)
        .Method("SetTextQuietly", &InputField::SetTextQuietly)
        .Method("FocusField", &InputField::FocusField)
        .Method("UnfocusField", &InputField::UnfocusField);
    ComponentFields::Register<DragGesture>();
    ComponentFields::Register<PinchGesture>();
    ComponentFields::Register<TapGesture>();
    ComponentFields::Register<ScrollView>()
        .Method("SetHorizontalScrollFraction", &ScrollView::SetHorizontalScrollFraction)
        .Method("SetVerticalScrollFraction", &ScrollView::SetVerticalScrollFraction);
    ComponentFields::Register<PointerEvents>();
    ComponentFields::Register<SteeringWheel>();
    // Rebuild is named on the Layout entry alone; the row, column and grid entries give Layout as
    // their base.
    ComponentFields::Register<Layout>().Method("Rebuild", &Layout::Rebuild);
    ComponentFields::Register<RowLayout, Layout>();
    ComponentFields::Register<ColumnLayout, Layout>();
    ComponentFields::Register<GridLayout, Layout>();
    // Only the methods that act are bound; IsPlaying and PlayCount merely report and are left out.
    ComponentFields::Register<TweenAnimation>()
        .Method("Restart", &TweenAnimation::Restart)
        .Method("Play", &TweenAnimation::Play)
        .Method("Kill", &TweenAnimation::Kill);
}

}  // namespace eng::ui
