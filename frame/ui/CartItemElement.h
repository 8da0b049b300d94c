#pragma once
// A cart line built on a list row: the entry's name and "$" with its cash price.
#include <any>
#include <string>

#include "frame/ui/ItemElement.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class CartItemElement : public eng::Component {
    ENG_COMPONENT(CartItemElement)

    eng::Handle<ItemElement> itemElement;
    std::any data;
    std::string dataType;
    eng::Handle<eng::ui::Text> displayName;
    eng::Handle<eng::ui::Text> price_1;
    eng::Handle<eng::ui::Text> price_2;
    ENG_FIELDS(CartItemElement, dataType)

    void Initialize(ItemElement* row);
    // The remove button of the line.
    void OnClickRemove() {}
};

}  // namespace offroad
