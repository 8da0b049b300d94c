// The pick-up notices: their texts, the animation on the virtual clock, and a second notice that
// interrupts the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/world/hud/HudWorld.h"
#include "frame/records/BlueprintData.h"

namespace offroad::test {
namespace {

// The tests lean on these values: name_id is what a BlueprintData record is matched by, blueprints
// is the 10 in "3 / 10", and the picture's path is what the icon's sprite must become.
VehicleItem Hauler() {
    VehicleItem item;
    item.name_id = "hauler_6x6";
    item.blueprints = 10;
    item.picture.path = "Vehicles/hauler";
    return item;
}

TEST(FloatingNotificationsManagerTest, ACashNoticeShowsThePlainAmountRisesAndGoes) {
    HudWorld w;
    FloatingNotificationsManager* n = w.notices;
    w.notices->ShowCashNotification(1500);
    EXPECT_EQ(n->pickCashNotification.label->text, "1500");
    EXPECT_TRUE(w.Shown("Notifications/CashNotice"));
    // No time has run yet, so these two lines check the state the animation starts from, not a
    // point along it.
    EXPECT_EQ(n->rectTransform->anchorOffset, eng::Vector2(0.0f));
    EXPECT_EQ(n->canvasGroup->alpha, 0.0f);

    // The runs add up: the checks fall at 0.1, 0.4, 0.8, 1.0, 2.0 and 2.3 s after the notice was
    // shown, so changing one run shifts every later check.
    w.rt.RunFor(0.1);
    EXPECT_LT(n->rectTransform->anchorOffset.y, 0.0f) << "punched down first";
    w.rt.RunFor(0.3);
    EXPECT_NEAR(n->canvasGroup->alpha, 1.0f, 0.05f) << "faded in along the curve";
    EXPECT_NEAR(n->rectTransform->anchorOffset.y, 0.0f, 1e-4f) << "the punch settles where it began";
    w.rt.RunFor(0.4);
    EXPECT_NEAR(n->rectTransform->anchorOffset.y, 0.0f, 1e-4f) << "still until 0.9 s";
    w.rt.RunFor(0.2);
    EXPECT_GT(n->rectTransform->anchorOffset.y, 0.0f) << "rising after 0.9 s";
    w.rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(n->rectTransform->anchorOffset.y, 120.0f);
    EXPECT_FALSE(w.Shown("Notifications/CashNotice"));
    w.rt.RunFor(0.3);
    EXPECT_FLOAT_EQ(n->canvasGroup->alpha, 0.0f) << "the curve ends faded out";
}

TEST(FloatingNotificationsManagerTest, ABlueprintNoticeCountsTheRecordOrKeepsItsFormerText) {
    HudWorld w;
    const VehicleItem hauler = Hauler();
    FloatingNotificationsManager::PickBlueprintNotification& notice = w.notices->pickBlueprintNotification;
    // A text set beforehand makes an untouched label tell itself apart from one written anew; with
    // no record for the vehicle the icon still changes.
    notice.label->text = "earlier";
    w.notices->ShowBlueprintNotification(hauler);
    EXPECT_EQ(notice.label->text, "earlier");
    EXPECT_EQ(notice.icon->sprite, "Vehicles/hauler");

    // Another vehicle's record comes first, so a count taken from the front of the list would read
    // 9 instead of 3.
    w.data->blueprintDatas.push_back(std::make_shared<BlueprintData>("scout", 9));
    w.data->blueprintDatas.push_back(std::make_shared<BlueprintData>("hauler_6x6", 3));
    w.notices->ShowBlueprintNotification(hauler);
    EXPECT_EQ(notice.label->text, "3 / 10");
    EXPECT_TRUE(w.Shown("Notifications/BlueprintNotice"));
}

TEST(FloatingNotificationsManagerTest, ASecondNoticeRestartsTheAnimationAndLeavesTheFirstShown) {
    HudWorld w;
    FloatingNotificationsManager* n = w.notices;
    w.data->blueprintDatas.push_back(std::make_shared<BlueprintData>("hauler_6x6", 4));
    n->ShowCashNotification(300);
    // 1.2 s is past the 0.9 s at which the rise begins, so the first notice is interrupted while
    // off its starting place.
    w.rt.RunFor(1.2);
    ASSERT_GT(n->rectTransform->anchorOffset.y, 0.0f);
    n->ShowBlueprintNotification(Hauler());
    EXPECT_EQ(n->rectTransform->anchorOffset, eng::Vector2(0.0f));
    EXPECT_EQ(n->canvasGroup->alpha, 0.0f);
    // The second notice is 0.5 s old here and not yet due to rise, while the first would be 1.7 s
    // into its run and high up.
    w.rt.RunFor(0.5);
    EXPECT_LT(n->rectTransform->anchorOffset.y, 60.0f) << "the first notice's rise was stopped";
    w.rt.RunFor(1.5);
    EXPECT_FALSE(w.Shown("Notifications/BlueprintNotice"));
    EXPECT_TRUE(w.Shown("Notifications/CashNotice")) << "the interrupted notice is not put away by it";
}

}  // namespace
}  // namespace offroad::test
