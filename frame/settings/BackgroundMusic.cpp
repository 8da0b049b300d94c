/*
 * Plays one clip at a time on an audio source and fades its volume with tweens that have this
 * component as their target. PlayClip and StopClip each kill the running fade before starting
 * their own, so a single fade drives the volume. The tweens hold the source by handle and look it
 * up at every step, so a source destroyed during a fade is simply skipped.
 */
#include "frame/settings/BackgroundMusic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Tween.h"

namespace offroad {

eng::Handle<BackgroundMusic> BackgroundMusic::instance;

void BackgroundMusic::Awake() {
    // The component that woke last is the one published.
    instance = this;
    if (!audioSource) audioSource = FindComponent<eng::AudioSource>();
    if (!audioSource) audioSource = gameObject->AttachComponent<eng::AudioSource>();
    initVolume = audioSource->volume;
    if (!menuAudioClip && !menuAudioClipPath.empty()) {
        std::string why;
        menuAudioClip = eng::AudioClip::LoadWavFile(eng::Paths::ContentFolder() + "/" + menuAudioClipPath, &why);
        if (!menuAudioClip) eng::Log::Warning("BackgroundMusic: cannot read " + menuAudioClipPath + ": " + why);
    }
}

void BackgroundMusic::OnDestroy() {
    eng::Tweens::Kill(this);
    // A newer component that has taken over the handle stays published.
    if (instance.Get() == this || !instance) instance = nullptr;
}

void BackgroundMusic::PlayClip(std::shared_ptr<eng::AudioClip> audioClip) {
    eng::AudioSource* source = audioSource.Get();
    if (!source) return;
    // An unfinished fade out would otherwise keep pulling the volume down under the new clip.
    eng::Tweens::Kill(this);
    source->Stop();
    source->clip = std::move(audioClip);
    source->volume = 0.0f;
    source->Play();
    eng::Handle<eng::AudioSource> s = audioSource;
    eng::Tweens::To([s] { return s.Get() ? s.Get()->volume : 0.0f; },
                    [s](float v) {
                        if (auto* src = s.Get()) src->volume = v;
                    },
                    initVolume, kFadeSeconds)
        .SetTarget(this)
        .SetGuard(weak_from_this());
}

void BackgroundMusic::StopClip() {
    eng::AudioSource* source = audioSource.Get();
    if (!source) return;
    eng::Tweens::Kill(this);
    eng::Handle<eng::AudioSource> s = audioSource;
    // Starts from the current volume: stopped halfway through a fade in, it goes from there to 0,
    // still over the full fade time.
    eng::Tweens::To([s] { return s.Get() ? s.Get()->volume : 0.0f; },
                    [s](float v) {
                        if (auto* src = s.Get()) src->volume = v;
                    },
                    0.0f, kFadeSeconds)
        .SetTarget(this)
        .SetGuard(weak_from_this())
        .WhenDone([s] {
            // The source stops only once it is silent, so the music is not cut off.
            if (auto* src = s.Get()) src->Stop();
        });
}

void BackgroundMusic::PlayTest() { PlayClip(menuAudioClip); }

void BackgroundMusic::StopTest() { StopClip(); }

}  // namespace offroad
