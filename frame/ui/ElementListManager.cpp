/*
 * Builds rows from a template and keeps one of them current. A click enters through
 * ItemElement::OnClick, which selects the row and calls ElementClick; that unselects the former
 * row and informs the listeners. Rows are held by handles, so the loops test each one before use.
 */
#include "frame/ui/ElementListManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Layout.h"

namespace offroad {

void ElementListManager::Initialize(const std::string& id) {
    gameObject->name = "ElementList-" + id;
    // Forgets the rows without destroying their objects; ClearList does both.
    elements.clear();
}

ItemElement* ElementListManager::AddElement(eng::GameObject* elementTemplate, std::shared_ptr<ElementItem> item,
                                            bool is_owned, bool is_selected, std::any data, std::any data_1,
                                            std::any data_2) {
    if (!elementTemplate) return nullptr;
    // Rows go under this component's own transform when no content panel is set.
    eng::Transform* parent = contentPanel ? static_cast<eng::Transform*>(contentPanel.Get()) : transform();
    eng::GameObject* row = eng::Instantiate(elementTemplate, parent);
    ItemElement* element = row ? row->FindComponent<ItemElement>() : nullptr;
    if (!element) {
        eng::Log::Error("ElementListManager " + list_id + ": the row template holds no ItemElement");
        // Removes the copy just made, so a wrong template leaves no stray object in the list.
        if (row) eng::Destroy(row);
        return nullptr;
    }
    element->Initialize(std::move(item), is_owned, is_selected, std::move(data), std::move(data_1),
                        std::move(data_2), this);
    elements.emplace_back(element);
    // The first row added as selected becomes current; later ones do not replace it.
    if (!currentElement && is_selected) currentElement = element;
    return element;
}

// Does not select the element itself, since OnClick has done so. Listeners run before
// currentElement changes and therefore still read the former row there. Clicking the current row
// again fires both events with element and former equal.
void ElementListManager::ElementClick(ItemElement* element, bool byUser) {
    ItemElement* former = currentElement.Get();
    if (former && former != element) former->Unselect();
    onElementClick.Invoke(element);
    onElementClickTwo.Invoke(element, former, byUser);
    currentElement = element;
}

void ElementListManager::SelectWithoutNotify(ItemElement* element) {
    ItemElement* former = currentElement.Get();
    if (former && former != element) former->Unselect();
    if (element) element->Select();
    currentElement = element;
}

void ElementListManager::UnselectAll() {
    for (const auto& h : elements)
        if (auto* e = h.Get()) e->Unselect();
    currentElement = nullptr;
}

ItemElement* ElementListManager::GetItemElement(const std::string& name_id) const {
    for (const auto& h : elements)
        if (auto* e = h.Get(); e && e->item && e->item->ElementNameId() == name_id) return e;
    return nullptr;
}

// Compares by address, so an equal but separate item does not match.
ItemElement* ElementListManager::GetItemElement(const ElementItem* item) const {
    for (const auto& h : elements)
        if (auto* e = h.Get(); e && e->item.get() == item) return e;
    return nullptr;
}

std::vector<ItemElement*> ElementListManager::GetItemElements() const {
    std::vector<ItemElement*> out;
    for (const auto& h : elements)
        if (auto* e = h.Get()) out.push_back(e);
    return out;
}

void ElementListManager::ClearList() {
    for (const auto& h : elements)
        if (auto* e = h.Get()) eng::Destroy(e->gameObject);
    elements.clear();
    currentElement = nullptr;
}

void ElementListManager::ScrollToFirst() {
    // Lays the content out first, so the scroll position is set against up-to-date sizes.
    if (auto* c = contentPanel.Get()) eng::ui::LayoutPass::Run(c);
    if (auto* s = scrollRect.Get()) s->SetHorizontalScrollFraction(0.0f);
}

}  // namespace offroad
