#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/SocialSdk.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

using namespace eng;

namespace {
class TestEvent : public CustomEvent {
public:
    TestEvent() : CustomEvent("testEvent") {}
    void Text(const std::string& v) { SetParameter("text", v); }
    void Amount(int v) { SetParameter("amount", v); }
};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("offroad-cloud-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Paths::SetPersistentDataPath(dir.string());
        Settings::Reload();
        CloudServices::Reset();
        SocialSdk::Reset();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        std::ifstream in(Analytics::EventsFilePath());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir;
    HeadlessRuntime runtime;
};
}  // namespace

TEST_F(CloudTest, EventsWaitForConsent) {
    TestEvent e;
    e.Text("a \"quoted\" ü");
    e.Amount(3);
    e.Amount(4);
    Analytics::RecordEvent(e);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Analytics::DroppedWithoutConsent() > 0, true);
    Analytics::SetAnalyticsConsent(true);
    Analytics::RecordEvent(e);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"event\":\"testEvent\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"parameters\":{\"text\":\"a \\\"quoted\\\" ü\",\"amount\":4}"), std::string::npos) << lines[0];
    // Consent survives a restart of the settings store.
    Settings::Reload();
    EXPECT_EQ(Analytics::GetConsent(), Analytics::ConsentState::Granted);
}

TEST_F(CloudTest, InitializeCompletesOnALaterFrameOnce) {
    Task<> a = CloudServices::InitializeAsync();
    Task<> b = CloudServices::InitializeAsync();
    EXPECT_EQ(CloudServices::GetState(), CloudServices::State::Initializing);
    runtime.Step();
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(CloudServices::GetState(), CloudServices::State::Initialized);
}

TEST_F(CloudTest, UnreachableFunctionFailsAndRegisteredOneAnswers) {
    Task<std::string> missing = CloudServices::CallFunctionAsync("NetworkTime");
    ASSERT_TRUE(missing.IsFaulted());
    CloudServices::RegisterFunction("NetworkTime", [](const std::string&) -> Task<std::string> {
        co_await NextFrame{};
        co_return std::string("{\"timestamp\":\"123\"}");
    });
    Task<std::string> answered = CloudServices::CallFunctionAsync("NetworkTime");
    runtime.Step();
    ASSERT_TRUE(answered.IsCompleted());
    EXPECT_EQ(answered.Result(), "{\"timestamp\":\"123\"}");
    CloudServices::UnregisterFunction("NetworkTime");
}

TEST_F(CloudTest, SocialSdkActivatesOnlyOnceInitialised) {
    SocialSdk::Init();
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::Activations(), 0);
    runtime.Step();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::Activations(), 1);
    EXPECT_EQ(SocialSdk::InitCalls(), 1);
}
