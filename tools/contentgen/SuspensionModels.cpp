#include "tools/contentgen/SuspensionModels.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelNodeDesc;

enum Mat { Steel = 0, Coil, Chrome, Rubber, MatCount };

std::vector<ModelMaterialDesc> Palette() {
    std::vector<ModelMaterialDesc> p(MatCount);
    p[Steel] = {"SuspensionSteel", "VehicleDirt", Color(0.16f, 0.16f, 0.17f, 1), 0.5f, 0.35f, Color::Black(), {}, {}};
    p[Coil] = {"SuspensionCoil", "VehicleDirt", Color(0.85f, 0.45f, 0.08f, 1), 0.3f, 0.55f, Color::Black(), {}, {}};
    p[Chrome] = {"SuspensionChrome", "VehicleDirt", Color(0.75f, 0.76f, 0.78f, 1), 0.9f, 0.8f, Color::Black(), {}, {}};
    p[Rubber] = {"SuspensionRubber", "VehicleDirt", Color(0.05f, 0.05f, 0.05f, 1), 0.0f, 0.1f, Color::Black(), {}, {}};
    for (auto& m : p) {
        m.floats = {{"_DirtLevel", 0.0f}, {"_DirtSmoothness", 0.6f}, {"_DirtMetallic", 0.1f}, {"_DirtStartPoint", 0.0f},
                    {"_DirtEndPoint", 1.0f}, {"_DirtDistribution", 0.95f}};
        m.colors = {{"_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f)}};
    }
    return p;
}


// One mesh under one node: the pieces the bones carry.
ModelDesc Piece(const std::string& name, const std::function<void(ShapeMesh&)>& build) {
    ModelDesc d;
    d.materials = Palette();
    ShapeMesh m(name);
    build(m);
    d.meshes.push_back(m.Take());
    ModelNodeDesc n;
    n.name = name;
    n.mesh = 0;
    d.roots.push_back(n);
    return d;
}

// A bar along z from z0 to z1 with a square section of side s.
void Bar(ShapeMesh& m, float z0, float z1, float s, int material, float y = 0.0f) {
    m.Box({-s * 0.5f, y - s * 0.5f, z0}, {s * 0.5f, y + s * 0.5f, z1}, material);
}

// Rings of a coil along z, from 0 to 1, around a shock body.
void CoilOver(ShapeMesh& m) {
    Bar(m, 0.0f, 0.55f, 0.05f, Steel);
    Bar(m, 0.45f, 1.0f, 0.025f, Chrome);
    const int turns = 7;
    for (int i = 0; i < turns; ++i) {
        const float z = 0.08f + 0.84f * static_cast<float>(i) / (turns - 1);
        const float r = 0.07f, t = 0.018f;
        m.Box({-r, -r, z - t}, {r, -r + t * 1.5f, z + t}, Coil);
        m.Box({-r, r - t * 1.5f, z - t}, {r, r, z + t}, Coil);
        m.Box({-r, -r, z - t}, {-r + t * 1.5f, r, z + t}, Coil);
        m.Box({r - t * 1.5f, -r, z - t}, {r, r, z + t}, Coil);
    }
}

// A crossmember for a set: a beam across the chassis with two hangers; fewer pieces further off.
ModelDesc Crossmember(float halfWidth, float hangerDrop) {
    ModelDesc d;
    d.materials = Palette();
    for (int lod = 0; lod < 3; ++lod) {
        ShapeMesh m("Frame_LOD" + std::to_string(lod));
        m.Box({-halfWidth, 0.25f, -0.07f}, {halfWidth, 0.36f, 0.07f}, Steel);
        if (lod < 2)
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * (halfWidth - 0.05f);
                m.Box({x - 0.04f, 0.25f - hangerDrop, -0.05f}, {x + 0.04f, 0.25f, 0.05f}, Steel);
            }
        if (lod == 0)
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * (halfWidth * 0.5f);
                m.Box({x - 0.05f, 0.36f, -0.05f}, {x + 0.05f, 0.4f, 0.05f}, Rubber);
            }
        d.meshes.push_back(m.Take());
        ModelNodeDesc n;
        n.name = "Frame_LOD" + std::to_string(lod);
        n.mesh = static_cast<int>(d.meshes.size()) - 1;
        d.roots.push_back(n);
    }
    return d;
}

}  // namespace

bool WriteSuspensionModels(const std::string& root) {
    bool ok = true;
    const std::string dir = "Models/Suspensions/";
    // Arms and links run from their pivot (z = 0) to their far end (z = 1).
    ok &= WriteModel(root, dir + "arm.glb", Piece("Arm", [](ShapeMesh& m) {
        const Vector3 c[8] = {{-0.09f, -0.025f, 0.0f}, {-0.09f, -0.025f, 0.06f}, {0.09f, -0.025f, 0.06f}, {0.09f, -0.025f, 0.0f},
                              {-0.09f, 0.025f, 0.0f},  {-0.09f, 0.025f, 0.06f},  {0.09f, 0.025f, 0.06f},  {0.09f, 0.025f, 0.0f}};
        m.Hexahedron(c, Steel);
        const Vector3 a[8] = {{-0.09f, -0.02f, 0.0f}, {-0.02f, -0.02f, 1.0f}, {0.02f, -0.02f, 1.0f}, {-0.05f, -0.02f, 0.0f},
                              {-0.09f, 0.02f, 0.0f},  {-0.02f, 0.02f, 1.0f},  {0.02f, 0.02f, 1.0f},  {-0.05f, 0.02f, 0.0f}};
        m.Hexahedron(a, Steel);
        const Vector3 b[8] = {{0.05f, -0.02f, 0.0f}, {-0.02f, -0.02f, 1.0f}, {0.02f, -0.02f, 1.0f}, {0.09f, -0.02f, 0.0f},
                              {0.05f, 0.02f, 0.0f},  {-0.02f, 0.02f, 1.0f},  {0.02f, 0.02f, 1.0f},  {0.09f, 0.02f, 0.0f}};
        m.Hexahedron(b, Steel);
        m.Box({-0.035f, -0.035f, 0.93f}, {0.035f, 0.035f, 1.0f}, Rubber);
    }));
    ok &= WriteModel(root, dir + "link.glb", Piece("Link", [](ShapeMesh& m) {
        Bar(m, 0.0f, 1.0f, 0.045f, Steel);
        m.Box({-0.04f, -0.04f, -0.03f}, {0.04f, 0.04f, 0.03f}, Rubber);
        m.Box({-0.04f, -0.04f, 0.97f}, {0.04f, 0.04f, 1.03f}, Rubber);
    }));
    ok &= WriteModel(root, dir + "rod.glb", Piece("Rod", [](ShapeMesh& m) {
        Bar(m, 0.0f, 1.0f, 0.025f, Chrome);
        m.Box({-0.025f, -0.025f, 0.96f}, {0.025f, 0.025f, 1.0f}, Steel);
    }));
    ok &= WriteModel(root, dir + "coilover.glb", Piece("Coilover", CoilOver));
    ok &= WriteModel(root, dir + "shaft.glb", Piece("Shaft", [](ShapeMesh& m) {
        Bar(m, 0.0f, 1.0f, 0.04f, Chrome);
        m.Box({-0.05f, -0.05f, 0.0f}, {0.05f, 0.05f, 0.06f}, Rubber);
        m.Box({-0.05f, -0.05f, 0.94f}, {0.05f, 0.05f, 1.0f}, Rubber);
    }));
    // A ram from its cylinder's end (z = 0) with its rod out to z = 1.
    ok &= WriteModel(root, dir + "piston.glb", Piece("Piston", [](ShapeMesh& m) {
        Bar(m, 0.0f, 0.55f, 0.07f, Steel);
        Bar(m, 0.5f, 1.0f, 0.03f, Chrome);
    }));
    // A leaf pack, centred on the axle and running fore and aft (its bone's z), bowed down.
    ok &= WriteModel(root, dir + "leaf.glb", Piece("Leaf", [](ShapeMesh& m) {
        const int leaves = 4;
        for (int i = 0; i < leaves; ++i) {
            const float half = 0.6f - 0.12f * static_cast<float>(i);
            const float y = -0.02f - 0.022f * static_cast<float>(i);
            m.Box({-0.04f, y, -half}, {0.04f, y + 0.018f, half}, Steel);
            // The tips turn up towards the hangers.
            for (float end : {-half, half}) m.Box({-0.04f, y + 0.018f, end - 0.04f}, {0.04f, y + 0.018f + 0.06f * half, end + 0.04f}, Steel);
        }
        m.Box({-0.06f, -0.12f, -0.05f}, {0.06f, 0.0f, 0.05f}, Chrome);
    }));
    // A solid axle tube across the wheels (z from -0.5 to 0.5, scaled to the track) with its
    // differential in the middle.
    ok &= WriteModel(root, dir + "axle.glb", Piece("Axle", [](ShapeMesh& m) {
        Bar(m, -0.5f, 0.5f, 0.09f, Steel);
        m.Box({-0.14f, -0.14f, -0.12f}, {0.14f, 0.14f, 0.12f}, Steel);
        m.Box({0.1f, -0.09f, -0.09f}, {0.22f, 0.09f, 0.09f}, Steel);
    }));
    // A steering knuckle, its spindle along z (outboard).
    ok &= WriteModel(root, dir + "knuckle.glb", Piece("Knuckle", [](ShapeMesh& m) {
        m.Box({-0.05f, -0.16f, -0.04f}, {0.05f, 0.16f, 0.04f}, Steel);
        m.Box({-0.04f, -0.04f, 0.0f}, {0.04f, 0.04f, 0.12f}, Chrome);
        m.Box({-0.16f, -0.03f, -0.03f}, {0.0f, 0.03f, 0.03f}, Steel);
    }));
    // One crossmember per set, sized to its vehicle.
    const std::pair<const char*, float> sets[] = {
        {"susp_scout_front", 0.55f},   {"susp_scout_rear", 0.55f},   {"susp_scout_front_links", 0.55f},
        {"susp_pickup_front", 0.6f},   {"susp_pickup_rear", 0.6f},   {"susp_buggy_front", 0.5f},
        {"susp_buggy_rear", 0.5f},     {"susp_crawler_front", 0.65f}, {"susp_crawler_rear", 0.65f},
        {"susp_hauler_front", 0.75f},  {"susp_hauler_rear", 0.75f},  {"susp_dozer_all", 0.55f}};
    for (const auto& [name, halfWidth] : sets) ok &= WriteModel(root, dir + name + ".glb", Crossmember(halfWidth, 0.18f));
    return ok;
}

}  // namespace contentgen
