/*
 * Registers the engine sound's fields once, with a static flag turning repeat calls away.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/EngineSound.h"
#include "platform/core/ComponentFields.h"

namespace eng {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentFields::Register<EngineSound>();
}

}  // namespace eng
