/*
 * Builds models, sounds and pictures from plain formulas and writes them under a content folder,
 * then writes one JSON scene fragment for each map in the catalogue. WriteFindsContent drives it
 * all: shape functions go through Model, sounds through Synth, pictures through Paint, and
 * MapFinds turns a generated terrain into placed objects. The pieces meet by text alone: the JSON
 * names model and sound paths written here, and its objects refer to each other by scene paths
 * that begin with "Finds/". A renamed file or object therefore has to be changed at both ends.
 */
#include "tools/contentgen/FindsContent.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/MapTerrain.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {
using json = nlohmann::ordered_json;
using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelNodeDesc;

constexpr float kPi = 3.14159265f;
// How far over the ground the surface's points float: crates and tokens are dropped from them.
constexpr float kSurfaceLift = 60.0f;
// Samples per second, used both by Synth to lay out the samples and by WriteSound to label them.
// If the two differed, each sound would play at the wrong pitch and length.
constexpr int kRate = 22050;

// A small xorshift generator: the same seed gives the same run of numbers, so a map's points do
// not move between runs. A state of zero would stay zero for good; the + 1 makes seed 0 start from
// 1.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 2654435761u + 1) {}
    float Unit() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // Takes 24 middle bits and divides by 2^24. A float holds 24 bits exactly, so the result
        // is at least 0 and never rounds up to 1.
        return static_cast<float>((state >> 16) & 0xffffff) / 16777216.0f;
    }
};

ModelMaterialDesc Mat(const std::string& name, Color c, float smooth = 0.2f, Color emission = Color::Black()) {
    ModelMaterialDesc m;
    m.name = name;
    m.color = c;
    m.smoothness = smooth;
    m.emission = emission;
    return m;
}

// Wraps one mesh in a model with a single root node; node.mesh = 0 is the index of that mesh. The
// last argument of each shape call inside build is a position in materials, so reordering that
// list recolours the parts. Take comes after build because it hands over what build has drawn.
ModelDesc Model(const std::string& name, std::vector<ModelMaterialDesc> materials, const std::function<void(ShapeMesh&)>& build) {
    ModelDesc d;
    d.materials = std::move(materials);
    ShapeMesh mesh(name);
    build(mesh);
    d.meshes.push_back(mesh.Take());
    ModelNodeDesc node;
    node.name = name;
    node.mesh = 0;
    d.roots.push_back(node);
    return d;
}

// Splits 0xRRGGBB into channels from 0 to 1, with no colour-space conversion: 0x7A5A32 gives
// 122/255, 90/255 and 50/255, about 0.48, 0.35 and 0.20.
Color Rgb(unsigned hex, float a = 1.0f) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}

void CrateBody(ShapeMesh& m, float lidLift) {
    m.Box({-0.6f, 0.0f, -0.45f}, {0.6f, 0.7f, 0.45f}, 0);
    // Bands round the crate and its lid, raised when it is open.
    m.Box({-0.62f, 0.1f, -0.47f}, {0.62f, 0.18f, 0.47f}, 1);
    m.Box({-0.62f, 0.52f, -0.47f}, {0.62f, 0.6f, 0.47f}, 1);
    // A lift of 0 rests the lid on the body's top at 0.7; a lift of 0.5 makes it hover from 1.2 to
    // 1.32.
    m.Box({-0.63f, 0.7f + lidLift, -0.48f}, {0.63f, 0.82f + lidLift, 0.48f}, 2);
}

// The order matters: CrateBody draws wood as 0, bands as 1 and the lid as 2.
std::vector<ModelMaterialDesc> CrateMaterials() {
    return {Mat("Wood", Rgb(0x7A5A32)), Mat("Band", Rgb(0x3C4048), 0.5f), Mat("Lid", Rgb(0x5E7A3A))};
}

ModelDesc Crate(bool open) {
    return Model(open ? "CrateOpen" : "Crate", CrateMaterials(), [open](ShapeMesh& m) {
        CrateBody(m, open ? 0.5f : 0.0f);
        if (open) m.Box({-0.45f, 0.55f, -0.3f}, {0.45f, 0.72f, 0.3f}, 3);
    });
}

// A ten-sided cone with its tip at y 9 and its rim at y 7.4, 3.2 from the axis. It is modelled at
// its height above the origin, so it needs no offset to hang over something placed at the same
// point.
ModelDesc Parachute() {
    return Model("Parachute", {Mat("Canopy", Rgb(0xE8642A)), Mat("Line", Rgb(0xDDDDDD))}, [](ShapeMesh& m) {
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            const Vector3 top(0, 9.0f, 0);
            const Vector3 p0(3.2f * std::cos(a0), 7.4f, 3.2f * std::sin(a0));
            const Vector3 p1(3.2f * std::cos(a1), 7.4f, 3.2f * std::sin(a1));
            m.Triangle(top, p0, p1, (p0 + p1) * 0.5f + Vector3(0, 2, 0), 0);
            // The same wedge again with its corners and its direction reversed, so the canopy also
            // has a face towards the ground.
            m.Triangle(top, p1, p0, -((p0 + p1) * 0.5f) - Vector3(0, 2, 0), 0);
            // Halving p0 halves its height as well as its radius: 7.4 becomes 3.7, so the offsets
            // 0.3 and 4.0 make an upright line from y 4.0 to 7.7, 1.6 from the axis. Only even
            // wedges get one, which makes five.
            if (i % 2 == 0) m.Box(p0 * 0.5f + Vector3(-0.03f, 0.3f, -0.03f), p0 * 0.5f + Vector3(0.03f, 4.0f, 0.03f), 1);
        }
    });
}

// A coin with its axis along x, centred on the origin, so half of it lies below y = 0. The "Rim"
// cylinder is narrower than the face but 0.02 thicker on each side, so it shows as a raised disc
// in the middle of both sides.
ModelDesc Token(const std::string& name, Color face, Color rim) {
    return Model(name, {Mat("Face", face, 0.8f, face * 0.35f), Mat("Rim", rim, 0.7f)}, [](ShapeMesh& m) {
        m.CylinderX(-0.08f, 0.08f, 0.0f, 0.0f, 0.7f, 24, 0);
        m.CylinderX(-0.1f, 0.1f, 0.0f, 0.0f, 0.45f, 24, 1);
    });
}

ModelDesc Card() {
    return Model("SatComCard", {Mat("Card", Rgb(0x2B7BD8), 0.8f, Rgb(0x2B7BD8) * 0.4f), Mat("Chip", Rgb(0xF2C12E), 0.9f)},
                 [](ShapeMesh& m) {
                     m.Box({-0.45f, -0.3f, -0.03f}, {0.45f, 0.3f, 0.03f}, 0);
                     // The chip is thicker than the card, 0.05 against 0.03 either way from the
                     // middle, so it stands out on the front and the back.
                     m.Box({-0.3f, -0.08f, -0.05f}, {-0.1f, 0.1f, 0.05f}, 1);
                 });
}

// These sizes are repeated in MapFinds: the 6 by 6 slab and the hut's top at 2.8 give the
// collider's size, and the mast's top at 4.5 is where the dish is hung. Change them together.
ModelDesc StationBase() {
    return Model("SatComBase", {Mat("Concrete", Rgb(0x8C8C86)), Mat("Hut", Rgb(0xD8D4C8)), Mat("Mast", Rgb(0x50545C), 0.5f)},
                 [](ShapeMesh& m) {
                     m.Box({-3.0f, 0.0f, -3.0f}, {3.0f, 0.4f, 3.0f}, 0);
                     m.Box({-2.6f, 0.4f, 0.6f}, {-0.4f, 2.8f, 2.6f}, 1);
                     m.Box({-0.25f, 0.4f, -0.25f}, {0.25f, 4.5f, 0.25f}, 2);
                 });
}

// Kept apart from the base because MapFinds places it as an object of its own, "Dish", which the
// station's animator field refers to. Its origin is the point that sits on the mast's top.
ModelDesc StationDish() {
    return Model("SatComDish", {Mat("Dish", Rgb(0xF0F0F0), 0.6f), Mat("Feed", Rgb(0xD03A2A))}, [](ShapeMesh& m) {
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            // The wedges add 1.0 to this height, so they meet at y 1.2, level with the middle of
            // the rim circle, and 0.6 in front of the rim's plane.
            const Vector3 c(0, 0.2f, 0.6f);
            const Vector3 p0(2.0f * std::cos(a0), 1.2f + 2.0f * std::sin(a0), 0.0f);
            const Vector3 p1(2.0f * std::cos(a1), 1.2f + 2.0f * std::sin(a1), 0.0f);
            m.Triangle(c + Vector3(0, 1.0f, 0), p0, p1, Vector3(0, 0, 1), 0);
            m.Triangle(c + Vector3(0, 1.0f, 0), p1, p0, Vector3(0, 0, -1), 0);
        }
        m.Box({-0.08f, 1.1f, 0.0f}, {0.08f, 1.3f, 1.6f}, 1);
    });
}

// Sounds: a wooden creak and clack, a thud with rattle, a rising sweep and data chirps.
std::vector<float> Synth(float seconds, const std::function<float(float)>& at) {
    const int rate = kRate;
    // A fraction of a sample is cut off; 0.5 seconds gives 11025 samples.
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = at(static_cast<float>(i) / rate);
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    // Scales the loudest sample to 0.8, so the formulas may add up to more than 1 without clipping
    // and only their proportions count. Silence is left as it is, which also avoids dividing by
    // zero.
    if (top > 0.0f)
        for (float& v : s) v *= 0.8f / top;
    return s;
}

// Noise without any state: a sine is multiplied so far up that its fraction looks random, then
// that fraction is spread over -1 to 1. The same t gives the same value, so the sounds are
// repeatable.
float Noise(float t) {
    const float x = std::sin(t * 12.9898f * 1000.0f) * 43758.5453f;
    return (x - std::floor(x)) * 2.0f - 1.0f;
}

// Asks for one colour per pixel, at the pixel's centre, with u and v from 0 to 1: in a 128 pixel
// row the first u is 0.5/128. Nothing is blended, so edges are hard.
eng::Image Paint(int w, int h, const std::function<Color(float, float)>& at) {
    eng::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixel(x, y, eng::ColorBytes::FromColor(at((x + 0.5f) / w, (y + 0.5f) / h)));
    return image;
}

eng::Image CratePicture(bool drop) {
    return Paint(128, 128, [drop](float u, float v) {
        const Color wood = Rgb(0x8A6A3A), band = Rgb(0x3C4048), chute = Rgb(0xE8642A);
        if (drop && v < 0.42f) {
            const float dx = u - 0.5f, dy = v - 0.42f;
            // A disc of radius 0.4 (0.16 is its square) about the point (0.5, 0.42), cut off flat
            // at v 0.4 to leave a dome.
            if (dx * dx + dy * dy < 0.16f && v < 0.4f) return chute;
            if (std::fabs(std::fabs(dx) - (0.42f - v) * 0.6f) < 0.012f) return Rgb(0xDDDDDD);
            return Color::Clear();
        }
        // With a parachute above it the crate starts lower, at 0.45 instead of 0.25. The upper
        // band moves with this edge, while the lower band and the bottom stay put.
        const float top = drop ? 0.45f : 0.25f;
        if (u < 0.15f || u > 0.85f || v < top || v > 0.9f) return Color::Clear();
        if (std::fabs(v - (top + 0.12f)) < 0.03f || std::fabs(v - 0.78f) < 0.03f) return band;
        // Darkens one column in four, each a sixteenth of the picture wide. Columns 4, 8 and 12
        // fall inside the crate, so dark boards start at u 0.25, 0.5 and 0.75.
        return (static_cast<int>(u * 16) % 4 == 0) ? wood * 0.85f : wood;
    });
}

eng::Image Circle() {
    return Paint(64, 64, [](float u, float v) {
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        if (r > 0.48f) return Color::Clear();
        return r > 0.4f ? Color::White() : Color{1, 1, 1, 0.35f};
    });
}

// The first test that matches wins: the stand, then the dish, then the ring. The dish is a disc
// cut by a slanted line, and where it overlaps the ring, between radius 0.3 and 0.32, the dish is
// what shows.
eng::Image Scanner() {
    return Paint(128, 128, [](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.45f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (v > 0.8f && std::fabs(dx) < 0.05f) return Rgb(0x50545C);
        if (r < 0.32f && dy + dx * 0.3f < 0.05f) return Rgb(0xF0F0F0);
        if (r < 0.34f && r > 0.3f) return Rgb(0x2B7BD8);
        return Color::Clear();
    });
}

json Vec(const Vector3& v) {
    auto round2 = [](float f) { return std::round(f * 100.0f) / 100.0f; };
    return json::array({round2(v.x), round2(v.y), round2(v.z)});
}

// Makes the folder first, since the path may lead into one that does not exist yet. The result of
// that step is not looked at; a folder that could not be made shows up as a failed write. Keys
// come out in the order the code adds them, because json here is the ordered kind.
bool WriteJson(const std::string& root, const std::string& relative, const json& doc) {
    const std::string path = root + "/" + relative;
    eng::Paths::EnsureDirectory(path.substr(0, path.find_last_of('/')));
    if (!eng::Paths::WriteFileAtomic(path, doc.dump(1) + "\n")) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", relative.c_str());
    return true;
}

// Tells whether a find may be placed at this spot: more than 3 above the water, more than 25 from
// it, on a slope under 22 and out of the mud. Where water areas overlap, the highest level counts.
// Where none covers the spot, the level stays at -1e9 and the height test passes. With water at
// 10, ground at 13 is refused and 13.5 is accepted.
bool Dry(const MapTerrain& t, float x, float z) {
    float level = -1e9f;
    for (const WaterBody& w : t.water)
        if (x >= w.minX && x <= w.maxX && z >= w.minZ && z <= w.maxZ) level = std::max(level, w.level);
    return t.HeightAt(x, z) > level + 3.0f && t.WaterDistanceAt(x, z) > 25.0f && t.SlopeAt(x, z) < 22.0f &&
           !t.InMud(x, z);
}

// A button's press calling a method of the placing document's object.
json Click(const char* path, const char* target, const char* component, const char* method) {
    // The path finds the button inside the template, while the target is a full scene path.
    // json::array is spelled out because a brace list with one item can be taken for the item
    // itself rather than a list.
    return json{{"path", path}, {"component", "Button"}, {"field", "onClick"},
                {"value", json::array({json{{"target", target}, {"component", component}, {"method", method}}})}};
}

// A map's finds: the surface's points, the paths, the managers with their templates and the
// station beside the free-roam start.
json MapFinds(const MapEntry& map) {
    const MapTerrain t = BuildTerrain(map.kind, map.seed);
    Rng rng(map.seed);
    json vertices = json::array();
    // A grid of 96 with each point shifted by up to 38.4 either way. Neighbours thus stay at least
    // 19.2 apart, and no point comes nearer to the map's edge than 41.6.
    const float step = 96.0f, margin = 80.0f;
    for (float z = margin; z < t.size - margin; z += step)
        for (float x = margin; x < t.size - margin; x += step) {
            // Both numbers are drawn before the Dry test, so a refused cell uses up as many as an
            // accepted one. A change to the ground in one place then leaves the other cells'
            // points where they were.
            const float px = x + (rng.Unit() - 0.5f) * step * 0.8f, pz = z + (rng.Unit() - 0.5f) * step * 0.8f;
            if (!Dry(t, px, pz)) continue;
            vertices.push_back(json{{"x", std::round(px * 100) / 100}, {"y", std::round((t.HeightAt(px, pz) + kSurfaceLift) * 100) / 100},
                                    {"z", std::round(pz * 100) / 100}});
        }
    json paths = json::array();
    int pathIndex = 0;
    for (const auto& road : t.roads) {
        float since = 0.0f;
        for (size_t i = 1; i < road.size(); ++i) {
            since += glm::length(road[i] - road[i - 1]);
            // Road points are skipped until 70 of road has passed. With points 30 apart the sums
            // run 30, 60, 90, so the third one is tried.
            if (since < 70.0f) continue;
            // Reset before the Dry test: a refused point leaves a gap, and the next try comes at
            // least another 70 along.
            since = 0.0f;
            if (!Dry(t, road[i].x, road[i].y)) continue;
            // Road points are flat, so their y is the world's z. The number goes up only for paths
            // that are kept and runs on from road to road, which keeps the names unique and
            // without gaps.
            paths.push_back(json{{"name", "Path_" + std::to_string(pathIndex++)},
                                 {"position", Vec({road[i].x, t.HeightAt(road[i].x, road[i].y) + 20.0f, road[i].y})}});
        }
    }
    // The station a little off the free-roam start, to its right, on dry ground.
    Vector3 station(0.0f);
    // Without a start named "FreeRoam" the station stays at x 0, z 0 with no turn; if several have
    // that name, the last one wins.
    float yaw = 0.0f;
    for (const StartPoint& s : t.starts)
        if (s.name == "FreeRoam") {
            // Yaw is in degrees, with 0 facing +z. At yaw 0 the station lands 18 along +x and 25
            // along +z from the start; at yaw 90 it lands 25 along +x and 18 along -z.
            const float a = s.yaw * kPi / 180.0f;
            const Vector3 right(std::cos(a), 0.0f, -std::sin(a)), ahead(std::sin(a), 0.0f, std::cos(a));
            station = s.position + right * 18.0f + ahead * 25.0f;
            yaw = s.yaw;
        }
    // The offset carried the start's height along, so the ground's height at the new spot replaces
    // it.
    station.y = t.HeightAt(station.x, station.z);

    // The surface's points are plain data in a field, but the paths are child objects reached
    // through a reference, so the child's name "Paths" must match the end of that reference.
    json surface = {{"name", "SpawnableSurface"},
                    {"components", json::array({json{{"type", "SpawnableSurface"},
                                                     {"fields", {{"surfaceVertices", vertices},
                                                                 {"spawnPointsPaths_container", {{"ref", "Finds/SpawnableSurface/Paths"}}}}}}})},
                    {"children", json::array({json{{"name", "Paths"}, {"children", paths}}})}};
    // In the tables below item_type is 0 for cash, 1 for gold and 2 for blueprints, and value is
    // the amount, left at 0 for blueprints.
    auto item = [](const char* id, const char* name, const char* icon, int weight, int type, int value) {
        return json{{"itemID", id}, {"itemName", name}, {"icon", icon}, {"chance_weight", weight}, {"item_type", type}, {"value", value}};
    };
    // The weights are not percentages; these add up to 150 and the drop's to 110. An id is unique
    // only within its own list: cash_l is worth 1500 here and 2500 in a drop.
    json crateItems = json::array({item("cash_s", "Cash", "UI/Currency/cash", 60, 0, 500), item("cash_l", "Cash", "UI/Currency/cash", 25, 0, 1500),
                                   item("gold_s", "Gold", "UI/Currency/gold", 30, 1, 5), item("gold_l", "Gold", "UI/Currency/gold", 10, 1, 15),
                                   item("blueprints", "Blueprints", "UI/Currency/blueprint", 25, 2, 0)});
    json dropItems = json::array({item("cash_l", "Cash", "UI/Currency/cash", 50, 0, 2500), item("gold_l", "Gold", "UI/Currency/gold", 30, 1, 20),
                                  item("blueprints", "Blueprints", "UI/Currency/blueprint", 30, 2, 0)});
    // The two templates are children of the manager itself, and their name entries are what the
    // dropCrate and supplyCrate references look for.
    json crates = {{"name", "Crates"},
                   {"components", json::array({json{{"type", "CratesManager"},
                                                    {"fields", {{"dropCrate", {{"ref", "Finds/Crates/SupplyDropTemplate"}}},
                                                                {"supplyCrate", {{"ref", "Finds/Crates/SupplyCrateTemplate"}}},
                                                                {"spawnSupplyDrop", true},
                                                                {"supplyCrateItems", crateItems},
                                                                {"supplyDropItems", dropItems},
                                                                {"supplyCrateSprite", "UI/Finds/crate"},
                                                                {"supplyDropSprite", "UI/Finds/drop"},
                                                                {"cratePanel", {{"ref", "Finds/CratePanel/Crate"}}},
                                                                {"openSound", "Audio/Finds/crate_open.wav"}}}}})},
                   {"children", json::array({json{{"template", "Templates/Finds/SupplyCrate.json"}, {"name", "SupplyCrateTemplate"}},
                                             json{{"template", "Templates/Finds/SupplyDrop.json"}, {"name", "SupplyDropTemplate"}}})}};
    // The amount's key is passed in because cash and blueprint entries store it under different
    // names. Several entries may share one token: both cash amounts use CashToken.
    auto entry = [](const char* id, const char* ref, int weight, const char* key, int amount) {
        return json{{"id", id}, {"prefab", {{"ref", std::string("Finds/PickUps/") + ref}}}, {"chance_weight", weight}, {key, amount}};
    };
    json pickUps = {{"name", "PickUps"},
                    {"components", json::array({json{{"type", "PickUpsManager"},
                                                     {"fields", {{"pickUps_cash", json::array({entry("cash_100", "CashToken", 60, "cash_amount", 100),
                                                                                                entry("cash_250", "CashToken", 25, "cash_amount", 250)})},
                                                                 {"pickUps_blueprint", json::array({entry("blueprints_2", "BlueprintToken", 15, "blueprints_amount", 2)})}}}}})},
                    {"children", json::array({json{{"template", "Templates/Finds/CashToken.json"}, {"name", "CashToken"}},
                                              json{{"template", "Templates/Finds/BlueprintToken.json"}, {"name", "BlueprintToken"}}})}};
    // The collider is centred at y 1.4 with a height of 2.8, so it runs from the ground to the
    // hut's top. WarpPoint lies 9 out along -z, 6 clear of the slab's edge and still inside the
    // interact distance of 12.
    json stationObject = {
        {"name", "SatCom"},
        {"position", Vec(station)},
        {"rotation", json::array({0, std::round(yaw * 100) / 100, 0})},
        {"components",
         json::array({json{{"type", "ModelInstance"}, {"fields", {{"model", "Models/Finds/satcom_base.glb"}}}},
                      json{{"type", "BoxCollider"}, {"fields", {{"center", {{"x", 0}, {"y", 1.4}, {"z", 0}}}, {"size", {{"x", 6}, {"y", 2.8}, {"z", 6}}}}}},
                      json{{"type", "Interactable"},
                           {"fields", {{"interactDistance", 12},
                                       {"showMapIndicator", true},
                                       {"indicatorSprite", "UI/Finds/scanner"},
                                       {"indicatorSize", 40},
                                       {"OnAllowInteract", json::array({json{{"target", "Finds/SatCom"}, {"component", "SatCom"}, {"method", "OnShowSatComUse"}, {"arg", false}, {"dynamic", true}}})}}}},
                      json{{"type", "SatCom"},
                           {"fields", {{"pickUpPrefab", {{"ref", "Finds/SatCom/CardTemplate"}}},
                                       {"uiSatComUsePanel", {{"ref", "Finds/SatComPanel/Use"}}},
                                       {"uiSatComPanel", {{"ref", "Finds/SatComPanel/Station"}}},
                                       {"uiCardsCountLabels", json::array({json{{"ref", "Finds/SatComPanel/Use/Cards"}, {"component", "Text"}},
                                                                           json{{"ref", "Finds/SatComPanel/Station/Cards"}, {"component", "Text"}}})},
                                       {"uiSectorsGrid", {{"ref", "Finds/SatComPanel/Station/Map/Sectors"}}},
                                       {"scanButton", {{"ref", "Finds/SatComPanel/Station/Scan"}, {"component", "Button"}}},
                                       {"consoleLabel", {{"ref", "Finds/SatComPanel/Station/Console"}, {"component", "Text"}}},
                                       {"animator", {{"ref", "Finds/SatCom/Dish"}}},
                                       {"soundStarting", "Audio/Finds/scan_start.wav"},
                                       {"soundIncomingData", "Audio/Finds/scan_data.wav"},
                                       {"circleSprite", "UI/Finds/circle"}}}}})},
        {"children", json::array({json{{"name", "Dish"}, {"position", json::array({0, 4.5, 0})},
                                       {"components", json::array({json{{"type", "ModelInstance"}, {"fields", {{"model", "Models/Finds/satcom_dish.glb"}}}}})}},
                                  json{{"template", "Templates/Finds/SatComCard.json"}, {"name", "CardTemplate"}},
                                  json{{"name", "WarpPoint"}, {"position", json::array({0, 0, -9})}}})}};
    // Everything hangs under "Finds", the first part of each reference and click target above and
    // below. The panels' buttons are joined to their managers here, since the templates are
    // separate files.
    return json{{"name", "Finds"},
                {"children", json::array({surface, crates, pickUps, stationObject,
                                          json{{"template", "Templates/UI/CratePanel.json"}, {"name", "CratePanel"},
                                               {"overrides", json::array({Click("Crate/Panel/Close", "Finds/Crates", "CratesManager", "DestroyCrate")})}},
                                          json{{"template", "Templates/UI/SatComPanel.json"}, {"name", "SatComPanel"},
                                               {"overrides", json::array({Click("Use/Open", "Finds/SatCom", "SatCom", "OnShowSatComMenu"),
                                                                          Click("Station/Scan", "Finds/SatCom", "SatCom", "Scan"),
                                                                          Click("Station/Close", "Finds/SatCom", "SatCom", "OnCloseSatComMenu")})}}})}};
}
}  // namespace

// Uses &= rather than &&, so a failed write does not stop the later ones and one run tries every
// file.
bool WriteFindsContent(const std::string& root) {
    bool ok = true;
    ok &= WriteModel(root, "Models/Finds/crate.glb", Crate(false));
    ok &= WriteModel(root, "Models/Finds/crate_open.glb", Crate(true));
    ok &= WriteModel(root, "Models/Finds/parachute.glb", Parachute());
    ok &= WriteModel(root, "Models/Finds/token_cash.glb", Token("CashToken", Rgb(0x5BC04A), Rgb(0xE8D24A)));
    ok &= WriteModel(root, "Models/Finds/token_blueprint.glb", Token("BlueprintToken", Rgb(0x3A8FE8), Rgb(0xDDE8F4)));
    ok &= WriteModel(root, "Models/Finds/satcom_card.glb", Card());
    ok &= WriteModel(root, "Models/Finds/satcom_base.glb", StationBase());
    ok &= WriteModel(root, "Models/Finds/satcom_dish.glb", StationDish());
    // A fading mix of noise and a 180 Hz tone, then from 0.32 seconds a second, shorter burst for
    // the clack.
    ok &= WriteSound(root, "Audio/Finds/crate_open.wav", Synth(0.5f, [](float t) {
                     return std::exp(-t * 9.0f) * (0.6f * Noise(t) + 0.4f * std::sin(2 * kPi * 180.0f * t)) +
                            (t > 0.32f ? std::exp(-(t - 0.32f) * 30.0f) * Noise(t * 3.0f) : 0.0f);
                 }), kRate);
    // The pitch heard is the slope of (70 - 30t)t, which is 70 - 60t: it sinks from 70 Hz to 28 Hz
    // over the 0.7 seconds.
    ok &= WriteSound(root, "Audio/Finds/drop_land.wav", Synth(0.7f, [](float t) {
                     return std::exp(-t * 7.0f) * std::sin(2 * kPi * (70.0f - 30.0f * t) * t) + 0.3f * std::exp(-t * 12.0f) * Noise(t);
                 }), kRate);
    // By the same rule the sweep rises from 300 Hz to 1300 Hz, twice the step that the 500
    // suggests. The first eighth of a second fades in, so it does not start with a click.
    ok &= WriteSound(root, "Audio/Finds/scan_start.wav", Synth(1.0f, [](float t) {
                     return std::min(1.0f, t * 8.0f) * std::exp(-t * 1.5f) * std::sin(2 * kPi * (300.0f + 500.0f * t) * t);
                 }), kRate);
    // One chirp every 0.15 seconds, eight in all, each 400 Hz above the last, from 1200 to 4000
    // Hz.
    ok &= WriteSound(root, "Audio/Finds/scan_data.wav", Synth(1.2f, [](float t) {
                     const float chirp = std::fmod(t, 0.15f);
                     return std::exp(-chirp * 40.0f) * std::sin(2 * kPi * (1200.0f + 400.0f * std::floor(t / 0.15f)) * t);
                 }), kRate);
    // The JSON names these pictures without the "Pictures/" in front and the ".png" behind, as in
    // "UI/Finds/crate", while models and sounds are named by their full path.
    ok &= WritePicture(root, "Pictures/UI/Finds/crate.png", CratePicture(false));
    ok &= WritePicture(root, "Pictures/UI/Finds/drop.png", CratePicture(true));
    ok &= WritePicture(root, "Pictures/UI/Finds/circle.png", Circle());
    ok &= WritePicture(root, "Pictures/UI/Finds/scanner.png", Scanner());
    // The map's name becomes the file's name, in the same folder as the templates MapFinds refers
    // to, so a map must not be called SupplyCrate or CashToken, for example, nor share its name
    // with another map.
    for (const MapEntry& map : MapCatalogue()) ok &= WriteJson(root, "Templates/Finds/" + map.name + ".json", MapFinds(map));
    return ok;
}

}  // namespace contentgen
