/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Update passes the frame
 * time to Simulate, which ages and moves the live particles, then emits new ones through EmitOne
 * while the system plays. Particles live in one unordered array in world space, so moving the
 * emitter does not drag them along. BuildBatch sorts them by depth and appends their quads to a
 * batch. Random values come from the emitter's own generator, so the order and number of draws
 * decide the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ContentTextures.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;

// A start point and direction in the shape's own space (before its offset and rotation).
struct ShapeSample {
    Vector3 position{0.0f};
    Vector3 direction{0, 0, 1};
};

// Picks points in a cube and keeps those inside the unit ball; normalising every point would
// favour the cube's corners. Very short vectors are refused because dividing by their length is
// unstable. After 16 misses it settles for +z.
Vector3 RandomDirection(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int tries = 0; tries < 16; ++tries) {
        Vector3 v(unit(rng), unit(rng), unit(rng));
        const float m = glm::length(v);
        if (m > 1e-3f && m <= 1.0f) return v / m;
    }
    return {0, 0, 1};
}

ShapeSample SampleShape(const ParticleShapeSettings& shape, std::mt19937& rng) {
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    ShapeSample s;
    const float radius = std::max(shape.radius, 0.0f);
    switch (shape.kind) {
        // Keeps the defaults: the origin, heading along +z.
        case ParticleShapeKind::Point:
            break;
        case ParticleShapeKind::Sphere:
        case ParticleShapeKind::Hemisphere: {
            s.direction = RandomDirection(rng);
            // Folds the lower half onto the upper, so directions stay evenly spread.
            if (shape.kind == ParticleShapeKind::Hemisphere) s.direction.z = std::fabs(s.direction.z);
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, and
            // that inner ball holds an eighth of the volume.
            s.position = s.direction * radius * std::cbrt(u01(rng));
            break;
        }
        case ParticleShapeKind::Cone: {
            // Particles leave the base disc leaning outwards by how far from its centre they start.
            const float phi = u01(rng) * 2.0f * Scalar::PI;
            // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the area.
            const float f = std::sqrt(u01(rng));
            // The lean grows with f: at an angle of 30, a particle starting halfway out leans 15
            // degrees and one at the centre goes straight along +z.
            const float theta = Scalar::Clamp(shape.angle, 0.0f, 90.0f) * Scalar::Deg2Rad * f;
            s.position = Vector3(std::cos(phi), std::sin(phi), 0.0f) * radius * f;
            s.direction = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            break;
        }
        case ParticleShapeKind::Box: {
            const Vector3 size = glm::max(shape.boxSize, Vector3(0.0f));
            // Centred on the origin: a draw of 0.75 on a side of 4 gives +1. The direction stays
            // +z.
            s.position = (Vector3(u01(rng), u01(rng), u01(rng)) - Vector3(0.5f)) * size;
            break;
        }
    }
    return s;
}

}  // namespace

// Runs linearly from startSize to startSize * endSizeFactor over the lifetime: size 2 with factor
// 0.5 is 1.5 at half life. A lifetime of zero counts as already ended.
float Particle::size(float endSizeFactor) const {
    const float t = lifetime > 0.0f ? Scalar::Clamp01(age / lifetime) : 1.0f;
    return startSize * (1.0f + (endSizeFactor - 1.0f) * t);
}

void ParticleSystem::Awake() {
    // Each emitter has its own stream so that one emitter's draws do not shift another's, yet the
    // game's seed decides them all.
    Seed(static_cast<uint64_t>(Random::Range(0, 0x7fffffff)));
    if (main.playOnAwake) Play();
}

void ParticleSystem::Start() {
    // A texture asset that is already set is kept and not loaded over.
    if (!textureAsset && texture) textureAsset = ContentTextures::Load(texture.path);
}

void ParticleSystem::Update() { Simulate(Time::frameTime); }

// Restarts the emission cycle but leaves live particles alone.
void ParticleSystem::Play() {
    playing = true;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
}

// Without clear, the live particles go on moving and ageing until they expire, as Simulate handles
// them before it looks at playing.
void ParticleSystem::Stop(bool clear) {
    playing = false;
    emitDebt = 0.0f;
    if (clear) Clear();
}

void ParticleSystem::Clear() { live.clear(); }

float ParticleSystem::Draw(const ParticleRange& range) {
    // Written as a negation so that equal, reversed and NaN bounds all return min; the
    // distribution requires min not to exceed max. No random number is used up then.
    if (!(range.max > range.min)) return range.min;
    return std::uniform_real_distribution<float>(range.min, range.max)(rng);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const ParticleEmitOverrides& overrides, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&overrides);
}

void ParticleSystem::EmitOne(const ParticleEmitOverrides* o) {
    // At the limit the request is dropped before any random draw.
    if (static_cast<int>(live.size()) >= std::max(main.maxParticles, 0)) return;
    const Transform* t = transform();
    const Quaternion emitterRotation = t ? t->rotation() : Quat::Identity();
    const Vector3 emitterPosition = t ? t->position() : Vector3(0.0f);
    // The shape's rotation applies first, inside the emitter's. The shape's position below turns
    // with the emitter only, so rotating the shape does not swing its offset around.
    const Quaternion turn = emitterRotation * Quat::Euler(shape.rotation);
    const ShapeSample s = SampleShape(shape, rng);
    const Vector3 shapeOffset = emitterRotation * shape.position + turn * s.position;

    Particle p;
    if (o && o->position) {
        // The override replaces the emitter's position and, unless asked otherwise, the shape's
        // offset too.
        p.position = *o->position + (o->applyShapeToPosition ? shapeOffset : Vector3(0.0f));
    } else {
        p.position = emitterPosition + shapeOffset;
    }
    // Drawn even when a velocity override makes it unused. Adding, removing or reordering draws
    // here changes the particles that follow from the same seed.
    const float speed = o && o->startSpeed ? *o->startSpeed : Draw(main.startSpeed);
    p.velocity = o && o->velocity ? *o->velocity : turn * s.direction * speed;
    p.startSize = std::max(o && o->startSize ? *o->startSize : Draw(main.startSize), 0.0f);
    p.lifetime = std::max(o && o->startLifetime ? *o->startLifetime : Draw(main.startLifetime), 0.0f);
    p.rotation = o && o->startRotation ? *o->startRotation : Draw(main.startRotation);
    p.angularVelocity = Draw(main.rotationSpeed);
    p.startColor = o && o->startColor ? *o->startColor : main.startColor;
    // A particle with no lifetime is left out, but only after its draws, so the random sequence
    // has still advanced.
    if (p.lifetime <= 0.0f) return;
    live.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(seconds, 0.0f);
    const float fall = kGravity * main.gravityModifier * dt;
    // The share of velocity kept this step: drag 2 over 0.1 s keeps 0.8. The floor at zero stops
    // strong drag or a long step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - main.drag * dt);
    for (size_t i = 0; i < live.size();) {
        Particle& p = live[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Filled from the end without shifting the rest. i stays put, since the particle moved
            // here has not been aged yet.
            p = live.back();
            live.pop_back();
            continue;
        }
        // Gravity, then drag, then the move: the position uses the velocity already updated in
        // this step.
        p.velocity.y -= fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    const size_t cap = static_cast<size_t>(std::max(main.maxParticles, 0));
    // Takes effect when maxParticles was lowered while particles were alive.
    if (live.size() > cap) live.resize(cap);

    if (!playing) return;
    // Kept above zero because it divides in the fmod below.
    const float duration = std::max(main.duration, 0.001f);
    const bool emitting = main.looping || cycleTime < duration;
    if (emitting) {
        // Without looping the cycle's last part still emits its share.
        const float span = main.looping ? dt : std::min(dt, duration - cycleTime);
        // Fractions carry over between steps: a rate of 10 over 0.25 s adds 2.5, so two particles
        // leave and 0.5 waits.
        emitDebt += std::max(emissionRate, 0.0f) * span;
        // The margin keeps a rate that should emit a whole particle this step from losing it to rounding.
        const int n = static_cast<int>(emitDebt + 1e-4f);
        // The margin can round up past the debt, as 0.99995 emits one, and the remainder must not
        // go negative.
        emitDebt = std::max(emitDebt - static_cast<float>(n), 0.0f);
        // Runs after the movement loop, so new particles start at age zero and first move in the
        // next step.
        Emit(n);
    }
    cycleTime += dt;
    if (main.looping) {
        // Keeps the overshoot: 5.2 s in a cycle of 5 goes on at 0.2.
        cycleTime = std::fmod(cycleTime, duration);
    } else if (cycleTime >= duration && live.empty()) {
        // A system that does not loop counts as playing until its last particle is gone.
        playing = false;
    }
}

Bounds ParticleSystem::bounds() const {
    const Vector3 at = transform() ? transform()->position() : Vector3(0.0f);
    // With no particles the box is a single point at the emitter.
    if (live.empty()) return {at, at};
    // Grown from the first particle and not from the emitter, which may be far from its particles
    // by now.
    Bounds b{live.front().position, live.front().position};
    for (const Particle& p : live) {
        const Vector3 half(p.size(main.endSizeFactor) * 0.5f);
        b.Encapsulate(p.position - half);
        b.Encapsulate(p.position + half);
    }
    return b;
}

// Appends to what the batch already holds and sets its texture; returns false and leaves out
// untouched when there is nothing to draw.
bool ParticleSystem::BuildBatch(const Vector3& eye, const Quaternion& rotation, BlendedBatch& out) const {
    if (live.empty()) return false;
    const Vector3 right = rotation * Vector3(1, 0, 0);
    const Vector3 up = rotation * Vector3(0, 1, 0);
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    // Sorted on precomputed distances: the comparison runs n log n times.
    order.resize(live.size());
    for (size_t i = 0; i < live.size(); ++i)
        order[i] = {Vec3::Dot(live[i].position - eye, forward), static_cast<uint32_t>(i)};
    // Farthest first, so that nearer particles blend over those behind them.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.texture = textureAsset.get();
    // Indices count from the start of the shared vertex array: with 8 vertices already there, the
    // first quad begins at 8.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const size_t firstIndex = out.indices.size();
    out.vertices.resize(out.vertices.size() + live.size() * 4);
    out.indices.resize(out.indices.size() + live.size() * 6);
    // Taken after both resizes, which may move the storage.
    BlendedVertex* vert = out.vertices.data() + base;
    uint32_t* idx = out.indices.data() + firstIndex;
    uint32_t v = base;
    const float fade = main.endAlphaFactor - 1.0f;
    for (const auto& [depth, i] : order) {
        const Particle& p = live[i];
        const float t = p.lifetime > 0.0f ? Scalar::Clamp01(p.age / p.lifetime) : 1.0f;
        Color c = p.startColor;
        // With endAlphaFactor 0, fade is -1, and alpha is halved at half life.
        c.a *= 1.0f + fade * t;
        const ColorBytes c32 = ColorBytes::FromColor(c);
        const float half = p.size(main.endSizeFactor) * 0.5f;
        Vector3 r = right * half, u = up * half;
        if (p.rotation != 0.0f) {
            const float a = p.rotation * Scalar::Deg2Rad;
            const float ca = std::cos(a), sa = std::sin(a);
            // Turns both axes within the view plane; at 90 degrees r points along up and u along
            // minus right.
            r = (right * ca + up * sa) * half;
            u = (up * ca - right * sa) * half;
        }
        // Corners run top left, top right, bottom left, bottom right, with texture v 0 at the top.
        vert[0] = {p.position - r + u, {0, 0}, c32};
        vert[1] = {p.position + r + u, {1, 0}, c32};
        vert[2] = {p.position - r - u, {0, 1}, c32};
        vert[3] = {p.position + r - u, {1, 1}, c32};
        vert += 4;
        // Two triangles sharing the diagonal from v + 1 to v + 2; for v = 4 they are 4, 5, 6 and
        // 6, 5, 7.
        const uint32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(quad, quad + 6, idx);
        idx += 6;
        v += 4;
    }
    return true;
}

void ParticleSystem::OnEnable() { EnabledListOf<ParticleSystem>().Add(this); }
void ParticleSystem::OnDisable() { EnabledListOf<ParticleSystem>().Remove(this); }
// The list is handed a raw pointer, so the emitter must be out of it before its memory goes.
ParticleSystem::~ParticleSystem() { EnabledListOf<ParticleSystem>().Remove(this); }

}  // namespace eng
