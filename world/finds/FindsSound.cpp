/*
 * Plays each sound from a temporary object holding an audio source, with clips loaded on first use
 * and kept by path for later calls.
 */
#include "world/finds/FindsSound.h"

#include <map>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace offroad {

namespace {
int started = 0;

std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
    static std::map<std::string, std::shared_ptr<eng::AudioClip>> clips;
    auto it = clips.find(path);
    if (it != clips.end()) return it->second;
    std::string why;
    auto clip = eng::AudioClip::LoadWavFile(eng::Paths::ContentFolder() + "/" + path, &why);
    if (!clip) eng::Log::Warning("finds: cannot read the sound " + path + ": " + why);
    // A failed load is kept as null too, so that path is neither read nor logged again.
    clips[path] = clip;
    return clip;
}
}  // namespace

void PlaySoundAt(const std::string& clipPath, const eng::Vector3& position) {
    if (clipPath.empty()) return;
    // Counted before the clip is loaded, so an unreadable one counts as well.
    ++started;
    auto clip = Clip(clipPath);
    if (!clip) return;
    eng::GameObject* holder = eng::GameObject::Create("OneShotSound");
    holder->transform()->SetPosition(position);
    auto* source = holder->AttachComponent<eng::AudioSource>();
    source->clip = clip;
    source->Play();
    // The extra 0.1 s keeps the object from going before the clip has ended.
    eng::Destroy(holder, clip->length() + 0.1f);
}

int SoundsStarted() { return started; }

}  // namespace offroad
