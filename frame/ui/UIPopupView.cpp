/*
 * Adds itself to the popups manager in Start, if the manager's instance is set by then; Show and
 * Hide change isShown and the content holder together.
 */
#include "frame/ui/UIPopupView.h"

#include "frame/ui/UIPopupsManager.h"

namespace offroad {

void UIPopupView::Start() {
    if (auto* manager = UIPopupsManager::instance.Get()) manager->popups.emplace_back(this);
}

void UIPopupView::Show() {
    isShown = true;
    if (auto* holder = content_holder.Get()) holder->SetActivation(true);
}

void UIPopupView::Hide() {
    isShown = false;
    if (auto* holder = content_holder.Get()) holder->SetActivation(false);
}

}  // namespace offroad
