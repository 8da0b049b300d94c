// The workshop's side of the test drive: the copy with every pending row counted as owned, and
// the way out to the test area and back.
#include "frame/catalogue/VehicleList.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "garage/workshop/TestDrive.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

// Starts nothing unless the workshop is being visited, holds a vehicle and has no drive under way.
void WorkshopManager::OnClictTestDrive() {
    if (!visiting || testDriving || !workshopVehicle || !TestDrive::instance) return;
    StartRoutine(StartTestDrive());
}

void WorkshopManager::OnClictStopTestDrive() {
    if (!testDriving) return;
    StartRoutine(StopTestDrive());
}

eng::Routine WorkshopManager::StartTestDrive() {
    // Raised before the first co_await, so that a second click during the 0.4 s fade is turned
    // away by OnClictTestDrive; StopTestDrive lowers it again.
    testDriving = true;
    if (auto* menu = UIMenu::instance.Get()) menu->HideTopBar();
    UIViewsManager* views = UIViewsManager::instance.Get();
    if (views) {
        views->HideAllShown();
        co_await views->FadeIn(0.4f);
    }
    TestDrive* drive = TestDrive::instance.Get();
    VehicleMain* v = workshopVehicle.Get();
    if (!drive || !v || !workingVehicleData || !v->vehicleItem) co_return;
    std::shared_ptr<VehicleData> copy = GameDataController::CreateVehicleDataInstance(*workingVehicleData);
    // The pending rows go onto the copy, which leaves workingVehicleData as it was for the return
    // to the workshop.
    ApplyMods(copy.get());
    drive->Setup();
    eng::Handle<WorkshopManager> self(this);
    // The callback may run after the workshop is gone, hence the handle in place of this. The
    // button, the workshop vehicle and the garage camera are switched behind the fade, and FadeOut
    // comes last to show the result.
    eng::Task<VehicleMain*> made = drive->StartTestDrive(v->vehicleItem, copy, [self](VehicleMain*) {
        WorkshopManager* w = self.Get();
        if (!w) return;
        if (auto* b = w->buttonStopTestDrive.Get()) b->SetActivation(true);
        if (auto* wv = w->workshopVehicle.Get()) wv->gameObject->SetActivation(false);
        if (auto* garage = GarageManager::instance.Get())
            if (auto* cam = garage->garageCamera.Get()) cam->gameObject->SetActivation(false);
        if (auto* views = UIViewsManager::instance.Get()) views->StartRoutine(views->FadeOut(0.2f));
    });
    made.OnCompleted([self, made] {
        WorkshopManager* w = self.Get();
        // Result is read only once the task is known to be complete and not faulted. A null
        // vehicle counts as a failure too.
        if (!w || (made.IsCompleted() && !made.IsFaulted() && made.Result())) return;
        // Nothing to drive: straight back to the workshop, which was never changed.
        eng::Log::Error("WorkshopManager: the test vehicle could not be made");
        w->StartRoutine(w->StopTestDrive());
    });
}

eng::Routine WorkshopManager::StopTestDrive() {
    // The button goes before the one-second fade, because testDriving stays true through it and a
    // second click would start this routine again.
    if (auto* b = buttonStopTestDrive.Get()) b->SetActivation(false);
    UIViewsManager* views = UIViewsManager::instance.Get();
    if (views) {
        views->HideAllShown();
        co_await views->FadeIn(1.0f);
    }
    if (auto* wv = workshopVehicle.Get()) wv->gameObject->SetActivation(true);
    if (auto* garage = GarageManager::instance.Get())
        if (auto* cam = garage->garageCamera.Get()) cam->gameObject->SetActivation(true);
    if (TestDrive* drive = TestDrive::instance.Get()) drive->StopTestDrive();
    // testDriving is lowered only after the frame that took the drive down has ended; until then
    // OnClictTestDrive and OnTabWheelsTypeTask both refuse.
    co_await eng::EndOfFrame{};
    testDriving = false;
    if (auto* menu = UIMenu::instance.Get()) menu->ShowTopBar();
    if (views) {
        views->ShowMenuView("workshop");
        co_await views->FadeOut(0.2f);
    }
}

}  // namespace offroad
