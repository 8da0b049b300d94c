/*
 * Enters the interface components in the type registry, each with the methods that can be reached
 * by name. The strings are what scene bindings refer to, so a C++ method can be renamed freely
 * while its string must stay the same. One call to RegisterFrameUiTypes does all the work, and a
 * static flag turns later calls into no-ops.
 */
#include "frame/ui/FrameUiTypes.h"

#include "frame/ui/CartItemElement.h"
#include "frame/ui/CustomSlider.h"
#include "frame/ui/ElementListManager.h"
#include "frame/ui/ItemElement.h"
#include "frame/ui/TabBase.h"
#include "frame/ui/TabsManager.h"
#include "frame/ui/ToggleBackgroundColor.h"
#include "frame/ui/ToggleCustom.h"
#include "frame/ui/TweenControl.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIPanel.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIScrollReset.h"
#include "frame/ui/UISwitchControl.h"
#include "frame/ui/UIVector3Event.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/ComponentFields.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

void RegisterFrameUiTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call would return at once as well.
    done = true;
    using eng::ComponentFields::Register;
    // The cast fixes which ShowMenuView signature is bound, the one taking a string.
    Register<UIViewsManager>()
        .Method("ShowMenuView", static_cast<void (UIViewsManager::*)(const std::string&)>(&UIViewsManager::ShowMenuView))
        .Method("ShowPrevius", &UIViewsManager::ShowPrevius)
        .Method("HideAllShown", &UIViewsManager::HideAllShown);
    Register<UIMenuView>().Method("Show", &UIMenuView::Show).Method("Hide", &UIMenuView::Hide);
    Register<UIPopupsManager>()
        .Method("ShowPopup", &UIPopupsManager::ShowPopup)
        .Method("HidePopup", &UIPopupsManager::HidePopup);
    Register<UIPopupView>().Method("Show", &UIPopupView::Show).Method("Hide", &UIPopupView::Hide);
    Register<UIPanel>()
        .Method("Show", &UIPanel::Show)
        .Method("Hide", &UIPanel::Hide)
        .Method("HideInstant", &UIPanel::HideInstant)
        .Method("ToggleShowHide", &UIPanel::ToggleShowHide);
    Register<TabBase>().Method("TabClick", &TabBase::TabClick).Method("SetLabel", &TabBase::SetLabel);
    Register<TabsManager>()
        .Method("Initialize", &TabsManager::Initialize)
        .Method("SelectFirst", &TabsManager::SelectFirst)
        .Method("DeselectAll", &TabsManager::DeselectAll)
        .Method("ClearTabs", &TabsManager::ClearTabs);
    // The second template argument names the toolkit class that CustomSlider extends.
    // OnClickIncrease and OnClickDecrease end in OnSliderUp, so a button step also raises
    // OnTouchUp, as a direct OnSliderUp call does.
    Register<CustomSlider, eng::ui::Slider>()
        .Method("RefreshValueLabel", &CustomSlider::RefreshValueLabel)
        .Method("OnClickIncrease", &CustomSlider::OnClickIncrease)
        .Method("OnClickDecrease", &CustomSlider::OnClickDecrease)
        .Method("OnSliderUp", &CustomSlider::OnSliderUp);
    Register<UISwitchControl>()
        .Method("OnSwitchTo", &UISwitchControl::OnSwitchTo)
        .Method("OnSwitch", &UISwitchControl::OnSwitch);
    Register<ToggleCustom, eng::ui::Toggle>();
    // Registered without methods, so this call offers no method names to bind.
    Register<ToggleBackgroundColor>();
    Register<UIScrollReset>();
    Register<TweenControl>();
    // AddElement and ElementClick are not listed; they take row pointers and are called from code.
    Register<ElementListManager>()
        .Method("Initialize", &ElementListManager::Initialize)
        .Method("UnselectAll", &ElementListManager::UnselectAll)
        .Method("ClearList", &ElementListManager::ClearList)
        .Method("ScrollToFirst", &ElementListManager::ScrollToFirst);
    // OnClick bound by name follows the same path as the button subscription made in
    // ItemElement::Awake.
    Register<ItemElement>().Method("OnClick", &ItemElement::OnClick).Method("Refresh", &ItemElement::Refresh);
    Register<CartItemElement>().Method("OnClickRemove", &CartItemElement::OnClickRemove);
    Register<UIVector3Event>();
}

}  // namespace offroad
