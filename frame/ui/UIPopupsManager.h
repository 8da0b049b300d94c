#pragma once
// Shows one popup at a time by id and hides popups by id.
#include <string>
#include <vector>

#include "frame/ui/UIPopupView.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"

namespace offroad {

class UIPopupsManager : public eng::Component {
    ENG_COMPONENT(UIPopupsManager)

    static eng::Handle<UIPopupsManager> instance;

    // Popups that were destroyed stay listed (nothing unregisters) and are passed over.
    std::vector<eng::Handle<UIPopupView>> popups;
    ENG_FIELDS(UIPopupsManager, popups)

    void Awake() override;

    void ShowPopup(const std::string& id);
    void HidePopup(const std::string& id);

private:
    UIPopupView* FindPopup(const std::string& id) const;
};

}  // namespace offroad
