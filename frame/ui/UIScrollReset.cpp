/*
 * Starts a routine on enable, if restPosOnEnable is set, that waits for the frame's end before it
 * writes resetValue to the scrollbar.
 */
#include "frame/ui/UIScrollReset.h"

namespace offroad {

void UIScrollReset::Awake() { scrollbar = FindComponent<eng::ui::Scrollbar>(); }

void UIScrollReset::OnEnable() {
    if (restPosOnEnable) StartRoutine(ResetAtEndOfFrame());
}

eng::Routine UIScrollReset::ResetAtEndOfFrame() {
    co_await eng::EndOfFrame{};
    if (auto* s = scrollbar.Get()) s->SetValue(static_cast<float>(resetValue));
}

}  // namespace offroad
