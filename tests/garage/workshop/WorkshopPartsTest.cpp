// Body parts in the workshop: fitting one, its owned and priced rows, its revert, and a vehicle
// without a place for parts.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/garage/workshop/WorkshopHome.h"
#include "platform/ui/Button.h"
#include "vehicle/body/VehiclePart.h"

namespace {

using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

std::string PartIn(const offroad::VehicleMain* v, const std::string& category) {
    for (const auto& h : v->parts)
        if (const offroad::VehiclePart* p = h.Get(); p && p->partData && p->partData->category_id == category)
            return p->partData->part_id;
    return "";
}

TEST(WorkshopParts, AnotherBumperIsFittedAndPricedAndItsRevertFitsTheSavedOneAgain) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    EXPECT_EQ(PartIn(v, "front_bumper"), "bumper_front_stock");
    home.Pick("parts_front_bumper", "bumper_front_steel");
    EXPECT_EQ(PartIn(v, "front_bumper"), "bumper_front_steel");
    ASSERT_NE(w->FindMod("parts_front_bumper"), nullptr);
    EXPECT_FALSE(w->FindMod("parts_front_bumper")->isOwned);
    EXPECT_EQ(w->mods_price_cash, 1800);
    EXPECT_EQ(w->FindMod("parts_front_bumper")->label->text, "Front bumper\nSteel winch bumper");

    w->RemoveMod("parts_front_bumper");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    home.runtime.RunFor(0.1);
    EXPECT_EQ(PartIn(v, "front_bumper"), "bumper_front_stock");
    EXPECT_TRUE(w->modElements.empty());
    EXPECT_EQ(w->mods_price_cash, 0);
}

TEST(WorkshopParts, APaidPartIsInstalledInThePlayersRecordAndTheOldOneKeptAsOwned) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("parts_front_bumper", "bumper_front_steel");
    ASSERT_TRUE(w->Apply(false));
    int installed = 0;
    bool stockKept = false;
    for (const auto& d : w->savedVehicleData->partDatas) {
        if (d->category_id != "front_bumper") continue;
        if (d->state == 1) {
            ++installed;
            EXPECT_EQ(d->part_id, "bumper_front_steel");
        }
        if (d->part_id == "bumper_front_stock") stockKept = d->state == 0;
    }
    EXPECT_EQ(installed, 1);
    EXPECT_TRUE(stockKept);
    // Back to the stock bumper: owned, so its row costs nothing.
    home.Pick("parts_front_bumper", "bumper_front_stock");
    ASSERT_NE(w->FindMod("parts_front_bumper"), nullptr);
    EXPECT_TRUE(w->FindMod("parts_front_bumper")->isOwned);
    EXPECT_TRUE(w->buttonApply->LocallyActive());
}

// A vehicle whose model has no place for parts: the choice is kept as a row, nothing is fitted,
// and nothing breaks.
TEST(WorkshopParts, AVehicleWithoutPlacesForPartsTakesTheChoiceWithoutFittingIt) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    v->partInstallPoint = nullptr;
    for (auto& h : v->parts)
        if (auto* p = h.Get()) p->installPoints.clear();
    eng::LogCapture log;
    home.Pick("parts_snorkel", "snorkel_tall");
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "has no place for snorkel"));
    EXPECT_EQ(PartIn(v, "snorkel"), "");
    ASSERT_NE(w->FindMod("parts_snorkel"), nullptr);
    EXPECT_TRUE(w->FindElement("parts_snorkel", "snorkel_tall")->selected);
}

// The winch hangs on the steel bumper: its category opens in the visit the bumper is fitted in,
// and closes again when the bumper goes.
TEST(WorkshopParts, TheWinchCategoryOpensOnceTheWinchBumperIsFittedInTheSameVisit) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    auto winchButton = [&]() -> const eng::ui::Button* {
        for (const auto& h : w->categoryButtons)
            if (h && h->name == "winch") return h->FindComponent<eng::ui::Button>();
        return nullptr;
    };
    ASSERT_NE(winchButton(), nullptr);
    EXPECT_FALSE(winchButton()->interactable) << "the stock bumper has no place for a winch";
    home.Pick("parts_front_bumper", "bumper_front_steel");
    home.runtime.RunFor(0.1);
    EXPECT_TRUE(winchButton()->interactable);
    ASSERT_TRUE(w->Apply(false));
    home.runtime.RunFor(0.1);
    EXPECT_TRUE(winchButton()->interactable) << "bought, it stays open";
    home.Pick("parts_front_bumper", "bumper_front_stock");
    home.runtime.RunFor(0.1);
    EXPECT_FALSE(winchButton()->interactable);
}

// A part bought earlier in the visit is the vehicle's own: fitting another category's part later
// lists no row for it, so it is not paid again.
TEST(WorkshopParts, APartBoughtInTheVisitIsNotPricedAgainWhenTheNextOneIsFitted) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("parts_front_bumper", "bumper_front_steel");
    ASSERT_TRUE(w->Apply(false));
    home.runtime.RunFor(0.1);
    home.Pick("parts_winch", "winch_standard");
    EXPECT_EQ(w->FindMod("parts_front_bumper"), nullptr);
    ASSERT_NE(w->FindMod("parts_winch"), nullptr);
    EXPECT_EQ(w->mods_price_cash, 2500);
    home.Pick("parts_tow_hitch", "tow_hitch_ball");
    EXPECT_EQ(w->FindMod("parts_front_bumper"), nullptr);
    EXPECT_EQ(w->mods_price_cash, 2500 + 600);
}

}  // namespace
