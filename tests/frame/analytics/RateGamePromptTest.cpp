#include "frame/analytics/RateGamePrompt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

using namespace offroad;

namespace {
class RateGamePromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/offroad-rate-XXXXXX";
        dir = mkdtemp(pattern);
        previous = eng::Paths::DataFolder();
        eng::Paths::SetDataFolder(dir);
        eng::Settings::Reload();
    }
    void TearDown() override {
        eng::Settings::Reload();
        eng::Paths::SetDataFolder(previous);
        eng::Settings::Reload();
        std::filesystem::remove_all(dir);
    }
    std::string dir, previous;
};
}  // namespace

TEST_F(RateGamePromptTest, OfferedOnceOnTheVisitThatReachesTheCount) {
    eng::Settings::SetInt(RateGamePrompt::afterVisitsSetting, 3);
    EXPECT_FALSE(RateGamePrompt::OnHomeVisit());
    EXPECT_FALSE(RateGamePrompt::OnHomeVisit());
    EXPECT_TRUE(RateGamePrompt::OnHomeVisit());
    EXPECT_FALSE(RateGamePrompt::OnHomeVisit());
    EXPECT_EQ(eng::Settings::GetInt(RateGamePrompt::visitsSetting), 4);
}

TEST_F(RateGamePromptTest, AVisitCountAtTheTopOfIntStaysThereAndStillOffers) {
    constexpr int top = std::numeric_limits<int>::max();
    eng::Settings::SetInt(RateGamePrompt::visitsSetting, top);
    EXPECT_TRUE(RateGamePrompt::OnHomeVisit());
    EXPECT_EQ(eng::Settings::GetInt(RateGamePrompt::visitsSetting), top);
    EXPECT_FALSE(RateGamePrompt::OnHomeVisit());
    EXPECT_EQ(eng::Settings::GetInt(RateGamePrompt::visitsSetting), top);
}
