/*
 * Runs the music component in a headless runtime stepped at 0.02 s and checks how its fades move
 * the volume of the audio source. Each test builds the component on a fresh object, calls PlayClip
 * or StopClip, advances simulated time with RunFor and reads the source's volume, position and
 * playing state. The runtime is created before the object in each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/settings/BackgroundMusic.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"

using namespace offroad;

namespace {

// One channel at 8000 samples a second, so Tone(10) holds 80,000 samples and outlasts the time
// that a test spends on it.
std::shared_ptr<eng::AudioClip> Tone(float seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(8000 * seconds), 1000);
    return eng::AudioClip::FromSamples(std::move(samples), 1, 8000, "tone");
}

BackgroundMusic* MakeMusic(float volume) {
    auto* go = eng::GameObject::Create("Music");
    // The object stays inactive until the volume, the loop flag and the path are set, so the
    // component finds them in place when it is activated. The first test relies on this when it
    // expects initVolume to be 0.8.
    go->SetActivation(false);
    auto* source = go->AttachComponent<eng::AudioSource>();
    source->volume = volume;
    source->loop = true;
    auto* music = go->AttachComponent<BackgroundMusic>();
    music->menuAudioClipPath.clear();
    go->SetActivation(true);
    return music;
}

TEST(BackgroundMusicTest, PlayClipWhilePlayingRestartsSilentAndReachesTheInitialVolumeAfterTwoSeconds) {
    eng::HeadlessRuntime rt(0.02);
    BackgroundMusic* music = MakeMusic(0.8f);
    ASSERT_EQ(BackgroundMusic::instance.Get(), music);
    EXPECT_FLOAT_EQ(music->initVolume, 0.8f);
    eng::AudioSource* source = music->audioSource.Get();
    ASSERT_NE(source, nullptr);

    auto first = Tone(10);
    music->PlayClip(first);
    // Three seconds cover the two-second fade-in and leave the position past 2.5 s, so the later
    // check for under 0.01 s proves a restart.
    rt.RunFor(3.0);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_GT(source->time(), 2.5f);

    auto second = Tone(10);
    music->PlayClip(second);
    EXPECT_EQ(source->clip, second);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.01f);
    rt.RunFor(1.0);
    EXPECT_GT(source->volume, 0.0f);
    EXPECT_LT(source->volume, 0.8f);
    rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
}

TEST(BackgroundMusicTest, PlayClipHalfWayThroughAFadeOutStartsOverAndKeepsPlaying) {
    eng::HeadlessRuntime rt(0.02);
    BackgroundMusic* music = MakeMusic(0.5f);
    eng::AudioSource* source = music->audioSource.Get();
    music->PlayClip(Tone(10));
    rt.RunFor(2.0);
    // The fade-out starts at 2 s and would end at 4 s. The new clip starts at 3 s, and the checks
    // come at 5.5 s, past both fades.
    music->StopClip();
    rt.RunFor(1.0);
    music->PlayClip(Tone(10));
    // The stopped fade-out must not stop the new clip when its time would have come.
    rt.RunFor(2.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

TEST(BackgroundMusicTest, StopClipFadesOutOverTwoSecondsThenStops) {
    eng::HeadlessRuntime rt(0.02);
    BackgroundMusic* music = MakeMusic(1.0f);
    eng::AudioSource* source = music->audioSource.Get();
    music->PlayClip(Tone(10));
    rt.RunFor(2.0);
    music->StopClip();
    rt.RunFor(1.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->volume, 0.0f);
    EXPECT_LT(source->volume, 1.0f);
    // The extra 0.05 s is two steps and a half, so the check does not hinge on the exact step in
    // which the fade ends.
    rt.RunFor(1.05);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
}

TEST(BackgroundMusicTest, TestControlsPlayTheMenuClipFromTheContentFolder) {
    eng::HeadlessRuntime rt(0.02);
    auto* go = eng::GameObject::Create("Music");
    // No audio source is attached here, so the component has to provide the one that is read
    // below.
    auto* music = go->AttachComponent<BackgroundMusic>();
    ASSERT_NE(music->menuAudioClip, nullptr) << "content/Audio/Music/menu_loop.wav";
    EXPECT_GT(music->menuAudioClip->length(), 2.0f);
    music->PlayTest();
    EXPECT_EQ(music->audioSource->clip, music->menuAudioClip);
    rt.RunFor(2.1);
    EXPECT_FLOAT_EQ(music->audioSource->volume, 1.0f);
    music->StopTest();
    rt.RunFor(2.1);
    EXPECT_FALSE(music->audioSource->isPlaying());
}

}  // namespace
