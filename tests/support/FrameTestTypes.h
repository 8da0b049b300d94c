#pragma once
// For tests whose documents name the frame's types: the platform's that the frame's build on
// (drawing, sound, the interface toolkit), then the frame's, in the game's order.
#include "frame/FrameTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace offroad::test {

inline void RegisterTypesThroughFrame() {
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::ui::RegisterUiTypes();
    RegisterFrameTypes();
}

}  // namespace offroad::test
