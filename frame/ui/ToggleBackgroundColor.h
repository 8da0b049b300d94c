/*
 * Holds one colour for each toggle state, set in the scene, and a handle to the toggle that Awake
 * fills in.
 */
#pragma once
// Colours the toggle's target graphic by its state.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Toggle.h"

namespace offroad {

class ToggleBackgroundColor : public eng::Component {
    ENG_COMPONENT(ToggleBackgroundColor)

    eng::Color normalColor = eng::Color::White();
    // White like normalColor by default, so the states look alike until one is changed.
    eng::Color toggledColor = eng::Color::White();
    eng::Handle<eng::ui::Toggle> toggle;
    ENG_FIELDS(ToggleBackgroundColor, normalColor, toggledColor)

    void Awake() override;
};

}  // namespace offroad
