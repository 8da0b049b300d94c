/*
 * Enters the frame's ui components in the type registry, so that documents can make them and bind
 * the listed methods by name. The platform's ui types go in first, because two of the frame's
 * components are registered against a platform type. The whole pass runs once, however many
 * callers ask for it. A method left out of these lists gets no bindable name here, even when it is
 * public.
 */
#include "frame/FrameUiTypes.h"

#include "frame/CartItemElement.h"
#include "frame/CustomSlider.h"
#include "frame/ElementListManager.h"
#include "frame/ItemElement.h"
#include "frame/TabBase.h"
#include "frame/TabsManager.h"
#include "frame/ToggleBackgroundColor.h"
#include "frame/ToggleCustom.h"
#include "frame/TweenControl.h"
#include "frame/UIMenuView.h"
#include "frame/UIPanel.h"
#include "frame/UIPopupView.h"
#include "frame/UIPopupsManager.h"
#include "frame/UIScrollReset.h"
#include "frame/UISwitchControl.h"
#include "frame/UIVector3Event.h"
#include "frame/UIViewsManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiTypes.h"

namespace offroad {

void RegisterFrameUiTypes() {
    static bool done = false;
    // The flag goes up before the work, so a repeated call, or one made from inside the
    // registration, returns at once.
    if (done) return;
    done = true;
    using eng::TypeRegistry;
    eng::ui::RegisterUiTypes();
    // The text is the name a binding uses and the pointer is its target: the C++ method can be
    // renamed freely, but changing the text, "ShowPrevius" included, breaks documents that use it.
    // The cast selects the overload that takes a name, since an overloaded name alone does not
    // settle which pointer is meant.
    TypeRegistry::Register<UIViewsManager>()
        .Method("ShowMenuView", static_cast<void (UIViewsManager::*)(const std::string&)>(&UIViewsManager::ShowMenuView))
        .Method("ShowPrevius", &UIViewsManager::ShowPrevius)
        .Method("HideAllShown", &UIViewsManager::HideAllShown);
    TypeRegistry::Register<UIMenuView>().Method("Show", &UIMenuView::Show).Method("Hide", &UIMenuView::Hide);
    TypeRegistry::Register<UIPopupsManager>()
        .Method("ShowPopup", &UIPopupsManager::ShowPopup)
        .Method("HidePopup", &UIPopupsManager::HidePopup);
    TypeRegistry::Register<UIPopupView>().Method("Show", &UIPopupView::Show).Method("Hide", &UIPopupView::Hide);
    TypeRegistry::Register<UIPanel>()
        .Method("Show", &UIPanel::Show)
        .Method("Hide", &UIPanel::Hide)
        .Method("HideInstant", &UIPanel::HideInstant)
        .Method("ToggleShowHide", &UIPanel::ToggleShowHide);
    TypeRegistry::Register<TabBase>().Method("TabClick", &TabBase::TabClick).Method("SetLabel", &TabBase::SetLabel);
    TypeRegistry::Register<TabsManager>()
        .Method("Initialize", &TabsManager::Initialize)
        .Method("SelectFirst", &TabsManager::SelectFirst)
        .Method("DeselectAll", &TabsManager::DeselectAll)
        .Method("ClearTabs", &TabsManager::ClearTabs);
    // Names the platform's slider as its second type, which RegisterUiTypes above has to have
    // dealt with by now.
    TypeRegistry::Register<CustomSlider, eng::ui::Slider>()
        .Method("RefreshValueLabel", &CustomSlider::RefreshValueLabel)
        .Method("OnClickIncrease", &CustomSlider::OnClickIncrease)
        .Method("OnClickDecrease", &CustomSlider::OnClickDecrease)
        .Method("OnSliderUp", &CustomSlider::OnSliderUp);
    TypeRegistry::Register<UISwitchControl>()
        .Method("OnSwitchTo", &UISwitchControl::OnSwitchTo)
        .Method("OnSwitch", &UISwitchControl::OnSwitch);
    // This type and the three after it list no methods, so they add no bindable names of their
    // own.
    TypeRegistry::Register<ToggleCustom, eng::ui::Toggle>();
    TypeRegistry::Register<ToggleBackgroundColor>();
    TypeRegistry::Register<UIScrollReset>();
    TypeRegistry::Register<TweenControl>();
    TypeRegistry::Register<ElementListManager>()
        .Method("Initialize", &ElementListManager::Initialize)
        .Method("UnselectAll", &ElementListManager::UnselectAll)
        .Method("ClearList", &ElementListManager::ClearList)
        .Method("ScrollToFirst", &ElementListManager::ScrollToFirst);
    TypeRegistry::Register<ItemElement>().Method("OnClick", &ItemElement::OnClick).Method("Refresh", &ItemElement::Refresh);
    TypeRegistry::Register<CartItemElement>().Method("OnClickRemove", &CartItemElement::OnClickRemove);
    TypeRegistry::Register<UIVector3Event>();
}

}  // namespace offroad
