#include "tools/contentgen/WheelModels.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelNodeDesc;

// Every wheel part is drawn for a wheel of diameter 1 and width 0.5 about its axle (x), its outer
// face towards +x: the game scales the wheel visual to the record's sizes and turns each side's
// part so that its outer face looks out.
constexpr float kPi2 = 6.28318530718f;

enum Mat { Rim = 0, RimDark, Rubber, Groove, MatCount };

void DirtDefaults(ModelMaterialDesc& m) {
    m.floats = {{"_DirtLevel", 0.0f}, {"_DirtSmoothness", 0.1f}, {"_DirtMetallic", 0.1f}, {"_DirtStartPoint", 0.0f},
                {"_DirtEndPoint", 1.0f}, {"_DirtDistribution", 0.95f}};
    m.colors = {{"_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f)}};
}

std::vector<ModelMaterialDesc> Materials(const Color& rim, float metallic, float smoothness) {
    std::vector<ModelMaterialDesc> p(MatCount);
    p[Rim] = {"Rim", "VehicleDirt", rim, metallic, smoothness, Color::Black(), {}, {}};
    p[RimDark] = {"RimDark", "VehicleDirt", Color(0.1f, 0.1f, 0.11f, 1), 0.3f, 0.3f, Color::Black(), {}, {}};
    p[Rubber] = {"Rubber", "VehicleDirt", Color(0.07f, 0.07f, 0.075f, 1), 0.0f, 0.12f, Color::Black(), {}, {}};
    p[Groove] = {"Groove", "VehicleDirt", Color(0.03f, 0.03f, 0.03f, 1), 0.0f, 0.05f, Color::Black(), {}, {}};
    for (auto& m : p) DirtDefaults(m);
    return p;
}

// A block on the wheel's round: from radius r0 to r1, across x0..x1, centred at angle a (radians)
// and spanning halfArc either side; skew turns its far x end on by that angle (chevrons, paddles).
void Lug(ShapeMesh& m, float a, float halfArc, float r0, float r1, float x0, float x1, float skew, int mat) {
    auto p = [](float x, float angle, float r) { return Vector3(x, std::sin(angle) * r, std::cos(angle) * r); };
    const float b = a + skew;
    const Vector3 c[8] = {p(x0, a - halfArc, r0), p(x0, a + halfArc, r0), p(x1, b + halfArc, r0), p(x1, b - halfArc, r0),
                          p(x0, a - halfArc, r1), p(x0, a + halfArc, r1), p(x1, b + halfArc, r1), p(x1, b - halfArc, r1)};
    m.Hexahedron(c, mat);
}

// A flat bar on the rim's face from radius r0 to r1 at angle a, width w, standing at x0..x1.
void Spoke(ShapeMesh& m, float a, float r0, float r1, float w, float x0, float x1, int mat) {
    const Vector3 dir(0, std::sin(a), std::cos(a)), side(0, std::cos(a), -std::sin(a));
    auto p = [&](float x, float r, float s) { return Vector3(x, 0, 0) + dir * r + side * s; };
    const float h = w * 0.5f;
    const Vector3 c[8] = {p(x0, r0, -h), p(x0, r0, h), p(x1, r0, h), p(x1, r0, -h),
                          p(x0, r1, -h), p(x0, r1, h), p(x1, r1, h), p(x1, r1, -h)};
    m.Hexahedron(c, mat);
}

// Round things (nuts, bolts, holes) as small boxes facing out at radius r and angle a.
void Stud(ShapeMesh& m, float a, float r, float size, float x0, float x1, int mat) {
    const float y = std::sin(a) * r, z = std::cos(a) * r;
    m.Box({x0, y - size, z - size}, {x1, y + size, z + size}, mat);
}

int Segments(int lod) { return lod == 0 ? 32 : lod == 1 ? 18 : 10; }

using Build = std::function<void(ShapeMesh&, int)>;

ModelNodeDesc Node(std::string name) {
    ModelNodeDesc n;
    n.name = std::move(name);
    return n;
}

// A side of the rig: "LOD0" to "LOD2" below it, each turned so that the mesh's +x (outer face)
// lies along the rig's +z.
ModelNodeDesc Side(ModelDesc& d, const std::string& name, const std::string& meshBase, const Build& build,
                   const std::string& levelName = "LOD") {
    ModelNodeDesc side = Node(name);
    for (int lod = 0; lod < 3; ++lod) {
        ShapeMesh m(meshBase + "_LOD" + std::to_string(lod));
        build(m, lod);
        if (m.empty()) continue;
        d.meshes.push_back(m.Take());
        ModelNodeDesc n = Node(levelName + std::to_string(lod));
        n.mesh = static_cast<int>(d.meshes.size()) - 1;
        n.rotation = eng::Quat::Euler(0, -90, 0);
        side.children.push_back(n);
    }
    return side;
}

bool Write(const std::string& root, const std::string& relative, const ModelDesc& model) { return WriteModel(root, relative, model); }

// The rim's face stands just proud of the tire's sidewall (0.25), where the eye meets it.
constexpr float kFace = 0.262f;

// The barrel every rim has: the drum the tire sits on, and a hub with its nuts.
void Barrel(ShapeMesh& m, int lod, float faceX) {
    m.CylinderX(-0.2f, faceX - 0.01f, 0, 0, 0.5f, Segments(lod), RimDark);
    m.CylinderX(faceX - 0.02f, faceX + 0.015f, 0, 0, 0.5f, Segments(lod), Rim);  // the lip
    m.CylinderX(faceX - 0.03f, faceX + 0.03f, 0, 0, 0.16f, lod == 2 ? 8 : 14, Rim);
    if (lod == 0)
        for (int i = 0; i < 6; ++i) Stud(m, kPi2 * i / 6.0f, 0.1f, 0.018f, faceX + 0.03f, faceX + 0.045f, RimDark);
}

ModelDesc RimModel(const Color& colour, float metallic, float smoothness, const Build& face) {
    ModelDesc d;
    d.materials = Materials(colour, metallic, smoothness);
    auto build = [&](ShapeMesh& m, int lod) { face(m, lod); };
    d.roots.push_back(Side(d, "Rim_R", "Rim_R", build));
    d.roots.push_back(Side(d, "Rim_L", "Rim_L", build));
    return d;
}

// Steel: a pressed disc with round vents.
void SteelFace(ShapeMesh& m, int lod) {
    Barrel(m, lod, kFace);
    m.CylinderX(kFace - 0.040f, kFace + 0.000f, 0, 0, 0.44f, Segments(lod), Rim);
    if (lod <= 1)
        for (int i = 0; i < 8; ++i) Stud(m, kPi2 * (i + 0.5f) / 8.0f, 0.3f, 0.045f, kFace + 0.000f, kFace + 0.005f, RimDark);
}

// Alloy: five wide spokes over a dark centre.
void AlloyFace(ShapeMesh& m, int lod) {
    Barrel(m, lod, kFace + 0.01f);
    m.CylinderX(kFace - 0.080f, kFace - 0.030f, 0, 0, 0.44f, Segments(lod), RimDark);
    for (int i = 0; i < 5; ++i) Spoke(m, kPi2 * i / 5.0f, 0.1f, 0.47f, lod == 2 ? 0.16f : 0.13f, kFace - 0.030f, kFace + 0.015f, Rim);
}

// Beadlock: a bolted outer ring and six thin spokes.
void BeadlockFace(ShapeMesh& m, int lod) {
    Barrel(m, lod, kFace);
    m.CylinderX(kFace - 0.080f, kFace - 0.030f, 0, 0, 0.42f, Segments(lod), RimDark);
    m.CylinderX(kFace + 0.000f, kFace + 0.035f, 0, 0, 0.5f, Segments(lod), Rim);
    m.CylinderX(kFace + 0.000f, kFace + 0.040f, 0, 0, 0.4f, Segments(lod), RimDark);  // the ring's inner edge
    for (int i = 0; i < 6; ++i) Spoke(m, kPi2 * i / 6.0f, 0.1f, 0.42f, 0.07f, kFace - 0.030f, kFace + 0.005f, Rim);
    if (lod == 0)
        for (int i = 0; i < 18; ++i) Stud(m, kPi2 * i / 18.0f, 0.45f, 0.012f, kFace + 0.035f, kFace + 0.050f, RimDark);
}

// Chrome: a deep dish of ten slim spokes.
void ChromeFace(ShapeMesh& m, int lod) {
    Barrel(m, lod, kFace + 0.02f);
    m.CylinderX(kFace - 0.150f, kFace - 0.100f, 0, 0, 0.45f, Segments(lod), RimDark);
    const int spokes = lod == 2 ? 5 : 10;
    for (int i = 0; i < spokes; ++i) Spoke(m, kPi2 * i / spokes, 0.12f, 0.48f, lod == 2 ? 0.09f : 0.05f, kFace - 0.100f, kFace + 0.010f, Rim);
}

// The tire: a carcass and its tread under "Tire_R" / "Tire_L", and the bead that sits on the rim
// under "RimControl_R" / "RimControl_L" (the game scales that to the rim's radius).
struct TreadSpec {
    std::string file;
    float carcass = 0.46f;  // radius of the casing under the tread
    Build tread;            // the blocks, for each level
};

void Carcass(ShapeMesh& m, int lod, float radius, float halfWidth) {
    m.CylinderX(-halfWidth, halfWidth, 0, 0, radius, Segments(lod), Rubber);
    // The sidewall's shoulder, a little narrower, so the casing reads as round.
    m.CylinderX(-halfWidth - 0.01f, halfWidth + 0.01f, 0, 0, radius - 0.04f, Segments(lod), Rubber);
}

ModelDesc TireModel(float carcass, const Build& tread) {
    ModelDesc d;
    d.materials = Materials(Color(0.6f, 0.6f, 0.6f, 1), 0.5f, 0.5f);
    auto body = [&](ShapeMesh& m, int lod) {
        Carcass(m, lod, carcass, 0.24f);
        tread(m, lod);
    };
    auto bead = [](ShapeMesh& m, int lod) {
        // A rubber lip just proud of the sidewall around the rim's edge.
        m.CylinderX(0.249f, 0.257f, 0, 0, 0.54f, Segments(lod), Groove);
    };
    for (const char* side : {"R", "L"}) {
        ModelNodeDesc tire = Side(d, std::string("Tire_") + side, std::string("Tire_") + side, body);
        // The bead keeps its own mesh whatever the tire's levels show or swap to.
        tire.children.push_back(Side(d, std::string("RimControl_") + side, std::string("Bead_") + side, bead, "Bead_LOD"));
        d.roots.push_back(tire);
    }
    return d;
}

// Blocks around the round, n of them, each built by block(angle, index).
void Around(int n, const std::function<void(float, int)>& block) {
    for (int i = 0; i < n; ++i) block(kPi2 * static_cast<float>(i) / static_cast<float>(n), i);
}

void RoadTread(ShapeMesh& m, int lod) {
    // Four ribs with sipes across them.
    if (lod == 2) {
        m.CylinderX(-0.22f, 0.22f, 0, 0, 0.5f, Segments(lod), Rubber);
        return;
    }
    for (float x0 : {-0.22f, -0.11f, 0.01f, 0.12f}) m.CylinderX(x0, x0 + 0.1f, 0, 0, 0.5f, Segments(lod), Rubber);
    if (lod == 0) Around(40, [&](float a, int i) { Lug(m, a, 0.012f, 0.49f, 0.503f, (i % 2) ? -0.2f : 0.0f, (i % 2) ? 0.0f : 0.2f, 0, Groove); });
}

void AllTerrainTread(ShapeMesh& m, int lod) {
    const int n = lod == 2 ? 12 : 24;
    Around(n, [&](float a, int i) {
        const bool odd = i % 2;
        Lug(m, a, 0.09f, 0.44f, 0.5f, odd ? -0.235f : -0.1f, odd ? 0.02f : 0.235f, 0, Rubber);
        if (lod == 0) Lug(m, a + kPi2 / n * 0.5f, 0.05f, 0.44f, 0.49f, -0.05f, 0.05f, 0, Rubber);
    });
}

void MudTread(ShapeMesh& m, int lod) {
    const int n = lod == 2 ? 8 : 14;
    Around(n, [&](float a, int i) {
        const float off = (i % 2) ? kPi2 / n * 0.5f : 0.0f;
        // Big chevron lugs from the centre out over each shoulder.
        Lug(m, a + off, 0.12f, 0.4f, 0.5f, 0.0f, 0.27f, 0.12f, Rubber);
        Lug(m, a + off + kPi2 / n * 0.5f, 0.12f, 0.4f, 0.5f, 0.0f, -0.27f, 0.12f, Rubber);
    });
}

void PaddleTread(ShapeMesh& m, int lod) {
    const int n = lod == 2 ? 6 : 12;
    Around(n, [&](float a, int) {
        // Tall scoops straight across, a little curved forward.
        Lug(m, a, 0.035f, 0.38f, 0.5f, -0.24f, 0.0f, -0.06f, Rubber);
        Lug(m, a - 0.06f, 0.035f, 0.38f, 0.5f, 0.0f, 0.24f, 0.06f, Rubber);
    });
}

// Twin tires: two casings in the one mesh, with a gap, for "wheels_dually" (the game widens the
// wheel to match).
void DuallyTread(ShapeMesh& m, int lod) {
    const int n = lod == 2 ? 12 : 24;
    for (float centre : {-0.13f, 0.13f})
        Around(n, [&](float a, int i) {
            const bool odd = i % 2;
            Lug(m, a, 0.09f, 0.44f, 0.5f, centre + (odd ? -0.11f : -0.03f), centre + (odd ? 0.03f : 0.11f), 0, Rubber);
        });
}

ModelDesc DuallyModel() {
    ModelDesc d;
    d.materials = Materials(Color(0.6f, 0.6f, 0.6f, 1), 0.5f, 0.5f);
    auto body = [](ShapeMesh& m, int lod) {
        for (float centre : {-0.13f, 0.13f}) {
            m.CylinderX(centre - 0.11f, centre + 0.11f, 0, 0, 0.44f, Segments(lod), Rubber);
            m.CylinderX(centre - 0.115f, centre + 0.115f, 0, 0, 0.39f, Segments(lod), Rubber);
        }
        DuallyTread(m, lod);
    };
    d.roots.push_back(Side(d, "Dually", "Dually", body));
    return d;
}

}  // namespace

bool WriteWheelModels(const std::string& root) {
    bool ok = true;
    ok &= Write(root, "Models/Wheels/rims_steel.glb", RimModel(Color(0.75f, 0.75f, 0.77f, 1), 0.5f, 0.45f, SteelFace));
    ok &= Write(root, "Models/Wheels/rims_alloy.glb", RimModel(Color(0.8f, 0.81f, 0.83f, 1), 0.7f, 0.7f, AlloyFace));
    ok &= Write(root, "Models/Wheels/rims_beadlock.glb", RimModel(Color(0.7f, 0.7f, 0.72f, 1), 0.5f, 0.4f, BeadlockFace));
    ok &= Write(root, "Models/Wheels/rims_chrome.glb", RimModel(Color(0.95f, 0.95f, 0.97f, 1), 1.0f, 0.95f, ChromeFace));
    ok &= Write(root, "Models/Wheels/tires_road.glb", TireModel(0.48f, RoadTread));
    ok &= Write(root, "Models/Wheels/tires_allterrain.glb", TireModel(0.45f, AllTerrainTread));
    ok &= Write(root, "Models/Wheels/tires_mud.glb", TireModel(0.41f, MudTread));
    ok &= Write(root, "Models/Wheels/tires_paddle.glb", TireModel(0.39f, PaddleTread));
    ok &= Write(root, "Models/Wheels/tires_dually.glb", DuallyModel());
    return ok;
}

}  // namespace contentgen
