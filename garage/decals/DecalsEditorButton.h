#pragma once
// The garage's way into the decal editor: a click on this object's button opens the editor over
// the vehicle on the stand.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

class DecalsEditorButton : public eng::Component {
    ENG_COMPONENT(DecalsEditorButton)
    void Start() override;
};

}  // namespace offroad
