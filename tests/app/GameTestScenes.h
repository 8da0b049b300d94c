#pragma once
// For tests that load the game's own scenes: every type, then the content's scene list, as the
// composition root does them.
#include <gtest/gtest.h>

#include <string>

#include "app/CompositionRoot.h"
#include "app/GameSetupScenes.h"

namespace offroad::test {

inline void RegisterGameTypesAndScenes() {
    RegisterAllTypes();
    std::string error;
    EXPECT_TRUE(RegisterScenes(error)) << error;
}

}  // namespace offroad::test
