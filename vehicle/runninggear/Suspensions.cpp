/*
 * Carries the tuning of one wheel pair from its record to the wheel controllers. Initialize finds
 * or makes the record, loads it into the shared set and starts SetUp, which after a short wait
 * resolves the wheel group, axle and wheels, then initialises the modules and applies curves,
 * width, springs and steering. isInitialized turns true only at the end of that, and FixedUpdate
 * does nothing before it. Afterwards OnTune and OnDataChanged change the set's values, and
 * SettleSprings eases the spring and damper part of them into the controllers step by step.
 */
#include "vehicle/runninggear/Suspensions.h"

#include <algorithm>
#include <cmath>

#include "frame/catalogue/SuspensionList.h"
#include "frame/records/VehicleData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "vehicle/runninggear/ISuspensionsModule.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

Suspensions::Suspensions(const Suspensions& other) = default;

namespace {

// How long a tuned spring or damper takes to settle on its new value. Changing them at once would
// kick the body: a longer or stiffer spring would throw it up in one step.
constexpr float springSettleS = 0.5f;

// Tests all direct children before going deeper, so a direct child wins over a deeper object of
// the same name. The starting transform itself is not tested.
eng::Transform* FindBelow(eng::Transform* at, const std::string& name) {
    if (!at) return nullptr;
    for (const auto& child : at->Children())
        if (!child->IsDestroyed() && child->name == name) return child->transform();
    for (const auto& child : at->Children())
        if (eng::Transform* found = FindBelow(child->transform(), name)) return found;
    return nullptr;
}

// The catalogue's curves are editor curves; the package takes straight pieces between samples.
eng::Curve ToPackageCurve(const eng::HermiteCurve& curve) {
    // With fewer than two keys there is no span to sample, so the result is an empty curve.
    if (curve.keys.size() < 2) return {};
    std::vector<eng::CurveKey> keys = curve.keys;
    // Sampling walks from each key to the next, so the keys must be in time order; the sort works
    // on a copy because the catalogue's curve is const.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::vector<std::pair<float, float>> points;
    constexpr int pieces = 8;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        for (int j = 0; j < pieces; ++j) {
            // Each span yields its start and seven inner points but not its end, which the next
            // span adds as its own start. Keys at 0 and 1 give 0, 0.125 and so on to 0.875; three
            // keys give 17 points in all, counting the last key added below.
            const float t = keys[i].time + (keys[i + 1].time - keys[i].time) * static_cast<float>(j) / pieces;
            points.emplace_back(t, curve.Evaluate(t));
        }
    points.emplace_back(keys.back().time, curve.Evaluate(keys.back().time));
    return eng::Curve(std::move(points));
}

eng::Vector3 Normalised(const eng::Vector3& v) {
    const float length = glm::length(v);
    // A near-zero vector gives zero instead of a division that could produce NaN; in FixedUpdate
    // the wheel then sits exactly on its anchor.
    return length < 0.00001f ? eng::Vector3(0.0f) : v / length;
}

}  // namespace

void Suspensions::Awake() {
    vehicle = FindComponentAbove<VehicleMain>();
    suspensionsVehicle = FindComponentAbove<SuspensionsVehicle>();
    suspensionsModules = gameObject->FindComponents<ISuspensionsModule>();
}

bool Suspensions::IsRear() const {
    const SuspensionsVehicle* set = suspensionsVehicle.Get();
    return set && set->IsRear();
}

eng::VehicleWheelGroup* Suspensions::PackageWheelGroup() const {
    const VehicleMain* v = vehicle.Get();
    eng::VehicleController* vc = v ? v->vehicleController.Get() : nullptr;
    // The index is checked on each call, so -1 (not yet found) and an index past the end both give
    // null. Use the returned pointer at once, as growth of the list would invalidate it.
    if (!vc || wheelGroup < 0 || static_cast<size_t>(wheelGroup) >= vc->wheelGroups.size()) return nullptr;
    return &vc->wheelGroups[static_cast<size_t>(wheelGroup)];
}

DrivetrainVehicle::Axle* Suspensions::Axle() const {
    const VehicleMain* v = vehicle.Get();
    DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    if (!dv || axle < 0 || static_cast<size_t>(axle) >= dv->axles.size()) return nullptr;
    return &dv->axles[static_cast<size_t>(axle)];
}

DrivetrainWheelGroup* Suspensions::DrivetrainGroup() const {
    DrivetrainVehicle::Axle* a = Axle();
    // Depends on wheelVehicleL, so this returns null until SetUp has taken the wheels from the
    // wheel group.
    const eng::WheelController* left = wheelVehicleL.Get();
    const WheelVehicle* wheel = left ? left->gameObject->FindComponent<WheelVehicle>() : nullptr;
    if (!a || !wheel) return nullptr;
    for (auto& g : a->wheelGroups)
        if (g.wheelVehicle_left.Get() == wheel) return &g;
    return nullptr;
}

eng::Transform* Suspensions::RigBone() const {
    if (eng::Transform* t = axleRigBoneTransform.Get()) return t;
    return transform();
}

eng::Transform* Suspensions::WheelVisualL() const {
    const eng::WheelController* w = wheelVehicleL.Get();
    return w ? w->visual.Get() : nullptr;
}

eng::Transform* Suspensions::WheelVisualR() const {
    const eng::WheelController* w = wheelVehicleR.Get();
    return w ? w->visual.Get() : nullptr;
}

void Suspensions::Initialize() {
    // Fills the handles if Awake has not done so yet.
    if (!vehicle || !suspensionsVehicle) Awake();
    SuspensionsVehicle* set = suspensionsVehicle.Get();
    VehicleMain* v = vehicle.Get();
    // Without a set or an item SetUp is not started, so the pair stays uninitialised and its
    // modules stay idle.
    if (!set || !set->suspensionItem) return;
    const SuspensionItem& item = *set->suspensionItem;
    std::shared_ptr<SuspensionsData> record;
    if (v && v->vehicleData)
        for (const auto& r : v->vehicleData->suspensionsData)
            if (r && r->name_id == item.name_id) {
                record = r;
                break;
            }
    // Held in memory only: the workshop adds the record when the player applies a change.
    if (!record)
        record = std::make_shared<SuspensionsData>(item.name_id, item.default_width, item.default_travel,
                                                   item.default_stiffness, item.default_damping, item.default_rebound,
                                                   item.default_steering);
    // A record found in the vehicle's data is shared, not copied, so OnDataChanged later reads
    // whatever has been changed in it.
    set->suspensionsData = record;
    // Must come before SetUp, which reads width, springs and steering from the set.
    set->SetParams(*record);
    StartRoutine(SetUp());
}

eng::Routine Suspensions::SetUp() {
    // The handles are read only after both waits, because the vehicle or the set may have gone in
    // the meantime.
    co_await eng::WaitSeconds{0.05f};
    co_await eng::EndOfFrame{};
    VehicleMain* v = vehicle.Get();
    SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (!v || !set) co_return;
    eng::VehicleController* vc = v->vehicleController.Get();
    // Searches only while the index is unset; the first group with a matching name wins.
    if (wheelGroup < 0 && vc)
        for (size_t i = 0; i < vc->wheelGroups.size(); ++i)
            if (vc->wheelGroups[i].name == wheelGroupName) {
                wheelGroup = static_cast<int>(i);
                break;
            }
    if (axle < 0)
        if (DrivetrainVehicle* dv = v->drivetrainVehicle.Get())
            for (size_t i = 0; i < dv->axles.size(); ++i)
                if (dv->axles[i].suspensionsVehicle.Get() == set) {
                    axle = static_cast<int>(i);
                    break;
                }
    if (!axleRigBoneTransform) axleRigBoneTransform = transform();
    // Needs no wheel group, so the axle is hung at its height even if the lookup below fails and
    // set-up stops.
    PlaceAxle();

    eng::VehicleWheelGroup* group = PackageWheelGroup();
    if (!group) {
        const auto kind = set->suspensionItem ? static_cast<DrivetrainVehicle::AxleID>(set->suspensionItem->axle)
                                              : DrivetrainVehicle::AxleID::front;
        eng::Log::Error(std::string("WheelGroup with name ") + DrivetrainVehicle::AxleName(kind) + " not found.");
        co_return;
    }
    // The flag is only ever raised; a pair that is not solid leaves the group's own setting alone.
    if (isSolidAxle) group->isSolidAxle = true;
    // A rear pair takes its coefficient from the set's tuned steering, a front pair from its own
    // field. A front pair that does not steer leaves the group's value unchanged.
    if (IsRear()) group->steerCoefficient = isSteering ? -set->steering : 0.0f;
    else if (isSteering) group->steerCoefficient = steerCoefficient;
    // Both wheels must be set before DrivetrainGroup is called, since it identifies the pair by
    // its left wheel.
    wheelVehicleL = group->left;
    wheelVehicleR = group->right;
    DrivetrainWheelGroup* pair = DrivetrainGroup();
    if (pair) {
        pair->suspensions = this;
        if (WheelVehicle* w = pair->wheelVehicle_left.Get()) w->knuckleBone = knuckleL;
        if (WheelVehicle* w = pair->wheelVehicle_right.Get()) w->knuckleBone = knuckleR;
    }
    // Taken before OnWidthChanged moves the anchor, otherwise the tuned width would be counted
    // twice.
    if (const eng::Transform* anchor = wheelControllerPosL.Get()) wcInitPos = anchor->localPosition();
    // The shaft end is placed on the joint once; FixedUpdate only turns it.
    if (eng::Transform* end = transmissionShaftEnd.Get())
        if (const eng::Transform* joint = pair ? pair->shaftJoint.Get() : nullptr) end->SetPosition(joint->position());
    // Modules start when the wheels are known but before the width is applied, so the offsets they
    // record, such as a piston's rest position, come from the untuned pose.
    for (ISuspensionsModule* m : suspensionsModules) m->Initialize();
    ApplyCurves();
    OnWidthChanged();
    // Written at once, as there is no earlier tuned value to ease from.
    SetSprings(true);
    OnSteeringChanged();
    // Has to stay last: it lets FixedUpdate run and makes Ready return this pair to the modules.
    isInitialized = true;
}

void Suspensions::PlaceAxle() {
    VehicleMain* v = vehicle.Get();
    if (!v) return;
    const eng::Transform* chassis = FindBelow(v->modelRoot.Get(), "ChassisPoint");
    const eng::Transform* anchor = transform()->Find("AnchorPoint");
    // The prefixed name is tried first, then the bare group name.
    const eng::Transform* axleObject = v->transform()->Find("Axle_" + wheelGroupName);
    if (!axleObject) axleObject = v->transform()->Find(wheelGroupName);
    if (!chassis || !anchor || !axleObject) return;
    eng::Transform* target = axleRoot ? axleRoot.Get() : RigBone();
    // Lowers the target below the chassis point by the distance between anchor and target, so that
    // an anchor straight above the target meets that point. A chassis point at 0.6 and a distance
    // of 0.25 give a height of 0.35.
    const float h = v->transform()->WorldToLocalPoint(chassis->position()).y - glm::distance(anchor->position(), target->position());
    target->SetLocalPosition(eng::Vector3(0.0f, h, axleObject->localPosition().z));
}

void Suspensions::ApplyCurves() {
    const SuspensionList* list = SuspensionList::instance.Get();
    for (eng::WheelController* w : {wheelVehicleL.Get(), wheelVehicleR.Get()}) {
        if (!w) continue;
        // Without a catalogue the controllers keep their present curves, but the settings below
        // are still applied.
        if (list) {
            w->settings.springCurve = ToPackageCurve(list->springCurve);
            w->settings.damperBumpCurve = ToPackageCurve(list->damperBumpCurve);
            w->settings.damperReboundCurve = ToPackageCurve(list->damperReboundCurve);
        }
        w->settings.depenetrationSpring = 0.01f;
        w->settings.depenetrationDamping = 0.5f;
    }
    for (eng::WheelController* w : {wheelVehicleR.Get(), wheelVehicleL.Get()})
        if (w) w->settings.rimOffset = 0.0f;
}

void Suspensions::OnTune(const std::string& tune_id, float value) {
    SuspensionsVehicle* set = suspensionsVehicle.Get();
    // TuneValue gives a pointer into the set, so the assignment below changes the set itself; an
    // id without a field gives null and is ignored.
    float* field = set ? set->TuneValue(tune_id) : nullptr;
    if (!field) return;
    *field = value;
    if (tune_id == SuspensionsVehicle::tuneWidth) OnWidthChanged();
    else if (tune_id == SuspensionsVehicle::tuneTravel) OnTravelChanged();
    else if (tune_id == SuspensionsVehicle::tuneStiffness) OnStiffnessChanged();
    else if (tune_id == SuspensionsVehicle::tuneDamping) OnDampingChanged();
    else if (tune_id == SuspensionsVehicle::tuneRebound) OnReboundChanged();
    else OnSteeringChanged();
}

void Suspensions::OnDataChanged() {
    SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (!set) return;
    // Reloading the record comes first and replaces tuned values held only in the set, so the
    // calls below pass on the record's values.
    if (set->suspensionsData) set->SetParams(*set->suspensionsData);
    OnWidthChanged();
    // This and the next three calls each restart the same ramp. No controller value changes
    // between them, so together they make one ramp, not four.
    OnTravelChanged();
    OnStiffnessChanged();
    OnDampingChanged();
    OnReboundChanged();
    OnSteeringChanged();
}

void Suspensions::OnWidthChanged() {
    const SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (!set) return;
    const float width = set->width;
    // The sides move in opposite directions along local z: a width of 0.05 puts the right at -0.05
    // and the left at 0.05.
    if (eng::Transform* s = sideR.Get()) s->SetLocalPosition(eng::Vector3(0.0f, 0.0f, -width));
    if (eng::Transform* s = sideL.Get()) s->SetLocalPosition(eng::Vector3(0.0f, 0.0f, width));
    eng::Transform* anchorL = wheelControllerPosL.Get();
    eng::Transform* anchorR = wheelControllerPosR.Get();
    // From here on only a solid axle with both anchors is handled; other pairs just get their
    // sides moved.
    if (!isSolidAxle || !anchorL || !anchorR) return;
    wcPos = transform()->WorldToLocalPoint(anchorL->position());
    const eng::WheelController* wheel = wheelVehicleL.Get();
    const float halfWheel = wheel ? wheel->settings.width * 0.5f : 0.0f;
    const eng::Transform* knuckle = knuckleL.Get();
    const eng::Vector3 knuckleAt = knuckle ? transform()->WorldToLocalPoint(knuckle->position()) : eng::Vector3(0.0f);
    // With an axleRoot the width runs along z, otherwise along x with the left side negative.
    // Without a knuckle, a rest z of 0.6, width 0.05 and a wheel 0.3 wide give 0.6 + 0.05 + 0.15 =
    // 0.8 on the left and -0.8 on the right. A left knuckle replaces this sum with its own
    // position.
    if (axleRoot) {
        const float z = knuckle ? knuckleAt.z : wcInitPos.z + width + halfWheel;
        anchorL->SetLocalPosition(eng::Vector3(wcPos.x, wcPos.y, z));
        anchorR->SetLocalPosition(eng::Vector3(wcPos.x, wcPos.y, -z));
    } else {
        const float x = knuckle ? knuckleAt.x : wcInitPos.x - width - halfWheel;
        anchorL->SetLocalPosition(eng::Vector3(x, wcPos.y, wcPos.z));
        anchorR->SetLocalPosition(eng::Vector3(-x, wcPos.y, wcPos.z));
    }
    // When both knuckles exist, FixedUpdate places the wheels each step, so they are not placed
    // here.
    if (knuckle) return;
    if (eng::WheelController* w = wheelVehicleL.Get()) w->transform()->SetPosition(anchorL->position());
    if (eng::WheelController* w = wheelVehicleR.Get()) w->transform()->SetPosition(anchorR->position());
}

void Suspensions::OnTravelChanged() { SetSprings(false); }
void Suspensions::OnStiffnessChanged() { SetSprings(false); }
void Suspensions::OnDampingChanged() { SetSprings(false); }
void Suspensions::OnReboundChanged() { SetSprings(false); }

void Suspensions::OnSteeringChanged() {
    const SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (!set || !IsRear()) return;
    // The sign is flipped, so a tuned steering of 0.3 becomes -0.3, opposite to the positive
    // default of a front pair.
    if (eng::VehicleWheelGroup* group = PackageWheelGroup()) group->steerCoefficient = -set->steering;
}

void Suspensions::SetSprings(bool now) {
    const SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (!set) return;
    // Before set-up ends FixedUpdate does not run the ramp, so values are written directly.
    if (now || !isInitialized) {
        for (eng::WheelController* w : {wheelVehicleL.Get(), wheelVehicleR.Get()}) {
            if (!w) continue;
            w->settings.springMaxLength = set->travel;
            w->settings.springMaxForce = set->stiffness;
            w->settings.damperBumpForce = set->damping;
            w->settings.damperReboundForce = set->rebound;
        }
        springsSettled = true;
        return;
    }
    // The ramp starts from what the controllers hold now, not from the previous target, so a
    // change made halfway through a ramp continues without a jump.
    for (int side = 0; side < 2; ++side)
        if (const eng::WheelController* w = side == 0 ? wheelVehicleL.Get() : wheelVehicleR.Get())
            rampFrom[side] = {w->settings.springMaxLength, w->settings.springMaxForce, w->settings.damperBumpForce,
                              w->settings.damperReboundForce};
    rampElapsed = 0.0f;
    springsSettled = false;
}

void Suspensions::SettleSprings(float dt) {
    const SuspensionsVehicle* set = suspensionsVehicle.Get();
    if (springsSettled || !set) return;
    rampElapsed += dt;
    const float t = std::clamp(rampElapsed / springSettleS, 0.0f, 1.0f);
    // Smoothstep, with zero slope at both ends. After 0.125 s of the 0.5 s, t is 0.25 and s is
    // 0.0625 * 2.5 = 0.156, so a travel going from 0.2 to 0.3 stands at about 0.216.
    const float s = t * t * (3.0f - 2.0f * t);
    // The order must match that of rampFrom in SetSprings and of the four writes below. Targets
    // are read from the set on each step.
    const std::array<float, 4> target = {set->travel, set->stiffness, set->damping, set->rebound};
    for (int side = 0; side < 2; ++side) {
        eng::WheelController* w = side == 0 ? wheelVehicleL.Get() : wheelVehicleR.Get();
        if (!w) continue;
        std::array<float, 4> value{};
        for (size_t i = 0; i < 4; ++i) value[i] = rampFrom[side][i] + (target[i] - rampFrom[side][i]) * s;
        w->settings.springMaxLength = value[0];
        w->settings.springMaxForce = value[1];
        w->settings.damperBumpForce = value[2];
        w->settings.damperReboundForce = value[3];
    }
    // At t = 1 s is also 1, so the targets have just been written and later steps can return
    // early.
    springsSettled = t >= 1.0f;
}

void Suspensions::FixedUpdate() {
    if (!isInitialized) return;
    SettleSprings(eng::Time::frameTime);
    const eng::Vector3 up = transform()->up();
    eng::Transform* visL = WheelVisualL();
    eng::Transform* visR = WheelVisualR();
    eng::Transform* kL = knuckleL.Get();
    eng::Transform* kR = knuckleR.Get();
    if (kR) {
        // The left side uses the negated right axis, so the two knuckles face opposite ways,
        // mirrored about the vehicle's middle.
        if (kL && visL) kL->SetRotation(eng::Quat::RotationLookingAlong(-visL->right(), up));
        if (visR) kR->SetRotation(eng::Quat::RotationLookingAlong(visR->right(), up));
    }
    eng::Transform* shaft = transmissionShaft.Get();
    eng::Transform* shaftEnd = transmissionShaftEnd.Get();
    if (shaft && shaftEnd) {
        shaft->LookAt(shaftEnd->position(), up);
        shaftEnd->LookAt(shaft->position(), up);
    }
    // Comes after the knuckles have been turned, because their forward axes set the direction of
    // the offset. Each wheel sits half its width from its anchor: 0.15 for a wheel 0.3 wide.
    if (kL && kR) {
        const eng::Transform* anchors[2] = {wheelControllerPosL.Get(), wheelControllerPosR.Get()};
        const eng::Transform* knuckles[2] = {kL, kR};
        eng::WheelController* wheels[2] = {wheelVehicleL.Get(), wheelVehicleR.Get()};
        for (int i = 0; i < 2; ++i)
            if (anchors[i] && wheels[i])
                wheels[i]->transform()->SetPosition(anchors[i]->position() +
                                                    Normalised(knuckles[i]->forward()) * (wheels[i]->settings.width * 0.5f));
    }
}

}  // namespace offroad
