/*
 * Fills a cart line's texts from its list row, once per Initialize call.
 */
#include "frame/ui/CartItemElement.h"

#include "platform/core/GameObject.h"

namespace offroad {

namespace {
// Paths are relative to root; a missing child gives null.
eng::ui::Text* TextAt(eng::Transform* root, const char* path) {
    eng::Transform* t = root->Find(path);
    return t ? t->gameObject->FindComponent<eng::ui::Text>() : nullptr;
}
}  // namespace

// Looks up the texts even without a row or item, then leaves their content unchanged.
void CartItemElement::Initialize(ItemElement* row) {
    itemElement = row;
    displayName = TextAt(transform(), "label");
    price_1 = TextAt(transform(), "price-1/Text");
    price_2 = TextAt(transform(), "price-2/Text");
    if (!row || !row->item) return;
    if (auto* n = displayName.Get()) n->text = row->item->ElementDisplayName();
    if (auto* p = price_1.Get()) p->text = "$" + std::to_string(row->item->ElementCashPrice());
}

}  // namespace offroad
