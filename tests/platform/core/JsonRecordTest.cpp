/*
 * Checks that records survive the trip to JSON text and back. Json::Write turns a record, list or
 * single value into text, Json::Populate reads text into an existing object, and a JsonReadResult
 * tells of errors and warnings. Malformed text or a wrong top-level type is an error that changes
 * nothing; a problem with a single field is a warning, and the rest of the text is still loaded.
 * The Same overloads compare whole trees by content, Start and PopulateCase carry the table of
 * reading rules, and the last tests use the field tables directly.
 */
#include "platform/core/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "platform/core/Log.h"
#include "tests/platform/core/SampleRecords.h"

using namespace eng;
using namespace sample;

namespace {

// Value equality down the whole tree (the records' own == would compare shared pointers).
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
// SameFloat compares bits, so 0.0 and -0.0 count as different and a NaN with the same bits counts
// as equal, the reverse of what == says.
bool Same(const Color& a, const Color& b) {
    return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
}
bool Same(const Vector3& a, const Vector3& b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z); }
bool Same(const Vector2& a, const Vector2& b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y); }
bool Same(const Quaternion& a, const Quaternion& b) {
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}
// Declared up front so that the list and pointer forms below find every record form.
bool Same(const Paint& a, const Paint& b);
bool Same(const Layer& a, const Layer& b);
bool Same(const Decals& a, const Decals& b);
bool Same(const Gearbox& a, const Gearbox& b);
bool Same(const Upgrade& a, const Upgrade& b);
bool Same(const Axle& a, const Axle& b);
bool Same(const Vehicle& a, const Vehicle& b);
bool Same(const Rescue& a, const Rescue& b);
// A null on either side makes the result false, even when both are null, because a written and
// loaded tree is expected to hold no null record. Otherwise the records are compared, not the
// pointers.
template <class T>
bool Same(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a && b && Same(*a, *b);
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
// A plain function is preferred to the template above, so lists of floats come here and are
// compared by bits.
bool Same(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameFloat(a[i], b[i])) return false;
    return true;
}
bool Same(const Paint& a, const Paint& b) { return a.paint == b.paint && Same(a.color, b.color); }
bool Same(const Layer& a, const Layer& b) {
    return a.name_id == b.name_id && a.cat_id == b.cat_id && a.mirror == b.mirror && Same(a.position, b.position) &&
           Same(a.rotation, b.rotation) && Same(a.color, b.color) && SameFloat(a.angle, b.angle) &&
           SameFloat(a.size, b.size);
}
bool Same(const Decals& a, const Decals& b) { return Same(a.layer_datas, b.layer_datas); }
bool Same(const Gearbox& a, const Gearbox& b) {
    return a.name_id == b.name_id && Same(a.ratios, b.ratios) && SameFloat(a.final_mlp, b.final_mlp);
}
bool Same(const Upgrade& a, const Upgrade& b) {
    return a.engine_stage_selected == b.engine_stage_selected && a.engine_stages_owned == b.engine_stages_owned &&
           SameFloat(a.custom_weight, b.custom_weight) && Same(a.gearboxDatas, b.gearboxDatas);
}
bool Same(const Axle& a, const Axle& b) {
    return a.axle_group_id == b.axle_group_id && a.rimsOwned == b.rimsOwned && SameFloat(a.wheel_radius, b.wheel_radius) &&
           Same(a.rimsColor, b.rimsColor) && a.wheelsDually == b.wheelsDually;
}
bool Same(const Vehicle& a, const Vehicle& b) {
    return a.id == b.id && a.name_id == b.name_id && Same(a.paintData, b.paintData) && Same(a.decalsData, b.decalsData) &&
           Same(a.upgradeData, b.upgradeData) && Same(a.axleDatas, b.axleDatas) && a.drive == b.drive;
}
bool Same(const Rescue& a, const Rescue& b) {
    return a.id == b.id && a.state == b.state && a.sceneName == b.sceneName &&
           SameFloat(a.randomPointValue, b.randomPointValue) && a.vehicleToRescue == b.vehicleToRescue;
}
bool Same(const Game& a, const Game& b) {
    return a.cash == b.cash && a.gold == b.gold && a.garageData.vehicle_selected_id == b.garageData.vehicle_selected_id &&
           a.garageData.garage_slots_amount == b.garageData.garage_slots_amount && Same(a.vehicleDatas, b.vehicleDatas) &&
           Same(a.rescueDatas, b.rescueDatas) && a.unlocked == b.unlocked && Same(a.mapOffset, b.mapOffset) &&
           a.user_nickname == b.user_nickname;
}

// Every record and list element below a vehicle is set.
void ExpectNoNulls(const Vehicle& v) {
    // A failed ASSERT leaves only this function, not the test that called it. The callers
    // therefore ask HasFatalFailure() before they go on to use the pointers.
    ASSERT_TRUE(v.paintData);
    ASSERT_TRUE(v.decalsData);
    ASSERT_TRUE(v.upgradeData);
    for (const auto& l : v.decalsData->layer_datas) EXPECT_TRUE(l);
    for (const auto& g : v.upgradeData->gearboxDatas) EXPECT_TRUE(g);
}

}  // namespace

TEST(JsonRecord, RoundTripGivesIdenticalValuesAndText) {
    Game original = MakeGame(3, 2);
    original.vehicleDatas[1]->name_id = "quote\" backslash\\ tab\t newline\n \x01 end";
    // These are an inexact decimal, the smallest positive and the largest float, minus zero, and
    // 2^24 + 1, which a float cannot hold, so that literal is already 16777216.
    original.vehicleDatas[2]->upgradeData->gearboxDatas[0]->ratios = {0.1f, 1e-45f, 3.4028235e38f, -0.0f, 16777217.0f};
    const std::string text = Json::Write(original);

    Game loaded;
    const JsonReadResult r = Json::Populate(loaded, text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_TRUE(Same(original, loaded));
    EXPECT_TRUE(Json::Write(loaded) == text);  // (no dump of 5 KB of text on failure)
}

TEST(JsonRecord, WritesCompactKeysInDeclarationOrderBaseFirst) {
    Rescue r;
    r.id = "r1";
    r.state = 1;
    r.sceneName = "Map";
    r.randomPointValue = 0.1f;
    r.vehicleToRescue = "jeep";
    EXPECT_EQ(Json::Write(r),
              R"({"id":"r1","state":1,"sceneName":"Map","randomPointValue":0.1,"vehicleToRescue":"jeep"})");

    Layer l;
    l.name_id = "flame";
    l.cat_id = "fire";
    l.mirror = true;
    l.position = {1.5f, -2, 0.25f};
    l.rotation = Quaternion(0.5f, 0.1f, 0.2f, 0.3f);  // w, x, y, z
    l.color = {1, 0.5f, 0, 0.75f};
    l.angle = 90;
    l.size = 0.3f;
    // The constructor takes w first, but the text lists x, y, z, w, so 0.5 comes last. Whole
    // floats such as -2 and 90 are written without a decimal point.
    EXPECT_EQ(Json::Write(l),
              R"({"name_id":"flame","cat_id":"fire","mirror":true,"position":{"x":1.5,"y":-2,"z":0.25},)"
              R"("rotation":{"x":0.1,"y":0.2,"z":0.3,"w":0.5},"color":{"r":1,"g":0.5,"b":0,"a":0.75},)"
              R"("angle":90,"size":0.3})");
}

TEST(JsonRecord, NothingIsWrittenAsNull) {
    Vehicle v;  // every record unset, every list empty
    v.name_id = "";
    // Unset record pointers are written as a default-built record, and empty lists as [].
    EXPECT_EQ(Json::Write(v),
              R"({"id":0,"name_id":"","paintData":{"paint":"normal","color":{"r":0.5,"g":0.5,"b":0.5,"a":1}},)"
              R"("decalsData":{"layer_datas":[]},)"
              R"("upgradeData":{"engine_stage_selected":"","engine_stages_owned":[],"custom_weight":0,"gearboxDatas":[]},)"
              R"("axleDatas":[],"drive":0})");
    Decals d;
    d.layer_datas = {nullptr};
    // A null list element is written like a default Layer; the element is not dropped, so the list
    // keeps its length.
    EXPECT_EQ(Json::Write(d), R"({"layer_datas":[)" + Json::Write(Layer{}) + "]}");
}

TEST(JsonRecord, FloatsAreWrittenInShortestRoundTripForm) {
    // The expected texts are the fewest digits that still lead back to the same float:
    // 1.17549435e-38f needs only 1.1754944e-38. Very large and very small numbers get an exponent,
    // and minus zero is written with its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.3f, "0.3"},
        {1e20f, "1e+20"},
        {16777216.0f, "16777216"},
        {1.17549435e-38f, "1.1754944e-38"},
        {1e-45f, "1e-45"},
        {-0.0f, "-0.0"},
        {3.4028235e38f, "3.4028235e+38"},
        // Read through a double, this one lands exactly between two floats.
        {7.038531e-26f, "7.038531e-26"},
        {-7.038531e-26f, "-7.038531e-26"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Json::Write(c.value), c.text);
        float back = 0;
        ASSERT_TRUE(Json::Populate(back, c.text).ok) << c.text;
        // The bits are compared so that -0.0 coming back as 0.0 would be noticed, and so would a
        // result one step off from rounding twice.
        EXPECT_TRUE(SameFloat(back, c.value)) << c.text << " came back as " << back;
    }
    // JSON has no such numbers; they are written as the nearest it has.
    EXPECT_EQ(Json::Write(std::numeric_limits<float>::infinity()), "3.4028235e+38");
    EXPECT_EQ(Json::Write(-std::numeric_limits<float>::infinity()), "-3.4028235e+38");
    EXPECT_EQ(Json::Write(std::numeric_limits<float>::quiet_NaN()), "0");
    // A number beyond every float is no float.
    float f = 5;
    // 3.5e38 is above the largest float, about 3.4028235e38. The read fails and f keeps its 5.
    EXPECT_FALSE(Json::Populate(f, "3.5e38").ok);
    EXPECT_EQ(f, 5.0f);
}

TEST(JsonRecord, EveryFloatReadsBackBitForBit) {
    std::mt19937 random(1234);
    std::vector<float> values;
    while (values.size() < 20000) {
        // Random bits rather than random numbers reach all exponents, the very small denormal
        // floats included. Infinities and NaNs are left out, because the writer replaces them by
        // other numbers and they could not come back.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) values.push_back(f);
    }
    const std::string text = Json::Write(values);
    std::vector<float> back;
    ASSERT_TRUE(Json::Populate(back, text).ok);
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(SameFloat(values[i], back[i])) << values[i] << " came back as " << back[i];
}

TEST(JsonRecord, TextsAreEscapedAndAlwaysValidUtf8) {
    // Bytes that are not valid UTF-8 become U+FFFD, written EF BF BD, one for each bad byte: the
    // surrogate ED A0 80 gives three. The literal "a\xFF" is split from "b" because the b would
    // otherwise be read as another hex digit.
    const struct {
        std::string value;
        std::string written;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x1f", 2), R"("\u0000\u001f")"},
        {"\xC3\xB6\xF0\x9F\x9A\x97", "\"\xC3\xB6\xF0\x9F\x9A\x97\""},            // kept as UTF-8
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},                                   // stray byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                             // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},             // surrogate
        {"\xE6\xB8", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                             // cut short
    };
    for (const auto& c : cases) {
        const std::string text = Json::Write(c.value);
        EXPECT_EQ(text, c.written);
        std::string back;
        // Only success is asked for here. The replaced bytes cannot come back, so the text read
        // may differ from the value written.
        EXPECT_TRUE(Json::Populate(back, text).ok) << text;
    }
}

TEST(JsonRecord, UnsetRecordsAndListElementsAreFilledInOnLoad) {
    LogCapture log;
    Game g;
    auto v = std::make_shared<Vehicle>();  // no paint, decals or upgrade records
    g.vehicleDatas = {v};
    // The object names no field, yet the vehicle already in the list is visited and its missing
    // records are made with their defaults.
    ASSERT_TRUE(Json::Populate(g, "{}").ok);
    ExpectNoNulls(*v);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(v->paintData->paint, "normal");

    Game h;
    ASSERT_TRUE(Json::Populate(h, R"({"vehicleDatas":[{"id":4,"paintData":null,"decalsData":{"layer_datas":[null,{}]}}]})").ok);
    ASSERT_EQ(h.vehicleDatas.size(), 1u);
    ExpectNoNulls(*h.vehicleDatas[0]);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(h.vehicleDatas[0]->id, 4);
    // The null element is left out and {} becomes a default layer, so one of the two remains.
    EXPECT_EQ(h.vehicleDatas[0]->decalsData->layer_datas.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);  // the null record and the null element
}

TEST(JsonRecord, SetRecordsArePopulatedInPlaceAndListsGetNewRecords) {
    Game g = MakeGame(1, 1);
    // Holding the old records keeps them alive, so a new record cannot land at the same address
    // and spoil the comparisons below.
    auto vehicle = g.vehicleDatas[0];
    auto rescue = g.rescueDatas[0];
    // Taken while the paint is still "metallic"; loading it later therefore brings that value back
    // in the new list.
    const std::string text = Json::Write(g);

    // The held vehicle's own paint record is filled in place.
    auto paint = vehicle->paintData;
    ASSERT_TRUE(Json::Populate(*vehicle, R"({"paintData":{"paint":"matte"}})").ok);
    EXPECT_EQ(vehicle->paintData.get(), paint.get());
    EXPECT_EQ(paint->paint, "matte");

    ASSERT_TRUE(Json::Populate(g, text).ok);
    ASSERT_EQ(g.vehicleDatas.size(), 1u);
    EXPECT_NE(g.vehicleDatas[0].get(), vehicle.get());
    EXPECT_NE(g.rescueDatas[0].get(), rescue.get());
    EXPECT_EQ(g.vehicleDatas[0]->paintData->paint, "metallic");
    EXPECT_EQ(paint->paint, "matte");  // the old record is not written through the new list
}

namespace {

// One reading rule: the text is loaded into a fresh Start() game, check looks at the result, and
// the number and order of the warnings must match the fragments.
struct PopulateCase {
    const char* name;
    std::string text;
    std::function<void(const Game&)> check;
    std::vector<std::string> warnings;  // fragments, one per expected warning, in order
};

Game Start() {
    Game g;
    g.cash = 111;
    g.gold = 222;
    g.user_nickname = "before";
    g.mapOffset = {1, 2};
    g.unlocked = {9};
    g.vehicleDatas = {MakeVehicle(1, 5)};
    return g;
}

}  // namespace

TEST(JsonRecord, PopulateRules) {
    const Game start = Start();
    const std::string startText = Json::Write(start);
    const std::vector<PopulateCase> cases = {
        {"present keys set, absent keys keep", R"({"gold":5,"garageData":{"garage_slots_amount":9}})",
         [](const Game& g) {
             EXPECT_EQ(g.gold, 5);
             EXPECT_EQ(g.cash, 111);
             EXPECT_EQ(g.garageData.garage_slots_amount, 9);
             // The nested record is filled by the same rule, so the key that is absent there keeps
             // its value too.
             EXPECT_EQ(g.garageData.vehicle_selected_id, 0);
             EXPECT_EQ(g.user_nickname, "before");
         },
         {}},
        {"unknown keys are ignored", R"({"cash":7,"bogus":{"x":[1,null]},"garageData":{"extra":true}})",
         [](const Game& g) {
             EXPECT_EQ(g.cash, 7);
             EXPECT_EQ(g.gold, 222);
         },
         {}},
        {"null keeps the value", R"({"cash":null,"user_nickname":null,"garageData":null,"gold":1})",
         [](const Game& g) {
             EXPECT_EQ(g.cash, 111);
             EXPECT_EQ(g.user_nickname, "before");
             EXPECT_EQ(g.gold, 1);
         },
         {"JSON: 'cash' is null; kept its value", "'garageData' is null", "'user_nickname' is null"}},
        {"wrong types keep the value",
         R"({"cash":"lots","gold":true,"user_nickname":5,"unlocked":{},"mapOffset":[1,2],"vehicleDatas":"none"})",
         [](const Game& g) {
             EXPECT_EQ(g.cash, 111);
             // true is not taken as 1, nor the 5 as text: a value of another type is not
             // converted.
             EXPECT_EQ(g.gold, 222);
             EXPECT_EQ(g.user_nickname, "before");
             EXPECT_EQ(g.unlocked, std::vector<int>{9});
             EXPECT_EQ(g.mapOffset, Vector2(1, 2));
             ASSERT_EQ(g.vehicleDatas.size(), 1u);
             EXPECT_EQ(g.vehicleDatas[0]->id, 1);
         },
         {"JSON: 'cash' should be int, found text; kept its value", "'gold' should be int, found bool",
          "'vehicleDatas' should be list, found text", "'unlocked' should be list, found object",
          "'mapOffset' should be vector object, found list", "'user_nickname' should be text, found number 5"}},
        {"numbers out of range or not whole keep an int", R"({"cash":1e10,"gold":2.5,"garageData":{"garage_slots_amount":4.0}})",
         [](const Game& g) {
             // 1e10 does not fit an int and 2.5 is not whole, so both are refused. 4.0 is whole
             // and is taken as 4.
             EXPECT_EQ(g.cash, 111);
             EXPECT_EQ(g.gold, 222);
             EXPECT_EQ(g.garageData.garage_slots_amount, 4);
         },
         {"'cash' should be int, found number 1e10", "'gold' should be int, found number 2.5"}},
        {"problems deep down name their path",
         R"({"vehicleDatas":[{"paintData":{"color":{"r":"red","g":0.25}},"upgradeData":{"custom_weight":"heavy"}}]})",
         [](const Game& g) {
             ASSERT_EQ(g.vehicleDatas.size(), 1u);
             const auto& v = *g.vehicleDatas[0];
             ExpectNoNulls(v);
             ASSERT_FALSE(::testing::Test::HasFatalFailure());
             // The list got a new vehicle, so the kept values are defaults: r stays at 0.5 while g
             // takes 0.25 from the text.
             EXPECT_EQ(v.paintData->color, Color(0.5f, 0.25f, 0.5f, 1));
             EXPECT_EQ(v.upgradeData->custom_weight, 0.0f);
         },
         {"'vehicleDatas[0].paintData.color.r' should be float, found text",
          "'vehicleDatas[0].upgradeData.custom_weight' should be float, found text"}},
        {"bad list elements are left out", R"({"unlocked":[1,"two",3,null],"rescueDatas":[{"id":"a"},5,null,{"id":"b"}]})",
         [](const Game& g) {
             // Leaving out "two" and null closes the gaps, so {1, 3} remains. The warnings still
             // count positions in the text, hence unlocked[3] for the null.
             EXPECT_EQ(g.unlocked, (std::vector<int>{1, 3}));
             ASSERT_EQ(g.rescueDatas.size(), 2u);
             EXPECT_EQ(g.rescueDatas[0]->id, "a");
             EXPECT_EQ(g.rescueDatas[1]->id, "b");
         },
         {"'rescueDatas[1]' should be object, found number 5", "'rescueDatas[2]' is null",
          "'unlocked[1]' should be int, found text; element left out", "'unlocked[3]' is null; element left out"}},
        {"a byte-order mark is accepted", "\xEF\xBB\xBF{\"cash\":9}", [](const Game& g) { EXPECT_EQ(g.cash, 9); }, {}},
        {"ints read as floats", R"({"vehicleDatas":[{"upgradeData":{"custom_weight":3,"gearboxDatas":[{"ratios":[1,2.5]}]}}]})",
         [](const Game& g) {
             const auto& u = *g.vehicleDatas.at(0)->upgradeData;
             EXPECT_EQ(u.custom_weight, 3.0f);
             EXPECT_EQ(u.gearboxDatas.at(0)->ratios, (std::vector<float>{1.0f, 2.5f}));
         },
         {}},
        {"enums read from their integer", R"({"vehicleDatas":[{"drive":2},{"drive":"all"}]})",
         [](const Game& g) {
             ASSERT_EQ(g.vehicleDatas.size(), 2u);
             EXPECT_EQ(g.vehicleDatas[0]->drive, Drive::All);
             // "all" is not matched against the enum's names; the field keeps the default, Rear.
             EXPECT_EQ(g.vehicleDatas[1]->drive, Drive::Rear);
         },
         {"'vehicleDatas[1].drive' should be int, found text"}},
    };
    for (const PopulateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the game and the log capture are made anew for every case, so that no value or
        // warning carries over from the case before.
        Game g = Start();
        LogCapture log;
        const JsonReadResult r = Json::Populate(g, c.text);
        ASSERT_TRUE(r.ok) << r.error;
        c.check(g);
        ASSERT_EQ(r.warnings.size(), c.warnings.size());
        ASSERT_EQ(log.Count(LogLevel::Warning), c.warnings.size());
        // Problems come in field order, not in the text's order.
        for (size_t i = 0; i < c.warnings.size(); ++i) {
            // In the null case garageData is reported before user_nickname, although the text has
            // them the other way round.
            EXPECT_NE(r.warnings[i].find(c.warnings[i]), std::string::npos) << r.warnings[i];
            EXPECT_EQ(log.Lines()[i].text, r.warnings[i]);
        }
    }
    (void)startText;
}

TEST(JsonRecord, MalformedTextIsAnErrorWithItsPositionAndChangesNothing) {
    // Offsets count bytes from 0 and name the byte that cannot be accepted. In {"cash":05} the 0
    // is byte 8 and the 5 behind it byte 9. A text that is cut short fails at its end: {"cash":5
    // has 9 bytes, so the offset is 9.
    const struct {
        std::string text;
        size_t offset;
    } cases[] = {
        {"", 0},
        {R"({"cash":5)", 9},            // cut short
        {R"({"cash":5,})", 10},         // trailing comma: the '}' is where it fails
        {R"({"cash":5 "gold":1})", 10}, // missing comma
        {R"({"cash":05})", 9},          // leading zero
        {"\xEF\xBB\xBF{\"cash\":x}", 11},  // positions count the byte-order mark
        {"{\"user_nickname\":\"a\xFF\"}", 19},  // not UTF-8
        {R"({"cash":5}})", 10},         // trailing garbage
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Game g = Start();
        const std::string before = Json::Write(g);
        auto vehicle = g.vehicleDatas[0];
        const JsonReadResult r = Json::Populate(g, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorOffset, c.offset);
        // rfind with position 0 can match only at the start, so the message must begin with this
        // text.
        EXPECT_EQ(r.error.rfind("malformed JSON at byte " + std::to_string(c.offset) + ": ", 0), 0u) << r.error;
        EXPECT_EQ(Json::Write(g), before);
        // Writing the game again would not show a vehicle replaced by an equal one, so the pointer
        // is compared too.
        EXPECT_EQ(g.vehicleDatas[0], vehicle);
    }
}

TEST(JsonRecord, TopLevelOfTheWrongTypeIsAnErrorAndChangesNothing) {
    // All four are valid JSON but not objects. Even null is an error here, while a null field
    // inside an object only gives a warning.
    for (const char* text : {"[1,2]", "null", "5", "\"text\""}) {
        Game g = Start();
        const std::string before = Json::Write(g);
        const JsonReadResult r = Json::Populate(g, text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(Json::Write(g), before);
    }
}

TEST(JsonRecord, FieldsCanBeSetByNameFromParsedValues) {
    const FieldTable& table = Rescue::Fields();
    std::vector<std::string> names;
    for (const FieldInfo& f : table.Entries()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"id", "state", "sceneName", "randomPointValue", "vehicleToRescue"}));

    Rescue r;
    JsonReadContext ctx;
    ctx.logWarnings = false;
    const FieldInfo* field = table.Find("vehicleToRescue");
    ASSERT_NE(field, nullptr);
    const JsonDocument tractor = JsonDocument::FromValue(nlohmann::json("tractor"));
    EXPECT_TRUE(field->read(&r, tractor.Root(), ctx));
    EXPECT_EQ(r.vehicleToRescue, "tractor");
    // Text does not fit the int state: read returns false and the value stays 0.
    EXPECT_FALSE(table.Find("state")->read(&r, tractor.Root(), ctx));
    EXPECT_EQ(r.state, 0);
    std::string written;
    table.Find("sceneName")->write(&r, written);
    EXPECT_EQ(written, R"("")");
    EXPECT_EQ(table.Find("nope"), nullptr);

    // A document reader asks to hear about unknown keys, under its own name.
    ctx.reportUnknownKeys = true;
    ctx.source = "Home.scene";
    const nlohmann::json value = nlohmann::json::parse(R"({"id":"q","sate":1})");
    // An unknown key does not fail the load; id is set and 'sate' is reported.
    EXPECT_TRUE(Json::PopulateFromValue(r, value, ctx));
    EXPECT_EQ(r.id, "q");
    ASSERT_EQ(ctx.Problems().size(), 1u);
    EXPECT_EQ(ctx.Problems()[0], "Home.scene: 'sate' names no field; ignored");
    EXPECT_FALSE(Json::PopulateFromValue(r, nlohmann::json::array(), ctx));

    // The tree form dumps to the very text the writer gives.
    const Game g = MakeGame(2, 1);
    // Equal text requires the tree to keep declaration order: sorted by name, a vehicle would
    // start with axleDatas instead of id.
    EXPECT_EQ(Json::ToValue(g).dump(), Json::Write(g));
    EXPECT_EQ(Json::ToValue(Game::Fields(), &g).begin().key(), "cash");
}

namespace {
struct Twice {
    int a = 0;
    int b = 0;
};
}  // namespace

TEST(JsonRecord, AFieldListedTwiceIsRefused) {
    // The two entries point at different members, so the repeated name alone is what Add refuses.
    EXPECT_THROW((RecordFields<Twice>().Add("a", &Twice::a).Add("a", &Twice::b)), std::logic_error);
}
