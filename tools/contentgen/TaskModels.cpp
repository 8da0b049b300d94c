/*
 * Builds each task load from simple solids and saves it as a .glb model. A shape names its
 * material by number, which is its place in the list given to Single, so each local enum and its
 * list must keep the same order. Single wraps the finished mesh in a one-node model, which
 * WriteTaskModels hands to WriteModel.
 */
#include "tools/contentgen/TaskModels.h"

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;

ModelMaterialDesc Plain(const std::string& name, Color c, float smoothness = 0.2f) {
    return {name, "", c, 0.0f, smoothness, Color::Black(), {}, {}};
}

// One mesh under one node, turned by yawDeg about y.
ModelDesc Single(const std::string& name, std::vector<ModelMaterialDesc> materials, float yawDeg,
                 const std::function<void(ShapeMesh&)>& build) {
    // The callback must fill the mesh before Take passes it on; the node's mesh number 0 is that
    // one entry.
    ShapeMesh m(name + "Mesh");
    build(m);
    ModelDesc d;
    d.materials = std::move(materials);
    d.meshes.push_back(m.Take());
    eng::ModelNodeDesc node;
    node.name = name;
    node.mesh = 0;
    node.rotation = eng::Quat::Euler(0.0f, yawDeg, 0.0f);
    d.roots.push_back(node);
    return d;
}

// A standing figure, 1.75 m, feet at y = 0, facing +z.
ModelDesc Passenger(Color shirt, Color trousers) {
    enum { Skin, Shirt, Trousers, Shoes };
    return Single("Passenger",
                  {Plain("Skin", Color(0.86f, 0.66f, 0.5f, 1)), Plain("Shirt", shirt), Plain("Trousers", trousers),
                   Plain("Shoes", Color(0.15f, 0.12f, 0.1f, 1))},
                  0.0f, [](ShapeMesh& m) {
                      for (float x : {-0.11f, 0.11f}) {
                          // The shoes reach 0.12 m forward against the trousers' 0.07 m, which
                          // shows the way the figure faces.
                          m.Box({x - 0.08f, 0.0f, -0.06f}, {x + 0.08f, 0.08f, 0.12f}, Shoes);
                          m.Box({x - 0.08f, 0.08f, -0.07f}, {x + 0.08f, 0.9f, 0.07f}, Trousers);
                      }
                      m.Tapered({-0.22f, 0.9f, -0.12f}, {0.22f, 1.48f, 0.12f}, 0.04f, 0.0f, 0.0f, Shirt);
                      for (float x : {-0.29f, 0.29f}) m.Box({x - 0.06f, 0.85f, -0.06f}, {x + 0.06f, 1.45f, 0.06f}, Shirt);
                      m.Box({-0.05f, 1.48f, -0.05f}, {0.05f, 1.54f, 0.05f}, Skin);
                      m.Box({-0.1f, 1.54f, -0.11f}, {0.1f, 1.75f, 0.1f}, Skin);
                  });
}

// Six logs 3 m long in two layers, lengthwise along z, on y = 0.
ModelDesc Logs() {
    enum { Bark, Cut };
    return Single("Logs", {Plain("Bark", Color(0.36f, 0.25f, 0.16f, 1)), Plain("Cut", Color(0.78f, 0.62f, 0.42f, 1))},
                  90.0f, [](ShapeMesh& m) {
                      const float r = 0.16f;
                      // Built along x; the 90 degree turn lays them along z. Centres stand 0.32 m
                      // apart, twice the radius, so neighbours touch.
                      for (int i = 0; i < 4; ++i) m.CylinderX(-1.5f, 1.5f, r, -0.48f + i * 0.32f, r, 10, Bark);
                      // Shifted half a spacing into the hollows, 1.7 radii above the lower
                      // centres, just under the 1.73 at which round logs would barely touch.
                      for (int i = 0; i < 3; ++i) m.CylinderX(-1.5f, 1.5f, r * 2.7f, -0.32f + i * 0.32f, r, 10, Bark);
                      for (int i = 0; i < 4; ++i) m.CylinderX(1.5f, 1.52f, r, -0.48f + i * 0.32f, r * 0.85f, 10, Cut);
                  });
}

}  // namespace

bool WriteTaskModels(const std::string& root) {
    bool ok = true;
    // With &= a failed write doesn't stop the later ones, but the result stays false.
    ok &= WriteModel(root, "Models/Tasks/passenger_a.glb", Passenger(Color(0.2f, 0.45f, 0.8f, 1), Color(0.2f, 0.22f, 0.3f, 1)));
    ok &= WriteModel(root, "Models/Tasks/passenger_b.glb", Passenger(Color(0.85f, 0.3f, 0.25f, 1), Color(0.35f, 0.3f, 0.22f, 1)));
    ok &= WriteModel(root, "Models/Tasks/passenger_c.glb", Passenger(Color(0.3f, 0.65f, 0.3f, 1), Color(0.25f, 0.25f, 0.25f, 1)));
    ok &= WriteModel(root, "Models/Tasks/logs.glb", Logs());
    return ok;
}

}  // namespace contentgen
