#pragma once
// Free roam's floating tokens: ten on the surface's points and ten on its paths (up to 32 m off
// them), each collected one put back when the 180 s timer has run out, one of each kind at a time.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "world/finds/PickUpItem.h"

namespace offroad {

class PickUpsManager : public eng::Component {
    ENG_COMPONENT(PickUpsManager)

public:
    class PickUp {
    public:
        std::string id;
        eng::Handle<eng::GameObject> prefab;
        int chance_weight = 50;
        ENG_FIELDS(PickUp, id, prefab, chance_weight)
    };
    class Cash : public PickUp {
    public:
        int cash_amount = 1;
        ENG_FIELDS_WITH_BASE(Cash, PickUp, cash_amount)
    };
    class Blueprint : public PickUp {
    public:
        int blueprints_amount = 10;
        ENG_FIELDS_WITH_BASE(Blueprint, PickUp, blueprints_amount)
    };

    std::vector<Cash> pickUps_cash;
    std::vector<Blueprint> pickUps_blueprint;
    int maxPickups = 10;
    int maxPickupsPaths = 10;
    float spawnTime = 180.0f;
    ENG_FIELDS(PickUpsManager, pickUps_cash, pickUps_blueprint, maxPickups, maxPickupsPaths, spawnTime)

    // An entry of the weight-expanded list: a cash entry or a blueprint entry.
    struct Entry {
        const Cash* cash = nullptr;
        const Blueprint* blueprint = nullptr;
        const PickUp& base() const { return cash ? static_cast<const PickUp&>(*cash) : *blueprint; }
    };
    std::vector<Entry> pickUps_percentage;
    std::vector<eng::Handle<PickUpItem>> spawnedPickUps;
    std::vector<eng::Handle<PickUpItem>> spawnedPickUpsPaths;
    float timer = 0.0f;

    static constexpr float pathRange = 32.0f;  // m
    static constexpr float dropHeight = 4.0f;  // m over the ground hit

    void Start() override;
    void FixedUpdate() override;

    PickUpItem* SpawnPickUp(bool spawnOnPath, float random_range);

private:
    bool running = false;
};

}  // namespace offroad
