#pragma once
// An engine's sound: a looping source per recorded loop, plus the shift note and the reverse
// whine, turned every frame from the values its owner feeds it (rpm, road speed, throttle,
// shifting, reversing) by an EngineSoundMixer. Without a device it keeps the same state, silent.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/EngineSoundMixer.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace eng {

// A loop and the engine speed it was recorded at.
struct EngineSoundLoop {
    AudioClipRef clip;
    float recordedRpm = 1000.0f;
    ENG_FIELDS(EngineSoundLoop, clip, recordedRpm)
};

// The clips of an engine sound, loaded.
struct EngineSoundClips {
    std::vector<std::shared_ptr<AudioClip>> loops;  // in the order of rpms
    std::vector<float> rpms;
    std::shared_ptr<AudioClip> shift;
    std::shared_ptr<AudioClip> reverse;
    // From paths under the content folder; a clip that cannot be read is logged and left none.
    static EngineSoundClips Load(const std::vector<EngineSoundLoop>& loops, const AudioClipRef& shift,
                                 const AudioClipRef& reverse);
};

// What a copy does not take along: the mixer's running state and this component's own sources,
// which stand outside every object so that copying the object does not copy them.
struct EngineSoundRunning {
    EngineSoundMixer mixer;
    EngineSoundMix applied;
    std::vector<std::shared_ptr<AudioSource>> loopSources;
    std::shared_ptr<AudioSource> shiftSource, reverseSource;
    bool fresh = true;
};

class EngineSound : public Component, private RunningState<EngineSoundRunning> {
    ENG_COMPONENT(EngineSound)

    EngineSound();
    // A copy has the settings and the fed values, not the sources.
    EngineSound(const EngineSound& other) = default;

    // Fed every frame by the owner.
    float rpm = 0.0f;
    float speed = 0.0f;     // km/h
    float throttle = 0.0f;  // 0 to 1
    bool shifting = false;
    bool reversing = false;

    float maxRpmLimit = 7000.0f;
    float topSpeed = 100.0f;  // km/h
    float volume = 1.0f;
    std::vector<EngineSoundLoop> loops;
    AudioClipRef shiftClip;
    AudioClipRef reverseClip;
    ENG_FIELDS(EngineSound, rpm, speed, throttle, shifting, reversing, maxRpmLimit, topSpeed, volume, loops,
               shiftClip, reverseClip)

    // The rpm the sound is at now (it follows `rpm` closely but smoothly).
    float currentRpm() const { return mixer.currentRpm(); }
    // What the sources were last given.
    const EngineSoundMix& lastMix() const { return applied; }
    // Playing sources: one per loop that loaded, the shift note and the whine when they did.
    int sourceCount() const;
    bool isPlaying() const;

    // The state as fed now.
    EngineSoundState state() const { return {rpm, speed, throttle, shifting, reversing}; }
    // The mixer's settings from this component's fields.
    void Configure(EngineSoundMixer& target) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(AudioSource* source, const EngineLayerMix& layer);
};

}  // namespace eng
