#include "tools/contentgen/TrailerModels.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "tools/contentgen/VehicleModels.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelNodeDesc;

constexpr int Wood = MatCount;  // appended to the vehicle palette

// One level of detail only: these are drawn whole, not chosen between by a body part.
void AddMesh(ModelDesc& d, ModelNodeDesc& parent, const std::string& name, const std::function<void(ShapeMesh&)>& build) {
    ShapeMesh m(name);
    build(m);
    d.meshes.push_back(m.Take());
    ModelNodeDesc n = ModelNode(name);
    n.mesh = static_cast<int>(d.meshes.size()) - 1;
    parent.children.push_back(n);
}

std::vector<eng::ModelMaterialDesc> TrailerPalette() {
    auto p = VehiclePalette(true);
    const Color red(0.62f, 0.16f, 0.1f, 1);
    p[Paint].color = red;
    for (auto& [name, c] : p[Paint].colors)
        if (name == "_PaintColor") c = red;
    eng::ModelMaterialDesc wood{"Wood", "VehicleDirt", Color(0.5f, 0.36f, 0.2f, 1), 0.0f, 0.2f, Color::Black(), {}, {}};
    wood.floats = {{"_DirtLevel", 0.0f}, {"_DirtSmoothness", 0.1f}, {"_DirtMetallic", 0.1f}, {"_DirtStartPoint", 0.0f},
                   {"_DirtEndPoint", 1.0f}, {"_DirtDistribution", 0.95f}};
    wood.colors = {{"_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f)}};
    p.push_back(wood);
    return p;
}

// A single-axle flatbed: z forward, the coupler at the front of the drawbar, the axle at z = -0.6
// under mudguards. The deck top is at y = 0.86 over the local origin (the ground at rest).
struct Flatbed {
    static constexpr float halfWidth = 1.0f;
    static constexpr float deckBack = -2.3f, deckFront = 1.5f;
    static constexpr float deckBottom = 0.7f, deckTop = 0.86f;
    static constexpr float axleZ = -0.6f, wheelX = 0.86f, wheelRadius = 0.38f;
    static constexpr float couplerZ = 3.05f, couplerY = 0.6f;
};

void BuildFlatbed(ShapeMesh& m) {
    using F = Flatbed;
    const float hx = F::halfWidth;
    // Side rails and cross members under the deck.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * (hx - 0.12f), x1 = side * hx;
        m.Box({std::min(x0, x1), F::deckBottom - 0.12f, F::deckBack}, {std::max(x0, x1), F::deckBottom, F::deckFront}, Paint);
    }
    for (float z = F::deckBack + 0.3f; z < F::deckFront; z += 0.9f)
        m.Box({-hx, F::deckBottom - 0.1f, z - 0.05f}, {hx, F::deckBottom, z + 0.05f}, Frame);
    // Deck boards with gaps between them.
    const int boards = 10;
    const float w = 2.0f * hx / boards;
    for (int i = 0; i < boards; ++i) {
        const float x0 = -hx + i * w + 0.01f, x1 = -hx + (i + 1) * w - 0.01f;
        m.Box({x0, F::deckBottom, F::deckBack}, {x1, F::deckTop, F::deckFront}, Wood);
    }
    // Headboard at the front edge.
    m.Box({-hx, F::deckTop, F::deckFront - 0.08f}, {hx, F::deckTop + 0.45f, F::deckFront}, Paint);
    // A-frame drawbar to the coupler.
    for (float side : {-1.0f, 1.0f}) {
        const float xr = side * (hx - 0.25f), xc = side * 0.06f;
        const float y0 = F::deckBottom - 0.12f, y1 = F::deckBottom;
        const Vector3 c[8] = {{std::min(xr, xr + side * 0.1f), y0, F::deckFront}, {std::min(xc, xc + side * 0.08f), F::couplerY - 0.06f, F::couplerZ - 0.2f},
                              {std::max(xc, xc + side * 0.08f), F::couplerY - 0.06f, F::couplerZ - 0.2f}, {std::max(xr, xr + side * 0.1f), y0, F::deckFront},
                              {std::min(xr, xr + side * 0.1f), y1, F::deckFront}, {std::min(xc, xc + side * 0.08f), F::couplerY + 0.06f, F::couplerZ - 0.2f},
                              {std::max(xc, xc + side * 0.08f), F::couplerY + 0.06f, F::couplerZ - 0.2f}, {std::max(xr, xr + side * 0.1f), y1, F::deckFront}};
        m.Hexahedron(c, Paint);
    }
    m.Box({-0.08f, F::couplerY - 0.07f, F::couplerZ - 0.3f}, {0.08f, F::couplerY + 0.07f, F::couplerZ}, Metal);
    m.CylinderX(-0.05f, 0.05f, F::couplerY + 0.02f, F::couplerZ - 0.06f, 0.07f, 10, Frame);
    // Axle and mudguards.
    m.Box({-F::wheelX, F::wheelRadius - 0.04f, F::axleZ - 0.04f}, {F::wheelX, F::wheelRadius + 0.04f, F::axleZ + 0.04f}, Frame);
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * (hx + 0.02f), x1 = side * (hx - 0.3f);
        m.Box({std::min(x0, x1), F::deckTop, F::axleZ - 0.55f}, {std::max(x0, x1), F::deckTop + 0.04f, F::axleZ + 0.55f}, Trim);
    }
    // Tie-down rings along the sides, where cargo straps go.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-1.9f, -0.6f, 0.7f}) {
            const float x = side * (hx + 0.02f);
            m.Box({x - 0.02f, F::deckTop - 0.1f, z - 0.05f}, {x + 0.02f, F::deckTop - 0.02f, z + 0.05f}, Metal);
        }
    // Lights at the rear.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * (hx - 0.05f), x1 = side * (hx - 0.3f);
        m.Box({std::min(x0, x1), F::deckBottom - 0.1f, F::deckBack - 0.03f}, {std::max(x0, x1), F::deckBottom - 0.01f, F::deckBack}, TailLight);
    }
}

ModelDesc FlatbedModel() {
    ModelDesc d;
    d.materials = TrailerPalette();
    ModelNodeDesc body = ModelNode("Body");
    AddMesh(d, body, "Flatbed", BuildFlatbed);
    d.roots.push_back(body);
    // Where loads sit, and the tie-downs they are strapped to.
    ModelNodeDesc points = ModelNode("CargoPoints");
    points.children.push_back(ModelNode("Deck", Vector3(0, Flatbed::deckTop, -0.4f)));
    for (float z : {-1.9f, -0.6f, 0.7f})
        for (float side : {-1.0f, 1.0f}) points.children.push_back(ModelNode("TieDown", Vector3(side * Flatbed::halfWidth, Flatbed::deckTop, z)));
    d.roots.push_back(points);
    return d;
}

// A model of one node holding one mesh.
ModelDesc OneMeshModel(const std::string& name, const std::function<void(ShapeMesh&)>& build) {
    ModelDesc d;
    d.materials = TrailerPalette();
    ModelNodeDesc node = ModelNode(name);
    AddMesh(d, node, name + "Mesh", build);
    d.roots.push_back(node);
    return d;
}

// A plank crate standing on its base (y = 0), 1.2 x 0.9 x 1.2 m.
ModelDesc CrateModel() {
    return OneMeshModel("Crate", [](ShapeMesh& m) {
        const float h = 0.6f, y = 0.9f;
        m.Box({-h + 0.02f, 0.02f, -h + 0.02f}, {h - 0.02f, y - 0.02f, h - 0.02f}, Wood);
        // Corner posts and top and bottom bands.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                m.Box({std::min(sx * h, sx * (h - 0.08f)), 0.0f, std::min(sz * h, sz * (h - 0.08f))},
                      {std::max(sx * h, sx * (h - 0.08f)), y, std::max(sz * h, sz * (h - 0.08f))}, Frame);
        for (float band : {0.0f, y - 0.07f}) m.Box({-h, band, -h}, {h, band + 0.07f, h}, Metal);
    });
}

// The hook at the cable's end: an eye, a shank and a curved bill, about 0.2 m long.
ModelDesc HookModel() {
    return OneMeshModel("Hook", [](ShapeMesh& m) {
        m.Box({-0.015f, -0.02f, 0.0f}, {0.015f, 0.02f, 0.12f}, Metal);
        m.Box({-0.015f, -0.09f, 0.1f}, {0.015f, 0.02f, 0.14f}, Metal);
        m.Box({-0.015f, -0.09f, 0.04f}, {0.015f, -0.06f, 0.12f}, Metal);
        m.CylinderX(-0.01f, 0.01f, 0.0f, -0.01f, 0.035f, 8, Frame);
    });
}

}  // namespace

bool WriteTrailerModels(const std::string& root) {
    bool ok = true;
    ok &= WriteModel(root, "Models/Trailers/trailer_flatbed.glb", FlatbedModel());
    ok &= WriteModel(root, "Models/Trailers/cargo_crate.glb", CrateModel());
    ok &= WriteModel(root, "Models/Parts/winch_hook.glb", HookModel());
    return ok;
}

}  // namespace contentgen
