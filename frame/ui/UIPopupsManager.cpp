/*
 * Finds popups by id in a list that they join from their own Start. ShowPopup hides whatever is
 * shown before it looks for the id, so an unknown id leaves no listed popup open.
 */
#include "frame/ui/UIPopupsManager.h"

namespace offroad {

eng::Handle<UIPopupsManager> UIPopupsManager::instance;

void UIPopupsManager::Awake() {
    instance = this;
}

UIPopupView* UIPopupsManager::FindPopup(const std::string& id) const {
    for (const auto& p : popups)
        if (auto* popup = p.Get(); popup && popup->id == id) return popup;
    return nullptr;
}

void UIPopupsManager::ShowPopup(const std::string& id) {
    // Walks a copy, as hiding a popup may lead another to join the list.
    const auto listed = popups;
    for (const auto& p : listed)
        if (auto* popup = p.Get(); popup && popup->isShown) popup->Hide();
    if (auto* popup = FindPopup(id)) popup->Show();
}

void UIPopupsManager::HidePopup(const std::string& id) {
    if (auto* popup = FindPopup(id)) popup->Hide();
}

}  // namespace offroad
