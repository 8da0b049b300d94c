#pragma once
// Particle emitters: particles start from a shape with a speed, size, rotation and lifetime drawn
// from ranges, fall under gravity, shrink or grow and fade over their life, and are drawn as
// camera-facing textured quads with alpha blending. Particles live in world space, so a moving
// emitter leaves its particles behind. Without a drawing device they are simulated all the same.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/EnabledList.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/BlendedBatch.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng {

// A value drawn uniformly from [min, max] for each particle.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    static ParticleRange Constant(float v) { return {v, v}; }
    ENG_FIELDS(ParticleRange, min, max)
};

struct ParticleMainSettings {
    // Seconds of one emission cycle; without looping the emitter stops emitting after one.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f, 5.0f};  // seconds
    ParticleRange startSpeed{5.0f, 5.0f};     // metres per second along the shape's direction
    ParticleRange startSize{1.0f, 1.0f};      // metres across
    ParticleRange startRotation{0.0f, 0.0f};  // degrees about the view axis
    ParticleRange rotationSpeed{0.0f, 0.0f};  // degrees per second
    Color startColor = Color::White();
    // Times the world's gravity (9.81 m/s² down).
    float gravityModifier = 0.0f;
    // Fraction of the velocity lost per second.
    float drag = 0.0f;
    // Size and opacity at the end of a particle's life, as factors of its start.
    float endSizeFactor = 1.0f;
    float endAlphaFactor = 1.0f;
    // Emission beyond this many live particles is dropped.
    int maxParticles = 1000;
    ENG_FIELDS(ParticleMainSettings, duration, looping, playOnAwake, startLifetime, startSpeed, startSize,
               startRotation, rotationSpeed, startColor, gravityModifier, drag, endSizeFactor, endAlphaFactor,
               maxParticles)
};

enum class ParticleShapeKind { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4 };

// Where particles start and which way they go, in the emitter's space turned by `rotation`.
// Cones and hemispheres open along +z.
struct ParticleShapeSettings {
    ParticleShapeKind kind = ParticleShapeKind::Cone;
    float angle = 25.0f;   // cone half-angle, degrees
    float radius = 1.0f;   // sphere, hemisphere, and the cone's base
    Vector3 boxSize{1.0f};
    Vector3 position{0.0f};
    Vector3 rotation{0.0f};  // Euler angles, degrees
    ENG_FIELDS(ParticleShapeSettings, kind, angle, radius, boxSize, position, rotation)
};

// Values that replace the drawn ones for the particles of one Emit call. With a position, the
// shape's offset is added to it only when applyShapeToPosition is set; with a velocity, the
// shape's direction and the start speed are not used.
struct ParticleEmitOverrides {
    std::optional<Vector3> position;
    bool applyShapeToPosition = false;
    std::optional<Vector3> velocity;
    std::optional<float> startSpeed;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<float> startRotation;
    std::optional<Color> startColor;
};

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startSize = 1.0f;
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
    Color startColor = Color::White();
    float age = 0.0f;
    float lifetime = 1.0f;
    float size(float endSizeFactor) const;
};

// What a copy does not take along: the particles and the playing state.
struct ParticleSystemRunning {
    std::vector<Particle> live;
    bool playing = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;
    std::mt19937 rng{12345u};
    mutable std::vector<std::pair<float, uint32_t>> order;
};

class ParticleSystem : public Component, private RunningState<ParticleSystemRunning> {
    ENG_COMPONENT(ParticleSystem)

    ParticleSystem() = default;
    // A copy has the settings and texture, none of the particles or playing state.
    ParticleSystem(const ParticleSystem& other) = default;

    ParticleMainSettings main;
    ParticleShapeSettings shape;
    // Particles a second while playing.
    float emissionRate = 10.0f;
    TextureRef texture;
    ENG_FIELDS(ParticleSystem, main, shape, emissionRate, texture)

    // Set from `texture` when first updated unless code gave one.
    std::shared_ptr<Texture> textureAsset;

    // Starts (or restarts) the emission cycle; particles already alive carry on.
    void Play();
    // Ends emission; with clear the live particles go too, else they live out their lives.
    void Stop(bool clear = false);
    void Clear();
    // From Play until Stop, or, without looping, until the cycle has ended and its particles died.
    bool isPlaying() const { return playing; }
    // Emits now, playing or not.
    void Emit(int count);
    void Emit(const ParticleEmitOverrides& overrides, int count = 1);

    int particleCount() const { return static_cast<int>(live.size()); }
    const std::vector<Particle>& particles() const { return live; }
    // The box around the live particles, their size included; empty at the emitter without any.
    Bounds bounds() const;
    // Seconds into the current emission cycle.
    float time() const { return cycleTime; }

    // Advances the emitter by seconds: ages, moves and removes particles, then emits by rate.
    void Simulate(float seconds);
    // Appends this emitter's quads, farthest particle first, as seen from a camera at eye whose
    // view turns by rotation. False when there is nothing to draw.
    bool BuildBatch(const Vector3& eye, const Quaternion& rotation, BlendedBatch& out) const;

    void Awake() override;
    // Drawn from the list of enabled ones (EnabledListOf), which these keep.
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleSystem() override;
    void Start() override;
    void Update() override;

    // Seeds this emitter's own random source (the game's seed reaches it through Awake).
    void Seed(uint64_t seed) { rng.seed(seed); }

private:
    void EmitOne(const ParticleEmitOverrides* overrides);
    float Draw(const ParticleRange& range);
};

}  // namespace eng
