#pragma once
// A dialog shown over the views, visible exactly when its content holder is active.
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace offroad {

class UIPopupView : public eng::Component {
    ENG_COMPONENT(UIPopupView)

    std::string id = "popup-id";
    bool isShown = false;
    eng::Handle<eng::GameObject> content_holder;
    ENG_FIELDS(UIPopupView, id, isShown, content_holder)

    // Joins the popups manager of the scene.
    void Start() override;
    void Show();
    void Hide();
};

}  // namespace offroad
