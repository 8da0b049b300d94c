#include <gtest/gtest.h>

#include "platform/audio/AudioTypes.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/platform/core/CopyKeepsFields.h"

// The engine sound leaves its mixer and sources behind on a copy; its document fields come along.
TEST(AudioComponentCopy, EngineSoundInstantiateKeepsEveryField) {
    eng::HeadlessRuntime runtime;
    eng::RegisterAudioTypes();
    const auto check = testing_support::CheckCopyKeepsFields("EngineSound");
    EXPECT_FALSE(check.changed.empty()) << "no field of EngineSound could be set";
    EXPECT_TRUE(check.lost.empty()) << "EngineSound lost " << ::testing::PrintToString(check.lost);
}
