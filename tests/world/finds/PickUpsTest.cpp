// Floating tokens: what they show and pay, who collects them, and how they come back.
#include <gtest/gtest.h>

#include "tests/world/finds/FindsWorld.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Graphic.h"
#include "world/finds/PickUpItemEffect.h"

namespace offroad::test {
namespace {

// Tests drive tokens by calling their trigger method directly with a visitor's collider, so
// collecting does not depend on movement or on physics finding the overlap.
struct PickUpsWorld : FindsWorld {
    // The manager with the game's token templates and these entries; started at once.
    PickUpsManager* Manager(std::vector<std::pair<int, int>> cash, std::vector<std::pair<int, int>> blueprints,
                            int surface = 10, int paths = 10) {
        // The object stays inactive until the entries and limits are filled in, because the
        // manager places its tokens as soon as it starts.
        eng::GameObject* o = Inactive("PickUps");
        auto* m = o->AttachComponent<PickUpsManager>();
        eng::GameObject* cashTemplate = Template("Templates/Finds/CashToken.json", o->transform());
        eng::GameObject* blueprintTemplate = Template("Templates/Finds/BlueprintToken.json", o->transform());
        for (auto [amount, weight] : cash) {
            PickUpsManager::Cash e;
            // The id is made from the amount, and the placed token carries it in its name: 100
            // becomes "PickUpItem - cash_100".
            e.id = "cash_" + std::to_string(amount);
            e.prefab = cashTemplate;
            e.cash_amount = amount;
            e.chance_weight = weight;
            m->pickUps_cash.push_back(e);
        }
        for (auto [amount, weight] : blueprints) {
            PickUpsManager::Blueprint e;
            e.id = "blueprints_" + std::to_string(amount);
            e.prefab = blueprintTemplate;
            e.blueprints_amount = amount;
            e.chance_weight = weight;
            m->pickUps_blueprint.push_back(e);
        }
        m->maxPickups = surface;
        m->maxPickupsPaths = paths;
        o->SetActivation(true);
        rt.Step();
        return m;
    }
    // A collider of the given layer, as a vehicle's body would bring into the token.
    eng::Collider* Visitor(int layer = 0) {
        // The collider is given no place of its own. Only its layer matters to the tests, which
        // hand it over themselves.
        eng::GameObject* o = eng::GameObject::Create("Visitor");
        o->layer = layer;
        auto* c = o->AttachComponent<eng::SphereCollider>();
        return c;
    }
    // A missing manager or label gives an empty text, so a comparison fails cleanly instead of
    // reading through null.
    std::string NoticeText() const {
        auto* notices = FloatingNotificationsManager::instance.Get();
        auto* label = notices ? notices->pickCashNotification.label.Get() : nullptr;
        return label ? label->text : std::string();
    }
};

// A vehicle without a record counts as zero blueprints.
int BlueprintsOf(const GameData& data, const std::string& vehicle) {
    for (const auto& b : data.blueprintDatas)
        if (b->vehicle_name_id == vehicle) return b->blueprints_amount;
    return 0;
}

TEST(PickUps, TenSurfaceAndTenPathTokensFloatTwoMetresOverTheGroundNamedByTheirEntry) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(20), FindsWorld::Grid(20));
    PickUpsManager* m = w.Manager({{100, 50}}, {});
    ASSERT_EQ(m->spawnedPickUps.size(), 10u);
    ASSERT_EQ(m->spawnedPickUpsPaths.size(), 10u);
    w.rt.Step();
    for (const auto& t : m->spawnedPickUps) {
        EXPECT_EQ(t->gameObject->name, "PickUpItem - cash_100");
        // The points are 20 m up and the ground is at 0, so 2 m shows that the height is measured
        // from the ground.
        EXPECT_NEAR(t->transform()->position().y, 2.0f, 0.01f);
    }
    // Path tokens land up to 32 m off their points.
    bool offPoint = false;
    for (const auto& t : m->spawnedPickUpsPaths) {
        const eng::Vector3 p = t->transform()->position();
        // Grid points lie on multiples of 10 m in x and z, so a token with any other remainder has
        // been moved off its point. One such token is enough.
        bool onGrid = std::fmod(std::fabs(p.x), 10.0f) < 0.01f && std::fmod(std::fabs(p.z), 10.0f) < 0.01f;
        offPoint = offPoint || !onGrid;
    }
    EXPECT_TRUE(offPoint);
}

TEST(PickUps, AMapWithoutPathPointsHasSurfaceTokensOnly) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(20));
    PickUpsManager* m = w.Manager({{100, 50}}, {});
    EXPECT_EQ(m->spawnedPickUps.size(), 10u);
    EXPECT_TRUE(m->spawnedPickUpsPaths.empty());
    // This is longer than the 180 s after which a missing token comes back, so the timer has had
    // its chance to add a path token.
    w.rt.RunFor(200.0);
    EXPECT_TRUE(m->spawnedPickUpsPaths.empty());
}

TEST(PickUps, AnEntryOfWeightZeroIsNeverPlaced) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(20), FindsWorld::Grid(20));
    // The entries of weight zero include a blueprint one, so both tables are checked, for surface
    // and path tokens alike.
    PickUpsManager* m = w.Manager({{100, 50}, {999, 0}}, {{10, 0}});
    for (const auto* list : {&m->spawnedPickUps, &m->spawnedPickUpsPaths})
        for (const auto& t : *list) EXPECT_EQ(t->gameObject->name, "PickUpItem - cash_100");
}

TEST(PickUps, ACashTokenOf100Shows100x3Credits300AndItsNoticeSays300) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(1));
    // One point, one surface token and no path tokens, so the front of the list is the token under
    // test.
    PickUpsManager* m = w.Manager({{100, 50}}, {}, 1, 0);
    auto* token = dynamic_cast<PickUpCash*>(m->spawnedPickUps.front().Get());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->label_amount, "100 x3");
    EXPECT_EQ(token->label_amount1, "100 x3");
    const int cash = w.data->cash;
    int raised = 0;
    token->OnPickUp.Subscribe([&] { ++raised; });
    eng::Collider* visitor = w.Visitor();
    token->OnTriggerBegin(visitor);
    // The token's 100 is tripled when it is credited, and the notice shows the tripled amount, not
    // the 100 of the label.
    EXPECT_EQ(w.data->cash, cash + 300);
    EXPECT_EQ(w.NoticeText(), "300");
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(raised, 1);
    // A second entry during the fly-away pays nothing.
    w.ForgetSave();
    w.rt.RunFor(0.3);
    // The token still exists while it flies away and can be touched again, so it has to remember
    // that it was already collected.
    token->OnTriggerBegin(visitor);
    EXPECT_EQ(w.data->cash, cash + 300);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(w.Saved());
    // It flies up 4 m and shrinks away, and is gone 3 s after.
    eng::Handle<PickUpItem> handle(token);
    // The handle above is taken while the token lives, because it reads null after the
    // destruction, when the plain pointer may no longer be used.
    const float startY = token->transform()->position().y;
    w.rt.RunFor(0.4);
    // The start height cancels out: the sum is always 6 m, the 2 m of rest plus the 4 m of flight.
    // That matters because startY is read when the token is already 0.3 s into its rise.
    EXPECT_NEAR(token->transform()->position().y, startY + 4.0f - (startY - 2.0f), 0.6f);
    EXPECT_NEAR(token->transform()->localScale().x, 0.0f, 1e-3f);
    // In all 0.3 + 0.4 + 2.5 = 3.2 s have passed since the pickup, just over the 3 s after which
    // the token is removed.
    w.rt.RunFor(2.5);
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST(PickUps, AColliderOutsideTheCollectingLayersIsIgnored) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(1));
    PickUpsManager* m = w.Manager({{100, 50}}, {}, 1, 0);
    PickUpItem* token = m->spawnedPickUps.front().Get();
    // The mask has one bit for each layer. Only bit 8 is set, so layer 0 is refused and layer 8
    // collects.
    token->layerMask = 1 << 8;
    const int cash = w.data->cash;
    token->OnTriggerBegin(w.Visitor(0));
    EXPECT_EQ(w.data->cash, cash);
    // A refused collider must not mark the token as collected, or the right one could no longer
    // take it.
    EXPECT_FALSE(token->isPickedUp);
    token->OnTriggerBegin(w.Visitor(8));
    EXPECT_EQ(w.data->cash, cash + 300);
}

TEST(PickUps, ABlueprintTokenOf10Credits30BlueprintsOfItsVehicle) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(1));
    PickUpsManager* m = w.Manager({}, {{10, 50}}, 1, 0);
    auto* token = dynamic_cast<PickUpBlueprint*>(m->spawnedPickUps.front().Get());
    ASSERT_NE(token, nullptr);
    ASSERT_NE(token->vehicleItem, nullptr);
    EXPECT_GT(token->vehicleItem->blueprints, 0);
    EXPECT_EQ(token->label_amount, "+10 x3");
    // The name is copied before the pickup, so the check does not depend on the token afterwards.
    const std::string vehicle = token->vehicleItem->name_id;
    token->OnTriggerBegin(w.Visitor());
    EXPECT_EQ(BlueprintsOf(*w.data, vehicle), 30);
    EXPECT_TRUE(w.Saved());
    auto* notice = FloatingNotificationsManager::instance->pickBlueprintNotification.label.Get();
    ASSERT_NE(notice, nullptr);
    // The notice gives the player's new total against the number the vehicle needs, not just the
    // amount gained.
    EXPECT_EQ(notice->text, "30 / " + std::to_string(token->vehicleItem->blueprints));
    // The catalogue's vehicles have no pictures yet: the notice keeps its blueprint icon.
    auto* icon = FloatingNotificationsManager::instance->pickBlueprintNotification.icon.Get();
    ASSERT_NE(icon, nullptr);
    if (token->vehicleItem->picture.empty()) EXPECT_FALSE(icon->sprite.empty());
}

TEST(PickUps, WithoutBlueprintVehiclesABlueprintEntryPlacesACashTokenInstead) {
    PickUpsWorld w;
    eng::Destroy(VehicleList::instance.Get());
    w.rt.Step();
    w.Surface(FindsWorld::Grid(10));
    // The weights of 1 to 1000 make nearly every draw a blueprint entry. Ten cash tokens can then
    // only come from the fallback, not from luck.
    PickUpsManager* m = w.Manager({{100, 1}}, {{10, 1000}}, 10, 0);
    ASSERT_EQ(m->spawnedPickUps.size(), 10u);
    for (const auto& t : m->spawnedPickUps) EXPECT_NE(dynamic_cast<PickUpCash*>(t.Get()), nullptr);
}

TEST(PickUps, CollectedTokensComeBackOneEvery180SecondsTheFirstOnTheNextStep) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(12));
    PickUpsManager* m = w.Manager({{100, 50}}, {}, 3, 0);
    ASSERT_EQ(m->spawnedPickUps.size(), 3u);
    // Nothing was missing, so the timer has run out: the first one collected comes back at once.
    w.rt.RunFor(5.0);
    // The pointers are copied first because collecting a token takes it out of the manager's list,
    // which must not change while it is being looped over.
    std::vector<PickUpItem*> tokens;
    for (const auto& t : m->spawnedPickUps) tokens.push_back(t.Get());
    for (PickUpItem* t : tokens) t->OnTriggerBegin(w.Visitor());
    EXPECT_TRUE(m->spawnedPickUps.empty());
    w.rt.Step();
    EXPECT_EQ(m->spawnedPickUps.size(), 1u);
    // The timer started again when the first token returned. After 179 s the second is still
    // missing, and 1.5 s later the 180 s are over.
    w.rt.RunFor(179.0);
    EXPECT_EQ(m->spawnedPickUps.size(), 1u);
    w.rt.RunFor(1.5);
    EXPECT_EQ(m->spawnedPickUps.size(), 2u);
    w.rt.RunFor(180.0);
    EXPECT_EQ(m->spawnedPickUps.size(), 3u);
    w.rt.RunFor(400.0);
    // With the limit of three reached, more time adds nothing, although nine of the twelve points
    // are still free.
    EXPECT_EQ(m->spawnedPickUps.size(), 3u);
}

TEST(PickUps, ATokensEndlessSpinEndsWithIt) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(1));
    PickUpsManager* m = w.Manager({{100, 50}}, {}, 1, 0);
    w.rt.Frames(3);
    PickUpItem* token = m->spawnedPickUps.front().Get();
    ASSERT_TRUE(eng::Tweens::IsTweenRunning(token));
    // The spin never finishes by itself, so it has to be stopped along with its token. Otherwise
    // the tween would go on turning an object that is gone.
    eng::Destroy(m->gameObject);
    w.rt.Frames(3);
    EXPECT_FALSE(eng::Tweens::IsTweenRunning(token));
}

TEST(PickUps, OutsideFreeRoamNoTokenIsPlaced) {
    PickUpsWorld w;
    // The mode is changed before Manager() starts the placing, since a later change would come
    // after the tokens were put down.
    w.manager->gameMode = GameManager::GameMode::taxi;
    w.Surface(FindsWorld::Grid(12));
    PickUpsManager* m = w.Manager({{100, 50}}, {});
    EXPECT_TRUE(m->spawnedPickUps.empty());
}

TEST(PickUps, TheShineSweepsAcrossTheTokensMaterialOnceASecondAfterTheLast) {
    PickUpsWorld w;
    w.Surface(FindsWorld::Grid(1));
    PickUpsManager* m = w.Manager({{100, 50}}, {}, 1, 0);
    w.rt.Step();
    auto* effect = m->spawnedPickUps.front()->gameObject->FindComponent<PickUpItemEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->_renderer.Get(), nullptr);
    eng::Material* material = effect->_renderer->material();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetFloat("_ShinePos"), -3.0f);
    // Held at the start for a second, swept to 3 over a second, then back to the start.
    float highest = -3.0f;
    int restarts = 0, heldSteps = 0;
    float last = material->GetFloat("_ShinePos");
    for (int step = 0; step < 200; ++step) {
        w.rt.Step();
        const float v = material->GetFloat("_ShinePos");
        highest = std::max(highest, v);
        // The value climbs in small steps, so a fall of more than 1 between two steps can only be
        // the jump from the end back to the start.
        if (v < last - 1.0f) ++restarts;
        // An exact comparison works because the waiting value is set to -3 and not reached by
        // adding up. Any step of the sweep lies above it.
        if (v == -3.0f) ++heldSteps;
        last = v;
    }
    EXPECT_NEAR(highest, 3.0f, 0.05f);
    EXPECT_GE(restarts, 1);
    EXPECT_GE(heldSteps, 40);
    // The effect's own count has to agree with what was seen in the material: at least two sweeps
    // within the 200 steps.
    EXPECT_GE(effect->Sweeps(), 2);
}

}  // namespace
}  // namespace offroad::test
