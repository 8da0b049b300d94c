/*
 * Checks event recording under consent, cloud start-up and function calls, and the start-up of the
 * social SDK. The services are static, so the CloudTest fixture gives each test a fresh data
 * folder, reloads the settings and resets both services before the body runs. Asynchronous work is
 * started first and then finished by stepping the fixture's runtime, which lets a test look at the
 * state in between. What Analytics recorded is read back from its events file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/SocialSdk.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

using namespace eng;

namespace {
class TestEvent : public EventRecord {
public:
    TestEvent() : EventRecord("testEvent") {}
    void Text(const std::string& v) { PutParameter("text", v); }
    void Amount(int v) { PutParameter("amount", v); }
};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the name, which is why the folder is removed before as
        // well as after each test.
        dir = std::filesystem::temp_directory_path() / ("offroad-cloud-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Paths::SetDataFolder(dir.string());
        // This follows the change of folder because consent outlives a reload. Reloading first
        // could carry a grant from an earlier test into this one.
        Settings::Reload();
        CloudServices::Reset();
        SocialSdk::Reset();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // If the file does not exist the stream fails to open, the loop ends at once and the
        // result is empty. The check made before consent relies on this.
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
    // Setting a parameter again replaces its value and keeps its place: the written record holds
    // amount 4 once, after text.
    e.Amount(4);
    Analytics::Submit(e);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Analytics::DroppedWithoutConsent() > 0, true);
    Analytics::SetConsent(true);
    // The event refused earlier was dropped, not queued, so the file holds one line after this
    // call and not two.
    Analytics::Submit(e);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"event\":\"testEvent\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"parameters\":{\"text\":\"a \\\"quoted\\\" ü\",\"amount\":4}"), std::string::npos) << lines[0];
    // Consent survives a restart of the settings store.
    Settings::Reload();
    EXPECT_EQ(Analytics::CurrentConsent(), Analytics::Consent::Granted);
}

TEST_F(CloudTest, StartCompletesOnALaterFrameOnce) {
    Task<> a = CloudServices::StartAsync();
    // The second call arrives while the first is still starting. A single step then completes both
    // tasks.
    Task<> b = CloudServices::StartAsync();
    EXPECT_EQ(CloudServices::CurrentStatus(), CloudServices::Status::Starting);
    runtime.Step();
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(CloudServices::CurrentStatus(), CloudServices::Status::Ready);
}

TEST_F(CloudTest, UnreachableFunctionFailsAndRegisteredOneAnswers) {
    Task<std::string> missing = CloudServices::CallFunctionAsync("NetworkTime");
    // An unregistered name faults the task at once, with no frame run in between.
    ASSERT_TRUE(missing.IsFaulted());
    CloudServices::RegisterFunction("NetworkTime", [](const std::string&) -> Task<std::string> {
        // Waiting for a frame here makes the answer arrive during the step below and not within
        // the call.
        co_await NextFrame{};
        co_return std::string("{\"timestamp\":\"123\"}");
    });
    Task<std::string> answered = CloudServices::CallFunctionAsync("NetworkTime");
    runtime.Step();
    ASSERT_TRUE(answered.IsCompleted());
    EXPECT_EQ(answered.Result(), "{\"timestamp\":\"123\"}");
    CloudServices::UnregisterFunction("NetworkTime");
}

// The stand-in has no screen of its own to put over the game, so the game is never told it is hidden.
TEST_F(CloudTest, SocialSdkCallsReadyOnceFinishedAndNeverHidesTheGame) {
    int ready = 0;
    std::vector<bool> visibility;
    SocialSdk::StartInitialization([&] { ++ready; }, [&](bool shown) { visibility.push_back(shown); });
    EXPECT_EQ(ready, 0);
    runtime.Step();
    // The second step would show a ready callback that is called again on every frame.
    runtime.Step();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(visibility.empty());
}

TEST_F(CloudTest, SocialSdkActivatesOnlyOnceInitialised) {
    SocialSdk::StartInitialization();
    // A report made before initialisation ends is dropped. It is not kept for later, as the final
    // count is 1 and not 2.
    SocialSdk::ReportActivation();
    EXPECT_EQ(SocialSdk::Activations(), 0);
    runtime.Step();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    SocialSdk::ReportActivation();
    EXPECT_EQ(SocialSdk::Activations(), 1);
    EXPECT_EQ(SocialSdk::InitCalls(), 1);
}
