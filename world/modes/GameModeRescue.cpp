/*
 * Lays out a rescue on the map, follows the stranded vehicle and decides how the task ends. Start
 * draws a site, places the marker and the target, and asks VehiclesManager for the vehicle, which
 * arrives through a callback and stays unset until then. The player's vehicle comes separately
 * through Setup, which listens to its winch and its triggers. The stranded vehicle entering the
 * target leads to TaskCompleted, and the player's vehicle touching water to TaskFailed; the base
 * class's finished flag lets only the first of them count.
 */
#include "world/modes/GameModeRescue.h"

#include "frame/catalogue/VehicleList.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "vehicle/assembly/VehiclesManager.h"
#include "vehicle/body/VehicleMain.h"
#include "world/ground/GroundHold.h"
#include "world/modes/TaskRescuePlace.h"

namespace offroad {

eng::Handle<GameModeRescue> GameModeRescue::instance;
// Static, so callbacks read it without an instance; they test it first because OnDestroy clears
// it.
std::shared_ptr<GameMode::Rescue> GameModeRescue::rescue;

namespace {
// A uniform draw among a holder's children; none from a missing or empty holder.
eng::Transform* RandomChild(eng::Transform* holder) {
    if (!holder || holder->childCount() == 0) return nullptr;
    // The draw indexes the children directly, so it relies on Range leaving out its upper bound:
    // three children give 0, 1 or 2.
    return holder->GetChild(static_cast<size_t>(eng::Random::Range(0, static_cast<int>(holder->childCount()))));
}

// Null when the root is missing or has no child of that name; ShowHudOnTarget then skips that
// marker.
eng::GameObject* HudElementOf(eng::GameObject* root) {
    eng::Transform* at = root ? root->transform()->Find(GameModeRescue::hudElementName) : nullptr;
    return at ? at->gameObject : nullptr;
}

// The layer is held per object, so the walk sets t and then all its descendants. t must not be
// null.
void SetLayerBelow(eng::Transform* t, int layer) {
    t->gameObject->layer = layer;
    for (size_t i = 0; i < t->childCount(); ++i) SetLayerBelow(t->GetChild(i), layer);
}
}  // namespace

void GameModeRescue::Awake() { instance = this; }

// Listeners and the indicator go first, the base class's clean-up last. The instance is cleared
// only if it is still this one, so a successor that has already run Awake keeps its place.
void GameModeRescue::OnDestroy() {
    Unbind();
    RemoveIndicators({&mapIndicator_rescue_point});
    if (instance.Get() == this) instance = nullptr;
    rescue = nullptr;
    GameModeTask::OnDestroy();
}

void GameModeRescue::Start() {
    // Past this line rescue->data is set and taskPlaces is not empty, so TaggedStart cannot return
    // null and the record can be read without further checks.
    if (!TakesTask(GameManager::GameMode::rescue, rescue && rescue->data, taskPlaces, "GameModeRescue")) return;
    TaskPlace* start = TaggedStart(taskPlaces);
    startPoint = start->transform();
    // Must come before the search for a site: a map without one returns early below, yet the
    // active mode still has to offer its start point.
    BecomeActive();

    const std::vector<TaskRescuePlace*> sites = eng::FindAllOfType<TaskRescuePlace>();
    TaskRescuePlace* site =
        sites.empty() ? nullptr : sites[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(sites.size())))];
    // Both draws use the same site, so the vehicle and its target belong together. Either is null
    // when its holder is missing or empty.
    eng::Transform* spawn = site ? RandomChild(site->spawnPointsHolder.Get()) : nullptr;
    eng::Transform* target = site ? RandomChild(site->targetPointsHolder.Get()) : nullptr;
    if (!spawn || !target) {
        // The vehicle still starts at the start place; there is just nothing to rescue.
        eng::Log::Error("GameModeRescue: the map has no rescue site with spawn and target points");
        return;
    }
    const eng::Vector3 spawnAt = spawn->position();
    if (eng::GameObject* made = eng::Instantiate(vehiclePointPrefab.Get(), spawnAt, eng::Quat::Identity())) {
        made->name = vehiclePointName;
        vehiclePoint = made->transform();
    }
    if (eng::GameObject* made = eng::Instantiate(targetPointPrefab.Get(), target)) {
        made->name = targetName;
        // Zero local position puts the target on the drawn point, its parent; the identity
        // rotation then keeps it from taking over the point's own turn.
        made->transform()->SetLocalPosition(eng::Vector3(0.0f));
        made->transform()->SetRotation(eng::Quat::Identity());
        targetCheckpoint = made->FindComponent<Checkpoint>();
    }
    if (!targetCheckpoint) eng::Log::Error("GameModeRescue: the target template has no Checkpoint");
    if (MapMarkers* map = MapMarkers::Current())
        mapIndicator_rescue_point = map->AddIndicator(indicatorId, spawnAt, spriteRescue.path, eng::Color(1, 1, 1, 1), 32.0f);

    // The callbacks hold a handle instead of a bare this, and check it, because they can fire
    // after the mode is gone.
    eng::Handle<GameModeRescue> self(this);
    if (Checkpoint* c = targetCheckpoint.Get())
        c->OnTriggerInVehicle.Subscribe([self](VehicleMain* vehicle) {
            GameModeRescue* s = self.Get();
            // Compares identity, so the player's own vehicle driving into the target completes
            // nothing. Until the stranded vehicle is ready its handle is null and no vehicle
            // matches.
            if (s && rescue && vehicle && vehicle == s->vehicleToRescue.Get()) s->TaskCompleted(rescue->cashReward);
        });

    const VehicleList* catalogue = VehicleList::instance.Get();
    auto item = catalogue ? catalogue->GetVehicleByNameID(rescue->data->vehicleToRescue) : nullptr;
    VehiclesManager* vehicles = VehiclesManager::instance.Get();
    if (item && vehicles) {
        // No record: the vehicle is made from its catalogue default.
        vehicles->InstantiateVehicle(item, nullptr, spawnAt, eng::Vector3(0.0f, strandedYaw, 0.0f),
                                     [self](VehicleMain* v) {
                                         if (GameModeRescue* s = self.Get()) s->OnStrandedVehicleReady(v);
                                     });
    } else {
        eng::Log::Error("GameModeRescue: the vehicle to rescue '" + rescue->data->vehicleToRescue + "' cannot be made");
    }
    ShowInstructionsMsg(instructions);
    FaceTowards(startPoint.Get(), spawnAt);

    // Looked up only after both objects have been made. The closing call sets the opening state:
    // marker on the vehicle, none on the target.
    vehicleToRescue_HUDElement = HudElementOf(vehiclePoint ? vehiclePoint->gameObject : nullptr);
    targetPoint_HUDElement = HudElementOf(targetCheckpoint ? targetCheckpoint->gameObject : nullptr);
    ShowHudOnTarget(false);
}

// Finishes the vehicle once VehiclesManager has made it. On null, vehicleToRescue stays empty, so
// FixedUpdate leaves the marker at the spawn point and the target cannot complete the task.
void GameModeRescue::OnStrandedVehicleReady(VehicleMain* vehicle) {
    if (!vehicle) return;
    vehicleToRescue = vehicle;
    // The winch hooks only bodies of its anchor layer.
    SetLayerBelow(vehicle->transform(), VehicleWinch::anchorLayer);
    // Cuts the automatic input, so that the stranded vehicle does not answer to the controls along
    // with the player's.
    if (eng::VehicleController* vc = vehicle->vehicleController.Get()) vc->input.automaticInputFromProviders = false;
    // Its site lies far from the player, past the ground's collider.
    const eng::VehicleController* vc = vehicle->vehicleController.Get();
    GroundHold::Attach(vehicle->rb.Get(), vc ? GroundHold::StandingHeightOf(*vc) : GroundHold::kDefaultStandingHeight);
    // The mode's own rescue indicator stands for this vehicle on the map, so its usual one is
    // hidden.
    if (const std::shared_ptr<MapIndicator>& own = vehicle->playerIndicator.value) own->Hide();
}

// Shows one of the two HUD markers at a time: the target's while the winch is anchored, the
// vehicle's otherwise.
void GameModeRescue::ShowHudOnTarget(bool onTarget) {
    if (eng::GameObject* e = vehicleToRescue_HUDElement.Get()) e->SetActivation(!onTarget);
    if (eng::GameObject* e = targetPoint_HUDElement.Get()) e->SetActivation(onTarget);
}

void GameModeRescue::Setup(VehicleMain* vehicle) {
    if (!vehicle) return;
    // Drops the earlier binding first, so a second call does not leave two sets of listeners. A
    // null vehicle returns before this and keeps the old binding.
    Unbind();
    vehicleMain = vehicle;
    eng::Handle<GameModeRescue> self(this);
    vehicleWinch = vehicle->gameObject->FindComponentBelow<VehicleWinch>(true);
    if (VehicleWinch* winch = vehicleWinch.Get()) {
        anchoredListener.value = winch->OnAnchoredToVehicle.Subscribe([self](VehicleMain*) {
            if (GameModeRescue* s = self.Get()) s->ShowHudOnTarget(true);
        });
        anchoredOffListener.value = winch->OnAnchoredOff.Subscribe([self] {
            if (GameModeRescue* s = self.Get()) s->ShowHudOnTarget(false);
        });
    }
    // Bound outside the winch check, so water fails the task for a vehicle without a winch too.
    triggerListener.value = vehicle->OnVehicleTirgger.Subscribe([self](eng::Collider* other) {
        GameModeRescue* s = self.Get();
        if (!s || !other || other->gameObject->tag != waterTag) return;
        // The winch lets go before the failure is handled, and does so even when the task is
        // already over, since that check sits in TaskFailed.
        if (VehicleWinch* winch = s->vehicleWinch.Get()) winch->ToggleWinchOff();
        s->TaskFailed();
    });
}

// Each listener id is handed back to the object that issued it, so this must run before the
// handles are cleared. With both handles null, as before the first Setup, it does nothing.
void GameModeRescue::Unbind() {
    if (VehicleWinch* winch = vehicleWinch.Get()) {
        winch->OnAnchoredToVehicle.Unsubscribe(anchoredListener.value);
        winch->OnAnchoredOff.Unsubscribe(anchoredOffListener.value);
    }
    if (VehicleMain* v = vehicleMain.Get()) v->OnVehicleTirgger.Unsubscribe(triggerListener.value);
    vehicleWinch = nullptr;
    vehicleMain = nullptr;
}

// Keeps the HUD marker's point and the map indicator on the stranded vehicle as it is towed.
void GameModeRescue::FixedUpdate() {
    eng::Transform* point = vehiclePoint.Get();
    const VehicleMain* stranded = vehicleToRescue.Get();
    if (!point || !stranded) return;
    const eng::Vector3 at = stranded->transform()->position();
    point->SetPosition(at);
    if (mapIndicator_rescue_point) mapIndicator_rescue_point->Update(at, 0.0f);
}

void GameModeRescue::TaskCompleted(int reward_cash) {
    // Has to be tested before the base call, which sets the finished flag itself.
    if (IsFinished()) return;
    GameModeTask::TaskCompleted(reward_cash);
    if (!isRescued) {
        isRescued = true;
        HideCheckpoint(targetCheckpoint.Get());
    }
}

void GameModeRescue::TaskFailed() {
    // A task already paid or failed is over: a later splash changes nothing.
    if (IsFinished()) return;
    GameModeTask::TaskFailed();
    // The HUD marker is a child of this point, so it disappears with it.
    if (eng::Transform* point = vehiclePoint.Get()) point->gameObject->SetActivation(false);
    HideCheckpoint(targetCheckpoint.Get());
}

}  // namespace offroad
