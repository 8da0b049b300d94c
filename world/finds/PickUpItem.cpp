/*
 * Runs a token from its spin over the ground to its collection. A trigger contact calls the
 * virtual PickUp, where the cash and blueprint kinds credit three times their amount, save, and
 * then hand over to the base version, which marks the token as taken and flies it away. The tweens
 * carry the token as their target, so one Kill ends them together.
 */
#include "world/finds/PickUpItem.h"

#include "frame/catalogue/VehicleItem.h"
#include "frame/save/GameDataController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "world/finds/FindsGround.h"
#include "world/hud/FloatingNotificationsManager.h"

namespace offroad {

namespace {
eng::Quaternion Yaw(float degrees) { return eng::Quat::AngleAxis(degrees, eng::Vector3(0.0f, 1.0f, 0.0f)); }
}  // namespace

void PickUpItem::Start() {
    eng::Transform* t = transform();
    const GroundHit ground = GroundBelow(t->position());
    // With no ground found the token stays at the height where it was placed.
    if (ground.found) t->SetPosition(ground.point + eng::Vector3(0.0f, hoverHeight, 0.0f));
    // The tweens are this token's: they end with it (OnDestroy), never outlive it.
    eng::Handle<eng::Transform> self(t);
    eng::Tweens::FromTo([self](float a) { if (eng::Transform* tr = self.Get()) tr->SetRotation(Yaw(a)); },
                        0.0f, 360.0f, spinSeconds)
        .WithLoops(-1)
        .SetTarget(this);
}

void PickUpItem::OnTriggerBegin(eng::Collider* other) {
    if (isPickedUp || !other || !other->gameObject) return;
    const int layer = other->gameObject->layer;
    // The range check keeps the shift valid. The default mask of -1 has all 32 bits set and
    // accepts each layer; a mask of 256 accepts layer 8 alone.
    if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) return;
    PickUp();
}

void PickUpItem::OnDestroy() { eng::Tweens::Kill(this); }

void PickUpItem::SaveGame() {
    if (GameDataController* controller = GameDataController::instance.Get()) controller->SaveData();
}

void PickUpItem::PickUp() {
    if (isPickedUp) return;
    // Set before the event, so a listener that causes another PickUp finds the token already
    // taken.
    isPickedUp = true;
    OnPickUp.Invoke();
    // Ends the idle spin, which would fight the new rotation. It must come before the tweens
    // below, since they share its target and would be killed with it.
    eng::Tweens::Kill(this);
    eng::Transform* t = transform();
    eng::Handle<eng::Transform> self(t);
    const eng::Vector3 at = t->position();
    // The fast spin starts from the present angle, so the token does not jump.
    const float yaw = eng::Quat::EulerAngles(t->rotation()).y;
    eng::Tweens::FromTo([self, at](float y) { if (eng::Transform* tr = self.Get()) tr->SetPosition({at.x, y, at.z}); },
                        at.y, at.y + riseHeight, riseSeconds)
        .SetTarget(this);
    eng::Tweens::FromTo([self](float a) { if (eng::Transform* tr = self.Get()) tr->SetRotation(Yaw(a)); },
                        yaw, yaw + flySpinDegrees, flySpinSeconds)
        .SetTarget(this);
    const eng::Vector3 scale = t->localScale();
    eng::Tweens::FromTo([self](eng::Vector3 s) { if (eng::Transform* tr = self.Get()) tr->SetLocalScale(s); },
                        scale, eng::Vector3(0.0f), shrinkSeconds)
        .WithEase(eng::Ease::InQuad)
        .SetTarget(this);
    // Outlasts the longest tween, the spin of 2.8 s.
    eng::Destroy(gameObject, goneAfterSeconds);
}

void PickUpCash::Setup(int cash) {
    cash_amount = cash;
    label_amount = label_amount1 = std::to_string(cash) + " x3";
}

// Checks isPickedUp itself because the payment comes before the base call that sets it. A token of
// 100 credits 300.
void PickUpCash::PickUp() {
    if (isPickedUp) return;
    const int credited = cash_amount * 3;
    GameDataController::AddCash(credited);
    SaveGame();
    if (auto* notices = FloatingNotificationsManager::instance.Get()) notices->ShowCashNotification(credited);
    PickUpItem::PickUp();
}

void PickUpBlueprint::Setup(int blueprints, std::shared_ptr<VehicleItem> vehicle) {
    blueprints_amount = blueprints;
    vehicleItem = std::move(vehicle);
    label_amount = label_amount1 = "+" + std::to_string(blueprints) + " x3";
    const std::string picture = vehicleItem ? vehicleItem->picture.path : std::string();
    spriteRenderer = spriteRenderer1 = picture;
}

void PickUpBlueprint::PickUp() {
    if (isPickedUp) return;
    // Without a vehicle nothing is credited or saved, yet the token is still used up.
    if (vehicleItem) {
        GameDataController::AddBlueprintData(vehicleItem.get(), blueprints_amount * 3);
        SaveGame();
        if (auto* notices = FloatingNotificationsManager::instance.Get()) notices->ShowBlueprintNotification(*vehicleItem);
    }
    PickUpItem::PickUp();
}

}  // namespace offroad
