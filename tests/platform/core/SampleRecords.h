/*
 * Declares nested records with default values and two builders that fill them. Game is the root:
 * it holds a Garage by value and lists of shared pointers to Vehicle and Rescue, and each Vehicle
 * has its own paint, decals, upgrades and axles below it. MakeGame builds the whole tree and calls
 * MakeVehicle once for each vehicle. No clock or random source is involved, so equal arguments
 * give equal values.
 */
#pragma once
// A record tree shaped like the player's saved state (nested records by value and by reference,
// lists of records, texts and floats, a derived record, colours, vectors, rotations, an enum),
// shared by the tests, the benchmark and the fuzz target.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace sample {

using eng::Color;
using eng::Quaternion;
using eng::Vector2;
using eng::Vector3;

// The values run from 0 without a gap, which MakeVehicle relies on when it casts seed % 3 to this
// type.
enum class Drive { Rear = 0, Front = 1, All = 2 };

struct Paint {
    std::string paint = "normal";
    Color color = Color::Grey();
    // The type comes first, then its members in the order they are declared; the other records
    // keep to the same pattern.
    ENG_FIELDS(Paint, paint, color)
};

struct Layer {
    std::string name_id;
    std::string cat_id;
    bool mirror = false;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Color color = Color::White();
    float angle = 0;
    float size = 1;
    ENG_FIELDS(Layer, name_id, cat_id, mirror, position, rotation, color, angle, size)
};

struct Decals {
    std::vector<std::shared_ptr<Layer>> layer_datas;
    ENG_FIELDS(Decals, layer_datas)
};

struct Gearbox {
    std::string name_id;
    std::vector<float> ratios;
    float final_mlp = 1;
    ENG_FIELDS(Gearbox, name_id, ratios, final_mlp)
};

struct Upgrade {
    std::string engine_stage_selected;
    std::vector<std::string> engine_stages_owned;
    float custom_weight = 0;
    std::vector<std::shared_ptr<Gearbox>> gearboxDatas;
    ENG_FIELDS(Upgrade, engine_stage_selected, engine_stages_owned, custom_weight, gearboxDatas)
};

struct Axle {
    std::string axle_group_id = "front";
    std::vector<std::string> rimsOwned;
    float wheel_radius = 0.4f;
    Color rimsColor = Color::Black();
    bool wheelsDually = false;
    ENG_FIELDS(Axle, axle_group_id, rimsOwned, wheel_radius, rimsColor, wheelsDually)
};

struct Vehicle {
    int id = 0;
    std::string name_id;
    // The three pointers start out null, so a default Vehicle has none of these records, while
    // MakeVehicle sets all three.
    std::shared_ptr<Paint> paintData;
    std::shared_ptr<Decals> decalsData;
    std::shared_ptr<Upgrade> upgradeData;
    std::vector<Axle> axleDatas;  // held by value
    Drive drive = Drive::Rear;
    ENG_FIELDS(Vehicle, id, name_id, paintData, decalsData, upgradeData, axleDatas, drive)
};

struct Garage {
    int vehicle_selected_id = 0;
    int garage_slots_amount = 5;
    ENG_FIELDS(Garage, vehicle_selected_id, garage_slots_amount)
};

struct Task {
    std::string id;
    int state = 0;
    std::string sceneName;
    ENG_FIELDS(Task, id, state, sceneName)
};

// Inherits id, state and sceneName; the macro names the base, so those three are not repeated in
// its list.
struct Rescue : Task {
    float randomPointValue = 0;
    std::string vehicleToRescue;
    ENG_FIELDS_WITH_BASE(Rescue, Task, randomPointValue, vehicleToRescue)
};

struct Game {
    int cash = 30000;
    int gold = 300;
    Garage garageData;  // held by value
    std::vector<std::shared_ptr<Vehicle>> vehicleDatas;
    std::vector<std::shared_ptr<Rescue>> rescueDatas;
    std::vector<int> unlocked;
    Vector2 mapOffset{0, 0};
    std::string user_nickname;
    ENG_FIELDS(Game, cash, gold, garageData, vehicleDatas, rescueDatas, unlocked, mapOffset, user_nickname)
};

// A full tree of n vehicles, every record and list set; the values vary with the seed.
inline std::shared_ptr<Vehicle> MakeVehicle(int id, unsigned seed) {
    auto v = std::make_shared<Vehicle>();
    // Ranges from 0 to 96 / 7, about 13.7. A seed of 7 gives exactly 1, but many others give
    // fractions with no exact float form.
    const float f = static_cast<float>(seed % 97) / 7.0f;
    v->id = id;
    v->name_id = "truck_" + std::to_string(seed % 13);
    v->paintData = std::make_shared<Paint>();
    v->paintData->paint = "metallic";
    // Red is not clamped: it passes 1 once seed % 97 is above 70.
    v->paintData->color = {0.1f * f, 0.25f, 0.7f, 1.0f};
    v->decalsData = std::make_shared<Decals>();
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_shared<Layer>();
        l->name_id = "decal_" + std::to_string(i);
        l->cat_id = "stripes";
        l->mirror = (i % 2) != 0;
        // Layer 3 lies at y = -4.5, while layer 0 gets a negative zero, because -1.5 times 0 keeps
        // the sign.
        l->position = {f, -1.5f * static_cast<float>(i), 0.333f};
        l->rotation = {0.7071068f, 0.0f, 0.7071068f, 0.0f};
        l->color = {1.0f, 0.5f, 0.0f, 0.8f};
        l->angle = 15.0f * static_cast<float>(i);
        l->size = 0.1f + f;
        v->decalsData->layer_datas.push_back(l);
    }
    v->upgradeData = std::make_shared<Upgrade>();
    v->upgradeData->engine_stage_selected = "stage_2";
    v->upgradeData->engine_stages_owned = {"stage_1", "stage_2"};
    v->upgradeData->custom_weight = 125.5f;
    auto g = std::make_shared<Gearbox>();
    g->name_id = "gearbox_sport";
    g->ratios = {3.5f, 2.1f, 1.4f, 1.0f, 0.82f, -3.2f};
    g->final_mlp = 1.05f + f;
    v->upgradeData->gearboxDatas.push_back(g);
    for (const char* group : {"front", "rear"}) {
        Axle a;
        a.axle_group_id = group;
        a.rimsOwned = {"rim_a", "rim_b", "rim_c"};
        a.wheel_radius = 0.45f + f / 100.0f;
        a.rimsColor = {0.2f, 0.2f, 0.2f, 1};
        // Only the first letter decides, so "rear" gets true and "front" false, and the two axles
        // differ in this flag.
        a.wheelsDually = group[0] == 'r';
        v->axleDatas.push_back(a);
    }
    // The remainder stays within the three enumerators; seed 7 gives 1, which is Front.
    v->drive = static_cast<Drive>(seed % 3);
    return v;
}

inline Game MakeGame(int vehicles, int rescues) {
    Game game;
    // Cash and gold differ from their defaults of 30000 and 300, so a field that gets skipped when
    // the tree is copied or stored shows up.
    game.cash = 123456;
    game.gold = -7;
    // Vehicle ids start at 1, so this selects one from the list only when vehicles is at least 2.
    game.garageData.vehicle_selected_id = 2;
    game.garageData.garage_slots_amount = vehicles + 1;
    // The seeds are 7, 38, 69 and so on, so neighbours differ; these three give the drives Front,
    // All and Rear.
    for (int i = 0; i < vehicles; ++i) game.vehicleDatas.push_back(MakeVehicle(i + 1, static_cast<unsigned>(i * 31 + 7)));
    for (int i = 0; i < rescues; ++i) {
        auto r = std::make_shared<Rescue>();
        r->id = "rescue_" + std::to_string(i);
        r->state = i % 2;
        r->sceneName = "Map_Forest";
        r->randomPointValue = 0.1f * static_cast<float>(i);
        r->vehicleToRescue = "pickup";
        game.rescueDatas.push_back(r);
    }
    // Includes both ends of int. The smallest is written as a subtraction because 2147483648 does
    // not fit an int, so negating it would yield a wider type.
    game.unlocked = {1, 2, 3, -2147483647 - 1, 2147483647};
    // The second value would turn into 0 if it were printed with six fixed decimals.
    game.mapOffset = {-12.75f, 1e-7f};
    // Spelled as UTF-8 bytes, with sequences of two, three and four bytes, so the result does not
    // hang on the source encoding. The h after \xB6 is no hex digit and so ends the escape.
    game.user_nickname = "J\xC3\xB6hn \xE6\xB8\xAC\xE8\xA9\xA6\xF0\x9F\x9A\x97";  // "Jöhn 測試🚗"
    return game;
}

}  // namespace sample
