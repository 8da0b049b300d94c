#include "tools/contentgen/EffectsContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/EngineSoundRecording.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "tools/contentgen/ContentFiles.h"

using contentgen::WritePicture;
using contentgen::WriteSound;

namespace {

using eng::Color;
using eng::ColorBytes;
using eng::Image;

constexpr double kTwoPi = 6.283185307179586;

// A small fixed generator, so the same bytes come out on every machine and library.
struct Noise {
    uint64_t state;
    explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    float Unit() { return (Next() & 0xffffff) / 16777216.0f; }    // [0, 1)
    float Signed() { return Unit() * 2.0f - 1.0f; }               // [-1, 1)
};

// Brings the loudest sample to peak.
void Normalise(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : s) v *= peak / top;
}

// One-pole low-pass run twice round the loop, so its end flows into its start without a click.
void LowPassLoop(std::vector<float>& s, float cutoffHz, int rate) {
    const float a = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / rate);
    float y = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (float& v : s) {
            y += (v - y) * a;
            if (pass == 1) v = y;
        }
}

// A clod of mud: a lumpy dark-brown blob with wet highlights and a soft rim.
Image MudClod() {
    const int size = 64;
    Image img(size, size);
    Noise n(11);
    float lumps[7], phases[7];
    for (int i = 0; i < 7; ++i) {
        lumps[i] = (0.03f + 0.05f * n.Unit()) / (1.0f + 0.6f * i);
        phases[i] = n.Unit() * static_cast<float>(kTwoPi);
    }
    std::vector<float> grain(static_cast<size_t>(size * size));
    for (float& g : grain) g = n.Signed();
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - c) / c;
            const float r = std::hypot(dx, dy), angle = std::atan2(dy, dx);
            float edge = 0.72f;
            for (int i = 0; i < 7; ++i) edge += lumps[i] * std::sin(angle * (i + 2) + phases[i]);
            const float alpha = std::clamp((edge - r) * 9.0f, 0.0f, 1.0f);
            if (alpha <= 0.0f) continue;
            const float shade = 1.0f - 0.45f * std::clamp(dy + 0.3f, 0.0f, 1.0f) + 0.12f * grain[y * size + x];
            const float wet = std::max(0.0f, 1.0f - std::hypot(dx + 0.3f, dy + 0.35f) * 3.2f);
            Color col(0.30f * shade + 0.35f * wet, 0.21f * shade + 0.30f * wet, 0.12f * shade + 0.25f * wet, alpha);
            img.SetPixel(x, y, ColorBytes::FromColor(col));
        }
    return img;
}

// Spray: a soft bluish-white haze with a scatter of brighter drops.
Image WaterSpray() {
    const int size = 64;
    std::vector<Color> px(static_cast<size_t>(size * size), Color(0.80f, 0.88f, 0.95f, 0.0f));
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            px[y * size + x].a = 0.45f * std::pow(std::max(0.0f, 1.0f - r), 2.0f);
        }
    Noise n(23);
    for (int d = 0; d < 26; ++d) {
        const float angle = n.Unit() * static_cast<float>(kTwoPi), dist = std::sqrt(n.Unit()) * 0.75f * c;
        const float cx = c + std::cos(angle) * dist, cy = c + std::sin(angle) * dist;
        const float radius = 1.2f + 2.3f * n.Unit();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float a = std::clamp(radius - r + 0.5f, 0.0f, 1.0f) * 0.85f;
                Color& p = px[y * size + x];
                if (a > p.a) p = Color(0.90f, 0.95f, 1.0f, a);
            }
    }
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.SetPixel(x, y, ColorBytes::FromColor(px[y * size + x]));
    return img;
}

constexpr int kSoundRate = 22050;

// An engine loop recorded at rpm: a six-cylinder four-stroke fires three times a revolution, so its
// note is rpm / 20 Hz, with the slower cycle of the whole engine (rpm / 120 Hz) beneath it from
// cylinders that do not fire quite alike, and combustion noise pulsing with the firing. The loop
// holds a whole number of engine cycles, so it repeats without a seam.
std::vector<float> EngineLoop(float rpm, uint64_t seed) {
    const double cycleHz = rpm / 120.0;
    const int cycles = std::max(1, static_cast<int>(std::lround(cycleHz * 1.0)));
    const int frames = static_cast<int>(std::lround(cycles * kSoundRate / cycleHz));
    const double cycle = static_cast<double>(cycles) * kSoundRate / frames;  // exact, so the loop closes
    const double firing = cycle * 6.0;
    Noise n(seed);
    // Higher engine speeds sound brighter: their harmonics fall off more slowly.
    const double rolloff = 1.35 - 0.35 * std::clamp((rpm - 800.0) / 4400.0, 0.0, 1.0);
    std::vector<double> harmonicPhase(24), cyclePhase(12);
    for (double& p : harmonicPhase) p = n.Unit() * kTwoPi;
    for (double& p : cyclePhase) p = n.Unit() * kTwoPi;
    std::vector<float> noise(static_cast<size_t>(frames));
    for (float& v : noise) v = n.Signed();
    LowPassLoop(noise, 1800.0f, kSoundRate);

    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        double s = 0.0;
        for (int h = 1; h <= 24 && firing * h < kSoundRate * 0.45; ++h)
            s += std::sin(kTwoPi * firing * h * t + harmonicPhase[h - 1]) / std::pow(h, rolloff);
        // The engine cycle's own orders, other than the firing ones, kept well below the note.
        for (int m = 1; m <= 12; ++m)
            if (m % 6 != 0) s += 0.06 / m * std::sin(kTwoPi * cycle * m * t + cyclePhase[m - 1]);
        const double pulse = 0.5 + 0.5 * std::sin(kTwoPi * firing * t);
        s += 0.35 * noise[i] * pulse * pulse;
        out[i] = static_cast<float>(s);
    }
    Normalise(out, 0.7f);
    return out;
}

// The note under a gear change: the engine's breath let off (a falling hiss) over a gearbox rattle.
std::vector<float> ShiftNote() {
    const int frames = kSoundRate / 2;
    Noise n(31);
    std::vector<float> hiss(static_cast<size_t>(frames));
    for (float& v : hiss) v = n.Signed();
    LowPassLoop(hiss, 3500.0f, kSoundRate);
    std::vector<float> out(static_cast<size_t>(frames));
    const double rattle = 2.0 * 11;  // whole cycles in half a second
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double clack = std::pow(0.5 + 0.5 * std::sin(kTwoPi * rattle * t), 8.0);
        out[i] = static_cast<float>(0.6 * hiss[i] + 0.5 * clack * std::sin(kTwoPi * 220.0 * t));
    }
    Normalise(out, 0.6f);
    return out;
}

// The whine of straight-cut reverse gears at walking pace.
std::vector<float> ReverseWhine() {
    const int frames = kSoundRate;
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * 700.0 * t) + 0.35 * std::sin(kTwoPi * 1400.0 * t + 0.7) +
                                    0.15 * std::sin(kTwoPi * 2100.0 * t + 1.9));
    }
    Normalise(out, 0.5f);
    return out;
}

}  // namespace

bool WriteEffectsContent(const std::string& root) {
    bool ok = true;
    ok &= WritePicture(root, "Pictures/Effects/mud_clod.png", MudClod());
    ok &= WritePicture(root, "Pictures/Effects/water_spray.png", WaterSpray());
    // The file names and rpms are the engine sound's own defaults, so the two cannot drift apart.
    const eng::EngineSound defaults;
    uint64_t seed = 41;
    for (const eng::EngineSoundLoop& loop : defaults.loops)
        ok &= WriteSound(root, loop.clip.path, EngineLoop(loop.recordedRpm, seed++), kSoundRate);
    ok &= WriteSound(root, defaults.shiftClip.path, ShiftNote(), kSoundRate);
    ok &= WriteSound(root, defaults.reverseClip.path, ReverseWhine(), kSoundRate);
    return ok;
}
