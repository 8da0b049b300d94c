// The workshop's test drive on "Home": a throw-away vehicle with every pending row, in the test
// area with the map scenes' controls, and the workshop as it was afterwards.
#include <gtest/gtest.h>

#include "frame/save/GameDataController.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/workshop/TestDrive.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "tests/garage/workshop/WorkshopHome.h"
#include "world/controls/UIVehicleControls.h"

namespace {

using offroad::TestDrive;
using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

TEST(WorkshopTestDrive, TheTestVehicleCarriesThePendingRowsAndTheWorkshopComesBackUnchanged) {
    WorkshopHome home(TestName());
    // The key events queued further down go through this input, so it is installed before the
    // workshop opens.
    eng::Input::Install();
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    home.Pick("upgrades_engine_stage", "stage_2");
    // The snapshots are taken after both picks. The comparisons at the end therefore expect the
    // pending rows to survive the drive, not an untouched workshop.
    const int cash = WorkshopHome::Data().cash, gold = WorkshopHome::Data().gold;
    const std::string savedBefore = eng::Json::Write(*w->savedVehicleData);
    const std::string workingBefore = eng::Json::Write(*w->workingVehicleData);

    w->OnClictTestDrive();
    TestDrive* drive = TestDrive::instance.Get();
    ASSERT_NE(drive, nullptr);
    // The vehicle takes several frames to arrive, so the wait covers both it and the stop button,
    // for at most 20 seconds.
    ASSERT_TRUE(home.runtime.RunUntil([&] { return drive->vehicle && w->buttonStopTestDrive->LocallyActive(); }, 20.0));
    offroad::VehicleMain* test = drive->vehicle.Get();
    EXPECT_TRUE(drive->environment->ActiveInScene());
    // The workshop's vehicle is hidden during the drive, not destroyed: the same object has to be
    // active again after the stop.
    EXPECT_FALSE(w->workshopVehicle->gameObject->ActiveInScene());
    EXPECT_EQ(WorkshopHome::RimsOn(test, 0), "Rims_chrome");
    EXPECT_EQ(test->vehicleData->upgradeData.engine_stage_selected, "stage_2");
    // This compares the handles, not the contents: the test vehicle holds its own data object, so
    // what happens on the drive does not write into the working copy.
    EXPECT_NE(test->vehicleData, w->workingVehicleData);
    auto* controls = offroad::UIVehicleControls::instance.Get();
    ASSERT_NE(controls, nullptr);
    // The controls must be bound to the test vehicle, otherwise the key below would not move it.
    EXPECT_EQ(controls->vehicle.Get(), test);
    EXPECT_TRUE(controls->controlsRoot->ActiveInScene());

    // It drives: throttle held for a few seconds moves it off its start.
    const eng::Vector3 start = test->transform()->position();
    eng::Input::QueueKey("w", true);
    home.runtime.RunFor(4.0);
    // The key is released before the distance is measured, so the throttle is no longer held when
    // the drive is stopped.
    eng::Input::QueueKey("w", false);
    EXPECT_GT(eng::Vec3::Magnitude(test->transform()->position() - start), 3.0f);

    w->OnClictStopTestDrive();
    ASSERT_TRUE(home.runtime.RunUntil([&] { return !w->testDriving; }, 10.0));
    // The flag can drop before the clean-up has run through, so another half second passes before
    // the vehicle handle and the views are read.
    home.runtime.RunFor(0.5);
    EXPECT_FALSE(drive->vehicle);
    EXPECT_FALSE(drive->environment->ActiveInScene());
    EXPECT_TRUE(w->workshopVehicle->gameObject->ActiveInScene());
    EXPECT_EQ(offroad::UIViewsManager::instance->currentView->menu_id, "workshop");
    ASSERT_EQ(w->modElements.size(), 2u);
    // The totals are the sum of the two rows picked above, the rims and the engine stage, and must
    // be neither lost nor added twice on the way back.
    EXPECT_EQ(w->mods_price_cash, 6000);
    EXPECT_EQ(w->mods_price_gold, 60);
    EXPECT_EQ(WorkshopHome::Data().cash, cash);
    EXPECT_EQ(WorkshopHome::Data().gold, gold);
    EXPECT_EQ(eng::Json::Write(*w->savedVehicleData), savedBefore);
    EXPECT_EQ(eng::Json::Write(*w->workingVehicleData), workingBefore);
    // The player's record is compared as well, since an unpaid row must not reach it through the
    // test drive.
    EXPECT_EQ(eng::Json::Write(*offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id)), savedBefore);
}

}  // namespace
