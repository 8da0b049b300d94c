/*
 * Shows one catalogue item as a clickable row. State changes go through the flags and then
 * Refresh, which redraws the row from them; clicks are forwarded to the owning list.
 */
#include "frame/ui/ItemElement.h"

#include "frame/ui/ElementListManager.h"

namespace offroad {

void ItemElement::Awake() {
    if (!itemButton) itemButton = FindComponent<eng::ui::Button>();
    if (auto* b = itemButton.Get()) {
        // The callback holds a handle instead of this, so a click arriving after the row is
        // destroyed does nothing.
        eng::Handle<ItemElement> self(this);
        b->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->OnClick();
        });
    }
}

void ItemElement::Initialize(std::shared_ptr<ElementItem> it, bool is_owned, bool is_selected, std::any d,
                             std::any d1, std::any d2, ElementListManager* manager) {
    item = std::move(it);
    isOwned = is_owned;
    isSelected = is_selected;
    data = std::move(d);
    data1 = std::move(d1);
    data2 = std::move(d2);
    listManager = manager;
    Refresh();
}

// Without an item the old name and picture stay, while lock, corner and scale still follow the
// flags.
void ItemElement::Refresh() {
    if (item) {
        if (auto* n = elementName.Get()) n->text = item->ElementDisplayName();
        if (auto* i = elementImage.Get()) i->sprite = item->ElementPicture();
    }
    if (auto* lock = lockPanel.Get()) lock->SetActivation(!isOwned);
    if (auto* corner = selectCorner.Get()) corner->SetActivation(isSelected);
    transform()->SetLocalScale(isSelected ? scaleSelected : scaleUnselected);
}

void ItemElement::Select() {
    isSelected = true;
    Refresh();
}

void ItemElement::Unselect() {
    isSelected = false;
    Refresh();
}

void ItemElement::OnClick() {
    if (isLocked) return;
    // Selects first, because the list only unselects the former row and its listeners should find
    // this one selected.
    Select();
    if (auto* list = listManager.Get()) list->ElementClick(this, true);
}

}  // namespace offroad
