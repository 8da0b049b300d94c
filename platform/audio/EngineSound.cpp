/*
 * Plays an engine as a set of looping sources, one for each recorded engine speed plus one for
 * shifting and one for reverse, with volume and pitch taken from a mixer. Awake loads the clips
 * and builds the sources, OnEnable starts them, and Update advances the mixer and passes its
 * result on. A clip that fails to load leaves a null source in its place, which the methods here
 * skip.
 */
#include "platform/audio/EngineSound.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"

namespace eng {

namespace {

// Both an empty reference and a file that fails to load give null, but only the failure is logged.
std::shared_ptr<AudioClip> LoadClip(const AudioClipRef& ref) {
    if (ref.empty()) return nullptr;
    std::string why;
    auto clip = AudioClip::LoadWavFile(Paths::ContentFolder() + "/" + ref.path, &why);
    if (!clip) Log::Warning("Engine sound: " + ref.path + " is not loaded (" + why + "); that layer is silent");
    return clip;
}

std::shared_ptr<AudioSource> MakeLoopSource(std::shared_ptr<AudioClip> clip) {
    if (!clip) return nullptr;
    auto source = std::make_shared<AudioSource>();
    source->clip = std::move(clip);
    source->loop = true;
    // Starts silent, so nothing is heard between Play and the first mix.
    source->volume = 0.0f;
    return source;
}

}  // namespace

EngineSoundClips EngineSoundClips::Load(const std::vector<EngineSoundLoop>& loops, const AudioClipRef& shift,
                                        const AudioClipRef& reverse) {
    EngineSoundClips out;
    for (const EngineSoundLoop& loop : loops) {
        // A null clip is added too, so that loops[i] and rpms[i] go on describing the same layer.
        out.loops.push_back(LoadClip(loop.clip));
        out.rpms.push_back(loop.recordedRpm);
    }
    out.shift = LoadClip(shift);
    out.reverse = LoadClip(reverse);
    return out;
}

EngineSound::EngineSound()
    : loops{{{"Audio/Engine/engine_idle.wav"}, 800.0f},
            {{"Audio/Engine/engine_low.wav"}, 1600.0f},
            {{"Audio/Engine/engine_mid.wav"}, 3200.0f},
            {{"Audio/Engine/engine_high.wav"}, 5200.0f}},
      shiftClip{"Audio/Engine/engine_shift.wav"},
      reverseClip{"Audio/Engine/reverse_whine.wav"} {}

// Runs on every Update, so settings changed while the engine sounds reach the mixer.
void EngineSound::Configure(EngineSoundMixer& target) const {
    target.maxRpmLimit = maxRpmLimit;
    target.topSpeed = topSpeed;
    target.volume = volume;
}

void EngineSound::Awake() {
    // The mixer's layers follow the loops in the order given; sort them here so both agree.
    std::vector<EngineSoundLoop> sorted = loops;
    // Sorting a copy leaves the loops field in its given order, and loops with equal speeds keep
    // their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EngineSoundLoop& a, const EngineSoundLoop& b) { return a.recordedRpm < b.recordedRpm; });
    EngineSoundClips clips = EngineSoundClips::Load(sorted, shiftClip, reverseClip);
    mixer = EngineSoundMixer(clips.rpms);
    for (auto& clip : clips.loops) loopSources.push_back(MakeLoopSource(clip));
    shiftSource = MakeLoopSource(clips.shift);
    reverseSource = MakeLoopSource(clips.reverse);
    fresh = true;
}

int EngineSound::sourceCount() const {
    int n = shiftSource ? 1 : 0;
    n += reverseSource ? 1 : 0;
    for (const auto& s : loopSources) n += s ? 1 : 0;
    return n;
}

// Only the engine loops count; a running shift or reverse source does not make this true.
bool EngineSound::isPlaying() const {
    for (const auto& s : loopSources)
        if (s && s->isPlaying()) return true;
    return false;
}

void EngineSound::OnEnable() {
    // Silent layers are started as well, so bringing one in later takes only a change of gain.
    for (auto& s : loopSources)
        if (s) s->Play();
    if (shiftSource) shiftSource->Play();
    if (reverseSource) reverseSource->Play();
    fresh = true;
}

void EngineSound::OnDisable() {
    for (auto& s : loopSources)
        if (s) s->Stop();
    if (shiftSource) shiftSource->Stop();
    if (reverseSource) reverseSource->Stop();
}

void EngineSound::OnDestroy() {
    OnDisable();
    loopSources.clear();
    shiftSource.reset();
    reverseSource.reset();
}

void EngineSound::Apply(AudioSource* source, const EngineLayerMix& layer) {
    if (!source) return;
    source->volume = layer.gain;
    source->pitch = layer.pitch;
    // Detached sources are not updated by the runtime: this pushes the values to the device and
    // keeps their play position.
    source->Update();
}

void EngineSound::Update() {
    Configure(mixer);
    // The first update after waking or enabling sets the mixer to the present state, rather than
    // stepping it on from whatever it held before the sound was stopped.
    if (fresh) {
        mixer.Reset(state());
        fresh = false;
    } else {
        mixer.Step(state(), Time::frameTime);
    }
    applied = mixer.Mix();
    // Source i and mix entry i are the same layer because Awake made both from one sorted list.
    for (size_t i = 0; i < loopSources.size() && i < applied.engine.size(); ++i) Apply(loopSources[i].get(), applied.engine[i]);
    Apply(shiftSource.get(), applied.shift);
    Apply(reverseSource.get(), applied.reverse);
}

}  // namespace eng
