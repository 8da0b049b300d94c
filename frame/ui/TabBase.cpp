/*
 * Paints a tab for its state and passes clicks on. SetState applies the colours, scale and
 * highlight and then raises the events, while TabClick leaves the choice to the strip, which calls
 * SetState back on its tabs. The strip is known from Initialize or found among the parents. Parts
 * such as the icon, label and highlight are optional: each handle is checked before use.
 */
#include "frame/ui/TabBase.h"

#include "frame/ui/TabsManager.h"

namespace offroad {

void TabBase::Awake() {
    if (selfInitialized) tabsManager = FindComponentAbove<TabsManager>();
    button = FindComponent<eng::ui::Button>();
}

void TabBase::Initialize(const std::string& id, TabsManager* tabs_manager, const std::string& iconSprite,
                         std::any tab_data, const std::string& tab_name) {
    tab_id = id;
    data = std::move(tab_data);
    tabsManager = tabs_manager;
    if (auto* l = label.Get()) l->text = tab_name;
    if (auto* i = icon.Get()) i->sprite = iconSprite;
    // Comes last so that the parts filled in above get their unselected look; it also raises
    // OnUnselect and OnStateChanged(false) for the new tab.
    SetState(TabState::unselected);
}

void TabBase::Setup(const std::string& sprite, const std::string& label_name) {
    if (auto* l = label.Get()) l->text = label_name;
    if (auto* i = icon.Get()) i->sprite = sprite;
}

void TabBase::SetLabel(const std::string& label_name) {
    if (auto* l = label.Get()) l->text = label_name;
}

// Raises its events even when the state stays the same, so listeners must cope with repeats.
void TabBase::SetState(TabState newState) {
    state = newState;
    if (auto* b = button.Get()) b->interactable = newState != TabState::disabled;
    const bool selected = newState == TabState::selected;
    const eng::Color imageColor = selected ? selectedColor
                                  : newState == TabState::unselected ? unselectedColor : disabledColor;
    const eng::Color textColor = selected ? selectedTextColor
                                 : newState == TabState::unselected ? unselectedTextColor : disabledTextColor;
    if (auto* i = image.Get()) i->color = imageColor;
    if (auto* l = label.Get()) l->color = textColor;
    transform()->SetLocalScale(selected ? selectedScale : normalScale);
    if (auto* h = highlight.Get()) h->SetActivation(selected);
    switch (newState) {
        case TabState::selected: OnSelect.Invoke(); break;
        case TabState::unselected: OnUnselect.Invoke(); break;
        case TabState::disabled: OnDisabled.Invoke(); break;
    }
    // False covers both unselected and disabled; the event for the exact state has already gone
    // out.
    OnStateChanged.Invoke(selected);
}

void TabBase::TabClick(bool byUser) {
    // Finds the strip late for a tab whose Awake skipped the search and that was never given one
    // by Initialize.
    if (!tabsManager) tabsManager = FindComponentAbove<TabsManager>();
    if (state == TabState::disabled) return;
    if (auto* manager = tabsManager.Get()) manager->TabClick(this, byUser);
}

}  // namespace offroad
