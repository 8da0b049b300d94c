#pragma once
// A floating token of free roam: it settles 2 m over the ground, spins, and when a collider of the
// collecting layers enters it, pays once, tells its listeners and flies up, spinning and shrinking,
// to be gone 3 s later. Its kinds say what it pays.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace offroad {

class VehicleItem;

class PickUpItem : public eng::Component {
    ENG_COMPONENT(PickUpItem)

public:
    // The layers whose colliders collect the token, one bit a layer.
    int layerMask = -1;
    eng::Event<> OnPickUp;
    bool isPickedUp = false;
    ENG_FIELDS(PickUpItem, layerMask)

    static constexpr float hoverHeight = 2.0f;     // m over the ground
    static constexpr float spinSeconds = 5.0f;     // a whole turn
    static constexpr float riseHeight = 4.0f;      // m
    static constexpr float riseSeconds = 0.6f;
    static constexpr float flySpinDegrees = 1500.0f;
    static constexpr float flySpinSeconds = 2.8f;
    static constexpr float shrinkSeconds = 0.6f;
    static constexpr float goneAfterSeconds = 3.0f;

    void Start() override;
    void OnTriggerBegin(eng::Collider* other) override;
    void OnDestroy() override;

    // Collects the token; kinds pay first, then run this.
    virtual void PickUp();

protected:
    static void SaveGame();

private:
    float spinBase = 0.0f;  // the spin's angle, degrees
};

class PickUpCash : public PickUpItem {
    ENG_COMPONENT(PickUpCash)

public:
    int cash_amount = 0;
    std::string label_amount;
    std::string label_amount1;
    ENG_FIELDS_WITH_BASE(PickUpCash, PickUpItem, cash_amount)

    void Setup(int cash);
    void PickUp() override;
};

class PickUpBlueprint : public PickUpItem {
    ENG_COMPONENT(PickUpBlueprint)

public:
    int blueprints_amount = 0;
    std::shared_ptr<VehicleItem> vehicleItem;
    std::string label_amount;
    std::string label_amount1;
    std::string spriteRenderer;
    std::string spriteRenderer1;
    ENG_FIELDS_WITH_BASE(PickUpBlueprint, PickUpItem, blueprints_amount)

    void Setup(int blueprints, std::shared_ptr<VehicleItem> vehicle);
    void PickUp() override;
};

}  // namespace offroad
