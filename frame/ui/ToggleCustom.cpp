/*
 * Forwards each value change as onToggleChanged, subscribing after the base Start.
 */
#include "frame/ui/ToggleCustom.h"

namespace offroad {

void ToggleCustom::Start() {
    Toggle::Start();
    onValueChanged.Subscribe([this](bool) { onToggleChanged.Invoke(this); });
}

}  // namespace offroad
