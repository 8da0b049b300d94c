/*
 * Covers copying game objects with Instantiate and InstantiateAsync, calling methods by name, and
 * the check that finds fields a copy loses. Small components hold handles, shared records or
 * counters; a test sets them on a source, copies it and compares both sides. References into the
 * copied tree must lead to the copy's own parts, references out of it stay as they are, and shared
 * records are cloned with their sharing kept. The fixture gives each test its own HeadlessRuntime,
 * which also steps the frames.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TypeRegistry.h"
#include "tests/platform/core/CopyKeepsFields.h"
#include "tests/platform/core/SampleRecords.h"

using namespace eng;

namespace {
class Wheel : public Component {
    ENG_COMPONENT(Wheel)
    float radius = 0.4f;
};

class Car : public Component {
    ENG_COMPONENT(Car)
    std::vector<Handle<Wheel>> wheels;
    Handle<GameObject> body;
    Handle<GameObject> outside;
    // Stays -1 until Awake runs, then holds the number of wheels seen at that moment. A copy that
    // reads 2 shows that the fields were filled before Awake.
    int awakeWheelCount = -1;
    void Awake() override { awakeWheelCount = static_cast<int>(wheels.size()); }
    int honks = 0;
    int lastGear = 0;
    void Honk() { ++honks; }
    void SetGear(int g) { lastGear = g; }
};

// A component holding records the way the player state does: a list of records by reference,
// a record by value, and one record held twice.
class Garage : public Component {
    ENG_COMPONENT(Garage)
    std::vector<std::shared_ptr<sample::Vehicle>> vehicles;
    sample::Game game;
    std::shared_ptr<sample::Vehicle> favourite;
    ENG_FIELDS(Garage, vehicles, game, favourite)
};

// A copy written by hand that forgot its newest field.
class Forgetful : public Component {
    ENG_COMPONENT(Forgetful)
    Forgetful() = default;
    // Carries the base and speed only, so label falls back to its initial "a" in a copy.
    Forgetful(const Forgetful& o) : Component(o), speed(o.speed) {}
    float speed = 1.0f;
    std::string label = "a";
    ENG_FIELDS(Forgetful, speed, label)
};

class InstantiateTest : public ::testing::Test {
protected:
    HeadlessRuntime runtime;
};
}  // namespace

TEST_F(InstantiateTest, CopyPointsIntoItselfAndKeepsOutsideReferences) {
    auto* world = GameObject::Create("world");
    auto* car = GameObject::Create("car");
    auto* body = GameObject::Create("body", car->transform());
    auto* w1 = GameObject::Create("w1", body->transform())->AttachComponent<Wheel>();
    auto* w2 = GameObject::Create("w2", body->transform())->AttachComponent<Wheel>();
    w2->radius = 0.6f;
    auto* c = car->AttachComponent<Car>();
    c->wheels = {w1, w2};
    c->body = body;
    c->outside = world;

    GameObject* copy = Instantiate(car, Vector3(5, 0, 0), Quat::Identity());
    auto* cc = copy->FindComponent<Car>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, c);
    EXPECT_EQ(cc->awakeWheelCount, 2);
    ASSERT_EQ(cc->wheels.size(), 2u);
    // The path is looked up from the copy's root, so a handle still leading to the source's w1
    // would fail here.
    EXPECT_EQ(cc->wheels[0].Get(), copy->transform()->Find("body/w1")->gameObject->FindComponent<Wheel>());
    EXPECT_FLOAT_EQ(cc->wheels[1]->radius, 0.6f);
    EXPECT_EQ(cc->body.Get(), copy->transform()->Find("body")->gameObject);
    // The world object is not below the car, so its handle is carried over unchanged.
    EXPECT_EQ(cc->outside.Get(), world);
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 5.0f);
    // The source is untouched.
    EXPECT_EQ(c->wheels[0].Get(), w1);
}

TEST_F(InstantiateTest, DetachedTemplateNeverRuns) {
    auto templ = GameObject::CreateDetached("template");
    auto* c = templ->AttachComponent<Car>();
    EXPECT_EQ(c->awakeWheelCount, -1);
    GameObject* copy = Instantiate(templ.get());
    // The template has no wheels, so 0 means Awake ran on the copy, while the template's own count
    // stays at -1.
    EXPECT_EQ(copy->FindComponent<Car>()->awakeWheelCount, 0);
    EXPECT_EQ(c->awakeWheelCount, -1);
    EXPECT_TRUE(templ->IsDetached());
}

TEST_F(InstantiateTest, MessagesAndBoundCallsByName) {
    // CallOnTree and the persistent calls find methods by these names, so the registration comes
    // before them.
    TypeRegistry::Register<Car>().Method("Honk", &Car::Honk).Method("SetGear", &Car::SetGear);
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* c = child->AttachComponent<Car>();
    // The root has no Car of its own; the call reaches the one on the child.
    root->CallOnTree("Honk");
    root->CallOnTree("NoSuchMethod");  // no receiver is fine
    EXPECT_EQ(c->honks, 1);
    root->CallOnObject("Honk");  // only the root itself
    EXPECT_EQ(c->honks, 1);

    PersistentEvent<int> changed;
    // The last value says whether the call takes the event's argument. Here it is false, so
    // Invoke(5) hands SetGear the stored 3 while the subscribed listener gets 5.
    changed.persistentCalls.push_back({child, "Car", "SetGear", MethodArg::Int(3), false});
    // A method name that is not registered must not keep the listener below from being called.
    changed.persistentCalls.push_back({child, "Car", "Missing", MethodArg::None(), false});
    int seen = 0;
    changed.Subscribe([&](int v) { seen = v; });
    changed.Invoke(5);
    EXPECT_EQ(c->lastGear, 3);
    EXPECT_EQ(seen, 5);
    // Now the argument of the invoke replaces the stored 3, so the gear becomes 4.
    changed.persistentCalls[0].dynamic = true;
    changed.Invoke(4);
    EXPECT_EQ(c->lastGear, 4);
}

TEST_F(InstantiateTest, AsynchronousCopyArrivesOnALaterFrame) {
    auto* car = GameObject::Create("car");
    car->AttachComponent<Wheel>()->radius = 0.7f;
    Task<GameObject*> copy = InstantiateAsync(car);
    EXPECT_FALSE(copy.IsCompleted());
    runtime.Step();
    ASSERT_TRUE(copy.IsCompleted());
    ASSERT_NE(copy.Result(), nullptr);
    EXPECT_NE(copy.Result(), car);
    EXPECT_FLOAT_EQ(copy.Result()->FindComponent<Wheel>()->radius, 0.7f);
    // An original destroyed before the copy is made gives none.
    Task<GameObject*> late = InstantiateAsync(car);
    Destroy(car);
    runtime.Step();
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_EQ(late.Result(), nullptr);
}

TEST_F(InstantiateTest, CopiedRecordsAreTheCopysOwn) {
    auto templ = GameObject::CreateDetached("manager");
    auto* g = templ->AttachComponent<Garage>();
    g->vehicles = {sample::MakeVehicle(1, 3), sample::MakeVehicle(2, 5)};
    // favourite and vehicles[1] now share one record, which the copy has to reproduce.
    g->favourite = g->vehicles[1];
    g->game.vehicleDatas = {sample::MakeVehicle(3, 7)};

    auto* copy = Instantiate(templ.get())->FindComponent<Garage>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->vehicles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Shared pointers compare by address, so these lines ask for separate records at each
        // level, and the last line asks for equal contents.
        EXPECT_NE(copy->vehicles[i], g->vehicles[i]);
        EXPECT_NE(copy->vehicles[i]->paintData, g->vehicles[i]->paintData);
        EXPECT_NE(copy->vehicles[i]->decalsData->layer_datas[0], g->vehicles[i]->decalsData->layer_datas[0]);
        EXPECT_NE(copy->vehicles[i]->upgradeData->gearboxDatas[0], g->vehicles[i]->upgradeData->gearboxDatas[0]);
        EXPECT_EQ(copy->vehicles[i]->paintData->paint, g->vehicles[i]->paintData->paint);
    }
    EXPECT_NE(copy->game.vehicleDatas[0], g->game.vehicleDatas[0]);
    // A record held twice in the template is one record, held twice, in the copy.
    EXPECT_EQ(copy->favourite, copy->vehicles[1]);

    copy->vehicles[0]->paintData->paint = "matte";
    copy->game.vehicleDatas[0]->name_id = "changed";
    EXPECT_EQ(g->vehicles[0]->paintData->paint, "metallic");
    EXPECT_NE(g->game.vehicleDatas[0]->name_id, "changed");
    // Two copies of one template share nothing either.
    auto* second = Instantiate(templ.get())->FindComponent<Garage>();
    EXPECT_NE(second->vehicles[0], copy->vehicles[0]);
    EXPECT_EQ(second->vehicles[0]->paintData->paint, "metallic");
}

TEST_F(InstantiateTest, TheFieldCheckFindsAFieldACopyLeavesOut) {
    ComponentFields::Register<Forgetful>();
    ComponentFields::Register<Garage>();
    const auto forgetful = testing_support::CheckCopyKeepsFields("Forgetful");
    // speed and label are both in changed; only label, which the handwritten copy constructor
    // leaves out, is in lost.
    EXPECT_EQ(forgetful.changed, (std::vector<std::string>{"speed", "label"}));
    EXPECT_EQ(forgetful.lost, std::vector<std::string>{"label"});
    // A defaulted copy keeps them all.
    const auto garage = testing_support::CheckCopyKeepsFields("Garage");
    EXPECT_FALSE(garage.changed.empty());
    EXPECT_TRUE(garage.lost.empty());
}
