#pragma once
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"

namespace offroad {

class ToggleCustom;
using OnToggleChanged = eng::PersistentEvent<ToggleCustom*>;

// The toolkit toggle with an id and a changed event that carries the toggle itself.
class ToggleCustom : public eng::ui::Toggle {
    ENG_COMPONENT(ToggleCustom)

    std::string toggle_id = "toggle-id";
    OnToggleChanged onToggleChanged;
    eng::Handle<eng::ui::Text> label;
    ENG_FIELDS(ToggleCustom, toggle_id, onToggleChanged, label)

    void Start() override;
};

}  // namespace offroad
