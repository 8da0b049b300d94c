#include <gtest/gtest.h>

#include "frame/analytics/FBManager.h"
#include "garage/menu/Main.h"
#include "frame/analytics/StartGameplayEvent.h"
#include "frame/analytics/VehicleBuyEvent.h"
#include "frame/analytics/WorkshopBuyEvent.h"
#include "platform/cloud/SocialSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"

using namespace offroad;

TEST(AnalyticsEventsTest, EventsCarryTheirNamesAndParametersInOrder) {
    StartGameplayEvent start;
    start.GameMode("trail");
    start.GameMap("Valley");
    start.TrailName("");
    EXPECT_EQ(eng::Analytics::ToJsonLine(start, 5),
              "{\"event\":\"startGameplayEvent\",\"time\":5,\"parameters\":{\"gameMode\":\"trail\",\"gameMap\":\"Valley\",\"trailName\":\"\"}}");
    VehicleBuyEvent buy;
    buy.VehicleListId("stock");
    buy.VehicleNameId("t1");
    buy.CurrencyType("gold");
    buy.CurrencySpent(250);
    EXPECT_NE(eng::Analytics::ToJsonLine(buy, 0).find("\"currencySpent\":250"), std::string::npos);
    WorkshopBuyEvent shop;
    shop.CashSpent(1);
    shop.GoldSpent(2);
    shop.VehicleNameId("t1");
    EXPECT_EQ(shop.Name(), "workshopBuy");
    EXPECT_EQ(shop.Parameters().size(), 3u);
}

TEST(FBManagerTest, ResumeBeforeInitFinishedStartsSecondInitialisation) {
    eng::HeadlessRuntime runtime;
    eng::SocialSdk::Reset();
    auto* fb = eng::GameObject::Create("GameManager")->AttachComponent<FBManager>();
    auto routine = fb->StartRoutine(fb->Initialize());
    EXPECT_EQ(eng::SocialSdk::InitCalls(), 1);
    eng::Runtime::SetApplicationPaused(true);
    eng::Runtime::SetApplicationPaused(false);  // same frame: not yet initialised
    EXPECT_EQ(eng::SocialSdk::InitCalls(), 2);
    EXPECT_EQ(eng::SocialSdk::Activations(), 0);
    runtime.Step();
    runtime.Step();
    EXPECT_FALSE(routine.IsRunning());
    eng::Runtime::SetApplicationPaused(true);
    eng::Runtime::SetApplicationPaused(false);
    EXPECT_EQ(eng::SocialSdk::Activations(), 1);
    EXPECT_EQ(eng::SocialSdk::InitCalls(), 2);
}

TEST(FBManagerTest, DeveloperTestButtonSendsTheAchievementEvent) {
    eng::HeadlessRuntime runtime;
    eng::SocialSdk::Reset();
    auto* main = eng::GameObject::Create("Main")->AttachComponent<Main>();
    main->OnClickFBTestEvent();  // not yet initialised: dropped
    EXPECT_EQ(eng::SocialSdk::AppEvents(eng::SocialSdk::achievementUnlockedEvent), 0);
    eng::SocialSdk::StartInitialization();
    runtime.Step();
    main->OnClickFBTestEvent();
    EXPECT_EQ(eng::SocialSdk::AppEvents(eng::SocialSdk::achievementUnlockedEvent), 1);
}
