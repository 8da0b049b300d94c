// The engine-sound component on the frame clock, with the generated loops and without a device.
#include <gtest/gtest.h>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/EngineSound.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

namespace eng {
namespace {

// The steps build on one another. The rpm of 4000 and the full throttle set in the second step
// stay in force while shifting and the limit are tried, so moving a block changes what the later
// ones measure.
TEST(EngineSound, PlaysEveryLoopAndFollowsWhatItIsFed) {
    HeadlessRuntime rt;
    auto* sound = GameObject::Create("Engine")->AttachComponent<EngineSound>();
    EXPECT_EQ(sound->sourceCount(), 6);  // four engine loops, the shift note, the reverse whine
    EXPECT_TRUE(sound->isPlaying());
    sound->rpm = 800.0f;
    rt.Step();
    EXPECT_NEAR(sound->currentRpm(), 800.0f, 1e-3f);  // the first frame starts where it is fed
    ASSERT_EQ(sound->lastMix().engine.size(), 4u);
    EXPECT_GT(sound->lastMix().engine[0].gain, 0.0f);

    sound->rpm = 4000.0f;
    sound->throttle = 1.0f;
    // Half a second gives the followed rpm time to come within 1 rpm of the new value. Only the
    // first frame is expected to match after a single step.
    rt.RunFor(0.5);
    EXPECT_NEAR(sound->currentRpm(), 4000.0f, 1.0f);
    const EngineSoundMix& m = sound->lastMix();
    EXPECT_EQ(m.engine[0].gain, 0.0f);
    EXPECT_GT(m.engine[2].gain, 0.0f);
    EXPECT_GT(m.engine[3].gain, 0.0f);
    // Pitch is the played rpm over the rpm the loop was recorded at, so the third loop runs at
    // 4000 / 3200 = 1.25.
    EXPECT_NEAR(m.engine[2].pitch, 4000.0f / 3200.0f, 1e-3f);

    sound->shifting = true;
    rt.RunFor(0.3);
    EXPECT_GT(sound->lastMix().shift.gain, 0.7f);

    // The limit written from the engine's settings holds the sound's rpm.
    sound->maxRpmLimit = 3000.0f;
    // The fed rpm is still 4000 here, so a reading of 3000 can only come from the limit.
    rt.RunFor(0.5);
    EXPECT_NEAR(sound->currentRpm(), 3000.0f, 1.0f);

    sound->SetEnabled(false);
    EXPECT_FALSE(sound->isPlaying());
    sound->SetEnabled(true);
    EXPECT_TRUE(sound->isPlaying());
}

TEST(EngineSound, AMissingLoopIsLoggedAndLeftSilentWhileTheRestPlay) {
    HeadlessRuntime rt;
    LogCapture log;
    GameObject* go = GameObject::Create("Engine");
    // Sources are made as soon as the component is attached to an active object, as the six
    // counted in the test above show. The object is switched off first so that the clips can be
    // changed before that happens.
    go->SetActivation(false);
    auto* sound = go->AttachComponent<EngineSound>();
    sound->loops[1].clip.path = "Audio/Engine/no_such_loop.wav";
    sound->reverseClip.path.clear();
    go->SetActivation(true);
    // Six sources less the loop that cannot be found and the reverse clip with no path leaves
    // four.
    EXPECT_EQ(sound->sourceCount(), 4);
    EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "no_such_loop.wav"));
    sound->rpm = 1600.0f;
    rt.Step();
    // The mix keeps an entry for the silent loop, so the indices of the other loops do not shift.
    EXPECT_EQ(sound->lastMix().engine.size(), 4u);
    EXPECT_TRUE(sound->isPlaying());
}

TEST(EngineSound, FieldsComeFromDocumentsAndACopyMakesItsOwnSources) {
    HeadlessRuntime rt;
    RegisterAudioTypes();
    const char* text = R"({"name": "Truck", "children": [{"name": "EngineSound", "components": [
        {"type": "EngineSound", "fields": {"maxRpmLimit": 3600, "topSpeed": 80, "volume": 0.5,
          "loops": [{"clip": "Audio/Engine/engine_mid.wav", "recordedRpm": 3200},
                    {"clip": "Audio/Engine/engine_idle.wav", "recordedRpm": 800}]}}]}]})";
    DocumentResult doc = Documents::ReadTemplate("Templates/Truck.json", text, "");
    std::string errors;
    for (const auto& e : doc.errors) errors += e + "\n";
    ASSERT_TRUE(doc) << errors;
    GameObject* truck = Instantiate(doc.roots[0].get());
    auto* sound = truck->FindComponentBelow<EngineSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->maxRpmLimit, 3600.0f);
    EXPECT_EQ(sound->topSpeed, 80.0f);
    ASSERT_EQ(sound->loops.size(), 2u);
    // The two listed loops replace the four initial ones. With the shift note and the reverse
    // whine that makes four.
    EXPECT_EQ(sound->sourceCount(), 4);
    sound->rpm = 800.0f;
    rt.Step();
    // The loops are taken in rpm order whatever order the document lists them in.
    ASSERT_EQ(sound->lastMix().engine.size(), 2u);
    // Entry 0 is the idle loop although it is listed second: 800 / 800 = 1. In document order it
    // would be 800 / 3200 = 0.25.
    EXPECT_NEAR(sound->lastMix().engine[0].pitch, 1.0f, 1e-4f);
    EXPECT_GT(sound->lastMix().engine[0].gain, 0.0f);
    EXPECT_EQ(sound->lastMix().engine[1].gain, 0.0f);

    GameObject* copy = Instantiate(truck);
    auto* copied = copy->FindComponentBelow<EngineSound>();
    EXPECT_EQ(copied->sourceCount(), 4);
    EXPECT_EQ(copied->maxRpmLimit, 3600.0f);
    // If the copy shared its sources with the truck, it would fall silent once the truck is gone.
    Destroy(truck);
    rt.Step();
    EXPECT_TRUE(copied->isPlaying());
}

}  // namespace
}  // namespace eng
