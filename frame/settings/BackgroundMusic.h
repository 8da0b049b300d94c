#pragma once
// The menu's music: plays a clip fading in from silence and stops it fading out, 2 s each way.
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace offroad {

class BackgroundMusic : public eng::Component {
    ENG_COMPONENT(BackgroundMusic)

    static eng::Handle<BackgroundMusic> instance;
    static constexpr float kFadeSeconds = 2.0f;

    std::shared_ptr<eng::AudioClip> menuAudioClip;
    // Read into menuAudioClip on waking when that is empty; under the content folder.
    std::string menuAudioClipPath = "Audio/Music/menu_loop.wav";
    eng::Handle<eng::AudioSource> audioSource;
    // The source's volume when this component woke: where fades in end.
    float initVolume = 1.0f;
    ENG_FIELDS(BackgroundMusic, menuAudioClipPath, audioSource)

    void Awake() override;
    void OnDestroy() override;

    void PlayClip(std::shared_ptr<eng::AudioClip> audioClip);
    void StopClip();
    void PlayTest();
    void StopTest();
};

}  // namespace offroad
