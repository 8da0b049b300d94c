/*
 * Joins the manager's list in Start, which relies on the manager's Awake having set instance by
 * then; Show and Hide change isShown and the content holder together.
 */
#include "frame/ui/UIMenuView.h"

#include "frame/ui/UIViewsManager.h"

namespace offroad {

void UIMenuView::Start() {
    if (auto* manager = UIViewsManager::instance.Get()) manager->menu_views.emplace_back(this);
}

void UIMenuView::Show() {
    isShown = true;
    if (auto* holder = content_holder.Get()) holder->SetActivation(true);
}

void UIMenuView::Hide() {
    isShown = false;
    if (auto* holder = content_holder.Get()) holder->SetActivation(false);
}

}  // namespace offroad
