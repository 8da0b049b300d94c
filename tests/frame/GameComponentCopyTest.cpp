#include <gtest/gtest.h>

#include "tests/support/GameTestTypes.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/platform/core/CopyKeepsFields.h"

// Components of the game whose running state stays behind on a copy: their document fields must not.
// (A part item is left out: it takes its id from its object's name when created, by design.)
class GameComponentCopyTest : public ::testing::TestWithParam<const char*> {
protected:
    eng::HeadlessRuntime runtime;
};

TEST_P(GameComponentCopyTest, InstantiateKeepsEveryField) {
    offroad::test::RegisterTypesThroughGarage();
    const auto check = testing_support::CheckCopyKeepsFields(GetParam());
    EXPECT_FALSE(check.changed.empty()) << "no field of " << GetParam() << " could be set";
    EXPECT_TRUE(check.lost.empty()) << GetParam() << " lost " << ::testing::PrintToString(check.lost);
}

INSTANTIATE_TEST_SUITE_P(GameComponents, GameComponentCopyTest,
                         ::testing::Values("CameraQuality", "VehicleMain", "VehiclePart", "VehiclePartsCategory"));
