#pragma once
// Opacity and input settings for an element and everything under it. Nested groups combine: alpha
// multiplies, and input is let through only when every group on the way up lets it through, up to
// and including the first group that ignores its parents.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace eng::ui {

class ElementGroup : public Component {
    ENG_COMPONENT(ElementGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;
    ENG_FIELDS(ElementGroup, alpha, interactable, blocksPointer, ignoreParentGroups)

    // Over the object and its parents (enabled groups only).
    static float EffectiveAlpha(const GameObject* object);
    static bool AllowsPointer(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
};

}  // namespace eng::ui
