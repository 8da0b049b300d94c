/*
 * Declares the list that owns the selection among its rows: rows report clicks to it, and it
 * passes them on through two events.
 */
#pragma once
// A generic selectable list of catalogue rows under a scroll view's content.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/ui/ItemElement.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace offroad {

using ElementClickEvent = eng::PersistentEvent<ItemElement*>;
using ElementClickEventTwo = eng::PersistentEvent<ItemElement*, ItemElement*, bool>;

class ElementListManager : public eng::Component {
    ENG_COMPONENT(ElementListManager)

    std::string list_id = "list-id";
    eng::Handle<eng::ui::ScrollView> scrollRect;
    eng::Handle<eng::ui::RectTransform> contentPanel;
    ElementClickEvent onElementClick;
    // Carries the clicked row, the formerly current row, which may be null, and whether the user
    // caused the click.
    ElementClickEventTwo onElementClickTwo;
    eng::Handle<ItemElement> currentElement;
    // In the order the rows were added; a handle may be empty once its row is gone.
    std::vector<eng::Handle<ItemElement>> elements;
    ENG_FIELDS(ElementListManager, list_id, scrollRect, contentPanel, onElementClick, onElementClickTwo)

    void Initialize(const std::string& id);
    // None (and an error in the log) when the template holds no ItemElement.
    ItemElement* AddElement(eng::GameObject* elementTemplate, std::shared_ptr<ElementItem> item, bool is_owned,
                            bool is_selected, std::any data = {}, std::any data_1 = {}, std::any data_2 = {});
    // A row was clicked.
    void ElementClick(ItemElement* element, bool byUser);
    // Moves the selection without firing either click event; null just clears it.
    void SelectWithoutNotify(ItemElement* element);
    void UnselectAll();
    // Returns the first match in list order, or null.
    ItemElement* GetItemElement(const std::string& name_id) const;
    ItemElement* GetItemElement(const ElementItem* item) const;
    // Leaves out rows that no longer exist, so indexes can differ from those in elements.
    std::vector<ItemElement*> GetItemElements() const;
    void ClearList();
    void ScrollToFirst();
};

}  // namespace offroad
