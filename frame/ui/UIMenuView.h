#pragma once
// One full screen of the interface, visible exactly when its content holder is active.
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace offroad {

class UIMenuView : public eng::Component {
    ENG_COMPONENT(UIMenuView)

    std::string menu_id = "menu-id";
    bool isShown = false;
    eng::Handle<eng::GameObject> content_holder;
    ENG_FIELDS(UIMenuView, menu_id, isShown, content_holder)

    // Joins the views manager of the scene.
    void Start() override;
    void Show();
    void Hide();
};

}  // namespace offroad
