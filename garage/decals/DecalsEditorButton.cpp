/*
 * Looks the editor up at the click, not at start, so it does not matter which of the two starts
 * first.
 */
#include "garage/decals/DecalsEditorButton.h"

#include "garage/decals/DecalsInterface.h"
#include "platform/ui/Button.h"

namespace offroad {

void DecalsEditorButton::Start() {
    if (auto* button = gameObject->FindComponent<eng::ui::Button>())
        button->onClick.Subscribe([] {
            if (auto* editor = DecalsInterface::instance.Get()) editor->OpenOnStand();
        });
}

}  // namespace offroad
