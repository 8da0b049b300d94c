/*
 * Subscribes in Awake to the toggle it finds and recolours that toggle's tint target on each
 * change event; until the first one the graphic keeps the colour it has.
 */
#include "frame/ui/ToggleBackgroundColor.h"

namespace offroad {

void ToggleBackgroundColor::Awake() {
    toggle = FindComponent<eng::ui::Toggle>();
    eng::ui::Toggle* t = toggle.Get();
    if (!t) return;
    // This component may go before its toggle does.
    eng::Handle<ToggleBackgroundColor> self(this);
    t->onValueChanged.Subscribe([self](bool on) {
        auto* me = self.Get();
        if (!me) return;
        auto* tg = me->toggle.Get();
        if (!tg) return;
        if (auto* graphic = tg->tintTarget.Get()) graphic->color = on ? me->toggledColor : me->normalColor;
    });
}

}  // namespace offroad
