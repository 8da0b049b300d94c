#pragma once
// Puts its scrollbar back to a value each time it is enabled (at the end of that frame, after the
// scroll view has laid itself out).
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Scrollbar.h"

namespace offroad {

class UIScrollReset : public eng::Component {
    ENG_COMPONENT(UIScrollReset)

    bool restPosOnEnable = false;
    int resetValue = 0;
    eng::Handle<eng::ui::Scrollbar> scrollbar;
    ENG_FIELDS(UIScrollReset, restPosOnEnable, resetValue)

    void Awake() override;
    void OnEnable() override;

private:
    eng::Routine ResetAtEndOfFrame();
};

}  // namespace offroad
