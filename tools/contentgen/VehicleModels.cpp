/*
 * Builds the garage, a basic wheel, six vehicle bodies and a set of bolt-on parts for each body
 * out of simple solids, and writes each as a model file. WriteVehicleModels fills a BodySpec per
 * vehicle, derives its mounting points, then passes it to BodyModel and its width to WriteParts.
 * AddLods runs a build function three times, from full detail at level 0 to a bare outline at
 * level 2, and turns the results into meshes and nodes. Shapes name their material by palette
 * index, so the palette's order and the shape code must agree.
 */
#include "tools/contentgen/VehicleModels.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelNodeDesc;

// The dirt values every vehicle material starts with; the game sets them per renderer.
void DirtDefaults(ModelMaterialDesc& m) {
    // Assigns both lists outright, so it has to run before a material's own values are pushed;
    // after them it would wipe them out.
    m.floats = {{"_DirtLevel", 0.0f}, {"_DirtSmoothness", 0.1f}, {"_DirtMetallic", 0.1f}, {"_DirtStartPoint", 0.0f},
                {"_DirtEndPoint", 1.0f}, {"_DirtDistribution", 0.95f}};
    m.colors = {{"_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f)}};
}

// partPaint changes just the second string of the Paint entry; the slots and the rest of their
// values are the same for bodies and parts. Entries are placed by their Mat constant, and one left
// unset would stay a default material.
std::vector<ModelMaterialDesc> Palette(bool partPaint) {
    std::vector<ModelMaterialDesc> p(MatCount);
    p[Paint] = {"Paint", partPaint ? "VehicleParts" : "VehicleBody", Color(0.8f, 0.8f, 0.8f, 1), 0.35f, 0.65f, Color::Black(), {}, {}};
    DirtDefaults(p[Paint]);
    // The metallic, smoothness and grey given when Paint is created appear again here as named
    // values. Whoever repaints it has to change both the base colour and _PaintColor, as the
    // trailer palette does.
    p[Paint].floats.push_back({"_PaintMetallic", 0.35f});
    p[Paint].floats.push_back({"_PaintSmoothness", 0.65f});
    p[Paint].colors.push_back({"_PaintColor", Color(0.8f, 0.8f, 0.8f, 1)});
    p[Trim] = {"Trim", "VehicleDirt", Color(0.07f, 0.07f, 0.08f, 1), 0.0f, 0.25f, Color::Black(), {}, {}};
    DirtDefaults(p[Trim]);
    p[Glass] = {"Glass", "", Color(0.10f, 0.14f, 0.18f, 1), 0.0f, 0.95f, Color::Black(), {}, {}};
    p[Metal] = {"Metal", "VehicleDirt", Color(0.55f, 0.56f, 0.58f, 1), 0.8f, 0.7f, Color::Black(), {}, {}};
    DirtDefaults(p[Metal]);
    p[HeadLight] = {"HeadLight", "", Color(1.0f, 0.97f, 0.85f, 1), 0.0f, 0.9f, Color(0.9f, 0.88f, 0.75f, 1), {}, {}};
    p[TailLight] = {"TailLight", "", Color(0.8f, 0.05f, 0.04f, 1), 0.0f, 0.9f, Color(0.55f, 0.02f, 0.02f, 1), {}, {}};
    p[Frame] = {"Frame", "VehicleDirt", Color(0.12f, 0.12f, 0.13f, 1), 0.2f, 0.2f, Color::Black(), {}, {}};
    DirtDefaults(p[Frame]);
    p[Rubber] = {"Rubber", "VehicleDirt", Color(0.05f, 0.05f, 0.05f, 1), 0.0f, 0.1f, Color::Black(), {}, {}};
    DirtDefaults(p[Rubber]);
    return p;
}

// What a body looks like: z runs from the rear (negative) to the front.
struct BodySpec {
    enum class Rear { Bed, Box, Cage, Hull };
    std::string file;
    float halfWidth = 0.93f;
    float bottom = 0.55f;     // underside of the panels
    float front = 2.35f;      // nose
    float cabFront = 0.85f;   // where the windscreen starts
    float cabBack = -0.55f;
    float back = -2.35f;      // tail
    // BuildBody takes 0.05 off this for the belt line, where the lower panels end and the hood cap
    // and the cab's upper part begin.
    float hoodTop = 1.2f;
    float roof = 1.9f;
    // On a Cage body no panel uses this, but the tail lights hang from it.
    float rearTop = 1.2f;
    float windscreenSlope = 0.45f;
    Rear rear = Rear::Bed;
    std::vector<float> wheelZ = {1.45f, -1.45f};
    float wheelRadius = 0.42f;
    // Equal to wheelRadius in all six bodies, which puts the bottom of the wheel at y = 0.
    float wheelY = 0.42f;  // wheel centre above the ground, at rest
    // Where body parts go, in body space.
    std::vector<std::pair<std::string, Vector3>> installPoints;
    // Where the suspensions hang from: their anchors meet the chassis at this height.
    float chassisPointY = 0.97f;
};

struct Arch {
    float z0, z1;
};

// Each opening is the wheel plus 0.1 at either end, cut to the slab asked for, so an opening that
// crosses two slabs is shared between them. The hauler's front wheel, at 2.4 with radius 0.58,
// opens 1.72 to 3.08; its cab slab gets 1.72 to 2.9 and its hood slab 2.9 to 3.08.
std::vector<Arch> ArchesIn(const BodySpec& s, float z0, float z1) {
    std::vector<Arch> out;
    for (float wz : s.wheelZ) {
        const float a = wz - s.wheelRadius - 0.1f, b = wz + s.wheelRadius + 0.1f;
        if (b > z0 && a < z1) out.push_back({std::max(a, z0), std::min(b, z1)});
    }
    // wheelZ is listed from front to rear, but LowerSlab walks from low z to high.
    std::sort(out.begin(), out.end(), [](const Arch& x, const Arch& y) { return x.z0 < y.z0; });
    return out;
}

// A slab of the lower body from z0 to z1 with cut-outs over the wheels.
void LowerSlab(ShapeMesh& m, const BodySpec& s, float z0, float z1, float top, float halfWidth, int mat, bool flares) {
    // The arch clears the tyre by 0.07: 0.42 + 0.42 + 0.07 = 0.91 on the scout.
    const float archTop = s.wheelY + s.wheelRadius + 0.07f;
    // z marks how far the slab is finished. Full-height boxes fill the stretches between openings,
    // and over an opening there is just the strip above archTop. One radius serves all wheels, so
    // sorted openings also end in order and z never moves back. With no wheels the loop is skipped
    // and the last line makes a single box.
    float z = z0;
    for (const Arch& a : ArchesIn(s, z0, z1)) {
        if (a.z0 > z) m.Box({-halfWidth, s.bottom, z}, {halfWidth, top, a.z0}, mat);
        // A slab no higher than the arch is cut right through: the scout's bed floor at 0.83 stays
        // under 0.91 and leaves nothing over the wheel.
        if (top > archTop) m.Box({-halfWidth, archTop, a.z0}, {halfWidth, top, a.z1}, mat);
        if (flares) {
            // Black flares standing off the panel over each wheel, and the liner inside the arch.
            for (float side : {-1.0f, 1.0f}) {
                // For side -1, x1 is the smaller number (-1.0 against -0.93 on the scout), so the
                // corners are sorted before Box gets its low and high ends. The same min and max
                // recur in the mirrored pairs below.
                const float x0 = side * halfWidth, x1 = side * (halfWidth + 0.07f);
                m.Box({std::min(x0, x1), archTop - 0.02f, a.z0 - 0.04f}, {std::max(x0, x1), archTop + 0.1f, a.z1 + 0.04f}, Trim);
                m.Box({std::min(x0, x1), s.bottom + 0.05f, a.z0 - 0.04f}, {std::max(x0, x1), archTop, a.z0 + 0.04f}, Trim);
                m.Box({std::min(x0, x1), s.bottom + 0.05f, a.z1 - 0.04f}, {std::max(x0, x1), archTop, a.z1 + 0.04f}, Trim);
            }
            m.Box({-halfWidth + 0.02f, archTop - 0.02f, a.z0}, {halfWidth - 0.02f, archTop, a.z1}, Trim);
        }
        z = a.z1;
    }
    // Skipped when the last opening reaches z1, as on the buggy's hood, where an opening to 1.7 is
    // cut at 1.63.
    if (z < z1) m.Box({-halfWidth, s.bottom, z}, {halfWidth, top, z1}, mat);
}

// Glass on the four sides of a tapered cab, just outside its faces.
void CabGlass(ShapeMesh& m, float hx, float yLow, float yHigh, float zb, float zf, float insetX, float insetBack,
              float insetFront) {
    // e lifts the panes off the painted faces, since coplanar surfaces would flicker; margin keeps
    // paint showing round the edges.
    const float e = 0.012f, margin = 0.07f;
    auto lerp = [](const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; };
    const float h = yHigh - yLow;
    // These follow the cab's leaning faces: at yLow they give the foot, at yHigh the foot moved in
    // by the whole inset. On the scout the windscreen goes from z 0.85 at y 1.15 to z 0.4 at y
    // 1.9. yHigh must be above yLow, as h is the divisor.
    auto frontAt = [&](float y) { return zf - insetFront * (y - yLow) / h; };
    auto backAt = [&](float y) { return zb + insetBack * (y - yLow) / h; };
    auto sideAt = [&](float y) { return hx - insetX * (y - yLow) / h; };
    const float y0 = yLow + margin, y1 = yHigh - margin;
    // Windscreen.
    {
        // At right angles to the leaning face: going up it, z changes by -insetFront while y gains
        // h, and (0, insetFront, h) has a zero dot product with (0, h, -insetFront).
        const Vector3 n = glm::normalize(Vector3(0, insetFront, h));
        Vector3 a(-sideAt(y0) + margin, y0, frontAt(y0)), b(-sideAt(y1) + margin, y1, frontAt(y1));
        Vector3 c(sideAt(y1) - margin, y1, frontAt(y1)), d(sideAt(y0) - margin, y0, frontAt(y0));
        m.Quad(a + n * e, b + n * e, c + n * e, d + n * e, n, Glass);
    }
    // Rear window.
    {
        const Vector3 n = glm::normalize(Vector3(0, insetBack, -h));
        Vector3 a(-sideAt(y0) + margin, y0, backAt(y0)), b(-sideAt(y1) + margin, y1, backAt(y1));
        Vector3 c(sideAt(y1) - margin, y1, backAt(y1)), d(sideAt(y0) - margin, y0, backAt(y0));
        m.Quad(a + n * e, b + n * e, c + n * e, d + n * e, n, Glass);
    }
    // Side windows, split by a pillar into door and rear glass.
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n = glm::normalize(Vector3(side * h, insetX, 0));
        // The pillar sits 8% of the cab's length ahead of its middle; on the hauler that is 2.1 +
        // 0.128 = 2.228, with 0.04 of paint on either side.
        const float zMid = (zb + zf) * 0.5f + (zf - zb) * 0.08f;
        // The front pane ends by the top of the windscreen, its rearmost point, so that the glass
        // does not poke through the sloping face.
        const float zs[3][2] = {{backAt(y0) + margin, zMid - 0.04f}, {zMid + 0.04f, frontAt(y1) - margin}, {0, 0}};
        for (int i = 0; i < 2; ++i) {
            const float za = zs[i][0], zc = zs[i][1];
            // Where a sloping windscreen leaves a pane under 0.1 long, the paint stays whole.
            if (zc - za < 0.1f) continue;
            Vector3 a(side * sideAt(y0), y0, za), b(side * sideAt(y1), y1, za);
            Vector3 c(side * sideAt(y1), y1, std::min(zc, frontAt(y1) - margin)), d(side * sideAt(y0), y0, std::min(zc, frontAt(y0) - margin));
            m.Quad(lerp(a, a, 0) + n * e, b + n * e, c + n * e, d + n * e, n, Glass);
        }
    }
}

// Adds the body piece by piece; the pieces may overlap, as they are not joined into one skin.
// Level 0 has everything, level 1 drops the mirrors, handles, bed rails and engine deck, and level
// 2 keeps the frame and up to three plain volumes.
void BuildBody(ShapeMesh& m, const BodySpec& s, int lod) {
    const float hx = s.halfWidth;
    const bool detail = lod == 0, some = lod <= 1;
    // Frame rails and the underside, dark.
    m.Box({-hx * 0.55f, s.bottom - 0.18f, s.back + 0.15f}, {hx * 0.55f, s.bottom + 0.02f, s.front - 0.15f}, Frame);
    // The outline uses the same measures as the detailed body, so that the size does not jump when
    // levels change. It has no wheel openings, glass or lights.
    if (lod == 2) {
        m.Box({-hx, s.bottom, s.cabFront}, {hx, s.hoodTop, s.front}, Paint);
        m.Tapered({-hx, s.bottom, s.cabBack}, {hx, s.roof, s.cabFront}, 0.06f, 0.08f, s.windscreenSlope, Paint);
        if (s.rear != BodySpec::Rear::Cage) m.Box({-hx, s.bottom, s.back}, {hx, s.rearTop, s.cabBack}, Paint);
        return;
    }
    // Hood with a rounded nose, over the front arches.
    const float belt = s.hoodTop - 0.05f;
    // Stops 0.12 short of the nose; the tapered nose block below fills the rest.
    LowerSlab(m, s, s.cabFront, s.front - 0.12f, belt, hx, Paint, some);
    m.Tapered({-hx + 0.02f, belt, s.cabFront}, {hx - 0.02f, s.hoodTop, s.front - 0.12f}, 0.05f, 0.0f, 0.1f, Paint);
    m.Tapered({-hx + 0.03f, s.bottom + 0.05f, s.front - 0.12f}, {hx - 0.03f, s.hoodTop - 0.03f, s.front}, 0.02f, 0.0f, 0.06f, Paint);
    // Cab: lower doors, then the greenhouse with its glass.
    LowerSlab(m, s, s.cabBack, s.cabFront, belt, hx, Paint, some);
    const float insetX = 0.08f, insetBack = 0.06f;
    m.Tapered({-hx + 0.02f, belt, s.cabBack}, {hx - 0.02f, s.roof, s.cabFront}, insetX, insetBack, s.windscreenSlope, Paint);
    // Has to get the numbers of the Tapered call before it; with others the panes would float off
    // the faces or sink into them.
    CabGlass(m, hx - 0.02f, belt, s.roof, s.cabBack, s.cabFront, insetX, insetBack, s.windscreenSlope);
    // Rear: an open bed, a closed box, a roll cage or a hull deck.
    const float rz0 = s.back, rz1 = s.cabBack - 0.04f;
    switch (s.rear) {
        case BodySpec::Rear::Bed: {
            const float wall = 0.07f, floorY = s.bottom + 0.28f;
            // This pass carries the flares; the next covers the same stretch and leaves them out
            // so they are not built twice.
            LowerSlab(m, s, rz0, rz1, floorY, hx, Paint, some);
            LowerSlab(m, s, rz0, rz1, s.rearTop, hx, Paint, false);  // the outer skin of the bed sides
            m.Box({-hx, floorY, rz0}, {hx, s.rearTop, rz0 + wall}, Paint);             // tailgate
            m.Box({-hx, floorY, rz1 - wall}, {hx, s.rearTop + 0.05f, rz1}, Paint);     // front wall
            m.Box({-hx + wall, floorY - 0.01f, rz0 + wall}, {hx - wall, floorY + 0.01f, rz1 - wall}, Trim);  // bed liner
            if (detail)
                m.Box({-hx - 0.005f, s.rearTop - 0.03f, rz0 + 0.1f}, {hx + 0.005f, s.rearTop + 0.005f, rz1 - 0.1f}, Trim);  // rails
            break;
        }
        case BodySpec::Rear::Box:
            LowerSlab(m, s, rz0, rz1, s.bottom + 0.3f, hx, Trim, some);
            m.Tapered({-hx - 0.05f, s.bottom + 0.3f, rz0}, {hx + 0.05f, s.rearTop, rz1}, 0.03f, 0.03f, 0.03f, Paint);
            break;
        case BodySpec::Rear::Cage: {
            // A tube roll cage over an open tub.
            LowerSlab(m, s, rz0, rz1, s.bottom + 0.35f, hx, Paint, some);
            // Half the thickness of a post. The posts start at the top of the tub slab, bottom +
            // 0.35, and stop 0.05 under the roof height, where the lengthwise and cross bars meet
            // them.
            const float t = 0.05f;
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * (hx - 0.1f);
                m.Box({x - t, s.bottom + 0.35f, rz1 - t * 2}, {x + t, s.roof - 0.05f, rz1}, Frame);
                m.Box({x - t, s.roof - 0.12f, rz0 + 0.3f}, {x + t, s.roof - 0.05f, rz1}, Frame);
                m.Box({x - t, s.bottom + 0.35f, rz0 + 0.3f}, {x + t, s.roof - 0.05f, rz0 + 0.3f + t * 2}, Frame);
            }
            m.Box({-hx + 0.1f, s.roof - 0.12f, rz1 - t * 2}, {hx - 0.1f, s.roof - 0.05f, rz1}, Frame);
            m.Box({-hx + 0.1f, s.roof - 0.12f, rz0 + 0.3f}, {hx - 0.1f, s.roof - 0.05f, rz0 + 0.3f + t * 2}, Frame);
            break;
        }
        case BodySpec::Rear::Hull:
            LowerSlab(m, s, rz0, rz1, s.rearTop, hx, Paint, false);
            if (detail) m.Box({-hx * 0.6f, s.rearTop, rz0 + 0.3f}, {hx * 0.6f, s.rearTop + 0.25f, rz1 - 0.3f}, Trim);  // engine deck
            break;
    }
    // Lights, grille and mirrors.
    const float fz = s.front;
    m.Box({-hx * 0.5f, s.bottom + 0.25f, fz - 0.02f}, {hx * 0.5f, s.hoodTop - 0.12f, fz + 0.02f}, Trim);
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * hx * 0.58f, x1 = side * hx * 0.88f;
        m.Box({std::min(x0, x1), s.hoodTop - 0.28f, fz - 0.04f}, {std::max(x0, x1), s.hoodTop - 0.14f, fz + 0.015f}, HeadLight);
        const float t0 = side * (hx - 0.02f), t1 = side * (hx - 0.2f);
        m.Box({std::min(t0, t1), s.rearTop - 0.3f, s.back - 0.015f}, {std::max(t0, t1), s.rearTop - 0.08f, s.back + 0.03f}, TailLight);
        if (detail) {
            // m0 to m1 is the arm and m1 to m2 the mirror, which makes this mesh 0.2 wider on each
            // side than halfWidth.
            const float m0 = side * (hx - 0.02f), m1 = side * (hx + 0.1f), m2 = side * (hx + 0.2f);
            m.Box({std::min(m0, m1), belt + 0.08f, s.cabFront - 0.12f}, {std::max(m0, m1), belt + 0.12f, s.cabFront - 0.08f}, Trim);
            m.Box({std::min(m1, m2), belt + 0.02f, s.cabFront - 0.14f}, {std::max(m1, m2), belt + 0.22f, s.cabFront - 0.08f}, Trim);
            // Door handle.
            const float h0 = side * hx, h1 = side * (hx + 0.015f);
            m.Box({std::min(h0, h1), belt - 0.12f, s.cabBack + 0.35f}, {std::max(h0, h1), belt - 0.08f, s.cabBack + 0.5f}, Trim);
        }
    }
}

ModelNodeDesc Node(std::string name, Vector3 position = Vector3(0.0f)) {
    ModelNodeDesc n;
    n.name = std::move(name);
    n.position = position;
    return n;
}

// Adds "<base>_LOD0" to "_LOD2" as children of parent, each built by build(mesh, lod).
void AddLods(ModelDesc& d, ModelNodeDesc& parent, const std::string& base, const std::function<void(ShapeMesh&, int)>& build) {
    // The suffix is the level's number, and the node and its mesh share the name. A level whose
    // build adds nothing gets no mesh and no node.
    for (int lod = 0; lod < 3; ++lod) {
        ShapeMesh m(base + "_LOD" + std::to_string(lod));
        build(m, lod);
        if (m.empty()) continue;
        d.meshes.push_back(m.Take());
        ModelNodeDesc n = Node(base + "_LOD" + std::to_string(lod));
        n.mesh = static_cast<int>(d.meshes.size()) - 1;
        parent.children.push_back(n);
    }
}

bool Write(const std::string& root, const std::string& relative, const ModelDesc& model) { return WriteModel(root, relative, model); }

ModelDesc BodyModel(const BodySpec& s) {
    ModelDesc d;
    d.materials = Palette(false);
    ModelNodeDesc body = Node("Body");
    AddLods(d, body, "Body", [&](ShapeMesh& m, int lod) { BuildBody(m, s, lod); });
    // push_back stores a copy, so the node goes in after its levels; a child added to body from
    // here on would not reach the model.
    d.roots.push_back(body);
    ModelNodeDesc points = Node("PartInstallPoints");
    for (const auto& [name, at] : s.installPoints) points.children.push_back(Node(name, at));
    d.roots.push_back(points);
    d.roots.push_back(Node("ChassisPoint", Vector3(0.0f, s.chassisPointY, 0.0f)));
    d.roots.push_back(Node("InteriorCamera", Vector3(-0.4f, s.roof - 0.35f, (s.cabBack + s.cabFront) * 0.5f)));
    return d;
}

// A plain wheel of radius 0.5 and width 0.3 about its axle (x): tread blocks on the tyre, a
// painted rim with a hub; the rims and tyres of the catalogue replace it.
ModelDesc WheelModel() {
    ModelDesc d;
    d.materials = Palette(false);
    ModelNodeDesc wheel = Node("Wheel");
    AddLods(d, wheel, "Wheel", [](ShapeMesh& m, int lod) {
        const int segments = lod == 0 ? 28 : lod == 1 ? 16 : 10;
        // At level 0 the tyre is 0.47 and the tread blocks make up the 0.5; the other levels use
        // the full radius, so the wheel stands equally high in all three.
        m.CylinderX(-0.15f, 0.15f, 0, 0, lod == 0 ? 0.47f : 0.5f, segments, Rubber);
        if (lod == 0) {
            // Tread blocks, staggered, so the wheel visibly turns.
            for (int i = 0; i < 20; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 20.0f;
                const float x0 = (i % 2) ? -0.14f : -0.02f, x1 = x0 + 0.16f;
                // c points out from the axle and t along the turn. A block is 0.1 long, and 20 of
                // them round a 0.5 radius are 0.157 apart, which leaves gaps between them. The
                // foot at 0.465 is sunk into the tyre so that no light shows under it.
                const Vector3 c(0, std::sin(a), std::cos(a));
                const Vector3 t(0, std::cos(a), -std::sin(a));
                const Vector3 p0 = c * 0.465f - t * 0.05f, p1 = c * 0.465f + t * 0.05f, q0 = c * 0.5f - t * 0.05f, q1 = c * 0.5f + t * 0.05f;
                const Vector3 corners[8] = {{x0, p0.y, p0.z}, {x0, p1.y, p1.z}, {x1, p1.y, p1.z}, {x1, p0.y, p0.z},
                                            {x0, q0.y, q0.z}, {x0, q1.y, q1.z}, {x1, q1.y, q1.z}, {x1, q0.y, q0.z}};
                m.Hexahedron(corners, Rubber);
            }
        }
        // This is 0.005 wider than the tyre on each side, or its end faces would lie in the tyre's
        // and flicker.
        m.CylinderX(-0.155f, 0.155f, 0, 0, 0.3f, segments, Metal);
        if (lod <= 1) m.CylinderX(-0.17f, 0.17f, 0, 0, 0.09f, 8, Frame);
        if (lod == 0)
            for (int i = 0; i < 6; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
                const float y = std::sin(a) * 0.19f, z = std::cos(a) * 0.19f;
                m.Box({0.15f, y - 0.025f, z - 0.025f}, {0.165f, y + 0.025f, z + 0.025f}, Frame);
                m.Box({-0.165f, y - 0.025f, z - 0.025f}, {-0.15f, y + 0.025f, z + 0.025f}, Frame);
            }
    });
    d.roots.push_back(wheel);
    return d;
}

// A body part: its meshes under "Meshes", and the points further parts mount on.
ModelDesc PartModel(const std::string& name, const std::function<void(ShapeMesh&, int)>& build,
                    std::vector<std::pair<std::string, Vector3>> points = {}) {
    ModelDesc d;
    d.materials = Palette(true);
    ModelNodeDesc meshes = Node("Meshes");
    AddLods(d, meshes, name, build);
    d.roots.push_back(meshes);
    if (!points.empty()) {
        ModelNodeDesc ip = Node("InstallPoints");
        for (const auto& [n, at] : points) ip.children.push_back(Node(n, at));
        d.roots.push_back(ip);
    }
    return d;
}

struct PartSet {
    std::string prefix;  // file prefix, one set per body width
    float halfWidth;
};

// The parts are modelled about the origin, which is where they mount. Bumpers, racks and side
// steps take their width from hx, while winches, snorkels and hitches are the same in all sets.
// The buggy and the dozer, both 0.72, get equal shapes under two prefixes.
bool WriteParts(const std::string& root, const PartSet& p) {
    const float hx = p.halfWidth;
    const std::string dir = "Models/Parts/" + p.prefix + "_";
    // The &= below evaluates its right side whatever ok holds, so one failed file does not keep
    // the rest from being tried.
    bool ok = true;
    // Front bumpers: a plain one, and a steel one with a winch plate and guard.
    ok &= Write(root, dir + "bumper_front_stock.glb", PartModel("BumperFront", [=](ShapeMesh& m, int lod) {
        m.Tapered({-hx, -0.12f, -0.1f}, {hx, 0.12f, 0.12f}, 0.0f, 0.0f, lod == 2 ? 0.0f : 0.05f, lod == 2 ? Trim : Paint);
        if (lod == 0) m.Box({-hx * 0.35f, -0.16f, 0.0f}, {hx * 0.35f, -0.1f, 0.1f}, Trim);
    }));
    ok &= Write(root, dir + "bumper_front_steel.glb", PartModel("BumperFront", [=](ShapeMesh& m, int lod) {
        m.Box({-hx - 0.04f, -0.14f, -0.1f}, {hx + 0.04f, 0.14f, 0.16f}, Metal);
        if (lod <= 1) {
            m.Box({-hx * 0.45f, 0.14f, 0.1f}, {-hx * 0.38f, 0.55f, 0.16f}, Metal);
            m.Box({hx * 0.38f, 0.14f, 0.1f}, {hx * 0.45f, 0.55f, 0.16f}, Metal);
            m.Box({-hx * 0.45f, 0.5f, 0.1f}, {hx * 0.45f, 0.55f, 0.16f}, Metal);
        }
        if (lod == 0)
            for (float side : {-1.0f, 1.0f}) m.Box({side * hx * 0.8f - 0.05f, 0.0f, 0.16f}, {side * hx * 0.8f + 0.05f, 0.08f, 0.2f}, Trim);
    }, {{"winch", Vector3(0, 0.02f, 0.12f)}}));
    // Hitches chain through these points. On the scout the bumper mounts at (0, 0.62, -2.36), its
    // tow_hitch adds (0, -0.05, -0.12) and the ball's HitchPoint (0, 0.06, -0.28), which puts the
    // ball at (0, 0.63, -2.76).
    ok &= Write(root, dir + "bumper_rear_stock.glb", PartModel("BumperRear", [=](ShapeMesh& m, int lod) {
        m.Tapered({-hx, -0.11f, -0.12f}, {hx, 0.11f, 0.08f}, 0.0f, lod == 2 ? 0.0f : 0.04f, 0.0f, lod == 2 ? Trim : Paint);
    }, {{"tow_hitch", Vector3(0, -0.05f, -0.12f)}}));
    ok &= Write(root, dir + "bumper_rear_steel.glb", PartModel("BumperRear", [=](ShapeMesh& m, int lod) {
        m.Box({-hx - 0.03f, -0.13f, -0.16f}, {hx + 0.03f, 0.13f, 0.08f}, Metal);
        if (lod == 0)
            for (float side : {-1.0f, 1.0f}) m.Box({side * hx * 0.75f - 0.06f, 0.13f, -0.16f}, {side * hx * 0.75f + 0.06f, 0.18f, -0.04f}, Trim);
    }, {{"tow_hitch", Vector3(0, -0.06f, -0.16f)}}));
    ok &= Write(root, dir + "roof_rack_basket.glb", PartModel("RoofRack", [=](ShapeMesh& m, int lod) {
        const float w = hx * 0.82f, t = 0.025f;
        m.Box({-w, 0.0f, -0.7f}, {w, 0.03f, 0.6f}, Frame);
        for (float side : {-1.0f, 1.0f}) m.Box({side * w - t, 0.03f, -0.7f}, {side * w + t, 0.15f, 0.6f}, Frame);
        if (lod <= 1) {
            m.Box({-w, 0.03f, 0.58f}, {w, 0.15f, 0.62f}, Frame);
            m.Box({-w, 0.03f, -0.72f}, {w, 0.15f, -0.68f}, Frame);
        }
        if (lod == 0)
            for (int i = -3; i <= 3; ++i) m.Box({-w, 0.0f, i * 0.18f - 0.012f}, {w, 0.035f, i * 0.18f + 0.012f}, Frame);
    }));
    ok &= Write(root, dir + "roof_rack_lightbar.glb", PartModel("RoofRack", [=](ShapeMesh& m, int lod) {
        const float w = hx * 0.8f;
        m.Box({-w, 0.0f, 0.3f}, {w, 0.05f, 0.4f}, Frame);
        m.Box({-w * 0.9f, 0.05f, 0.34f}, {w * 0.9f, 0.17f, 0.44f}, Trim);
        if (lod <= 1) m.Box({-w * 0.85f, 0.07f, 0.44f}, {w * 0.85f, 0.15f, 0.455f}, HeadLight);
        if (lod == 0)
            for (float side : {-1.0f, 1.0f}) m.Box({side * w - 0.03f, -0.12f, 0.32f}, {side * w + 0.03f, 0.02f, 0.38f}, Frame);
    }));
    ok &= Write(root, dir + "snorkel_stock.glb", PartModel("Snorkel", [=](ShapeMesh& m, int lod) {
        const int seg = lod == 0 ? 10 : 6;
        // Measured up from the mount: that is at 0.9 on the scout, so the head spans 1.85 to 2.02,
        // about the roof's 1.9.
        m.Box({-0.06f, 0.0f, -0.06f}, {0.06f, 1.0f, 0.06f}, Trim);
        if (lod <= 1) m.Box({-0.07f, 0.95f, -0.05f}, {0.07f, 1.12f, 0.22f}, Trim);
        if (lod == 0) m.CylinderX(-0.07f, 0.07f, 1.04f, 0.23f, 0.06f, seg, Frame);
    }));
    ok &= Write(root, dir + "snorkel_tall.glb", PartModel("Snorkel", [=](ShapeMesh& m, int lod) {
        m.Box({-0.07f, 0.0f, -0.07f}, {0.07f, 1.35f, 0.07f}, Metal);
        if (lod <= 1) m.Box({-0.09f, 1.3f, -0.09f}, {0.09f, 1.45f, 0.12f}, Metal);
    }));
    ok &= Write(root, dir + "winch_standard.glb", PartModel("Winch", [=](ShapeMesh& m, int lod) {
        m.CylinderX(-0.22f, 0.22f, 0.0f, 0.05f, 0.08f, lod == 0 ? 12 : 6, Frame);
        // The comma keeps both side plates under the one if.
        if (lod <= 1) m.Box({-0.28f, -0.09f, -0.03f}, {-0.2f, 0.09f, 0.13f}, Trim), m.Box({0.2f, -0.09f, -0.03f}, {0.28f, 0.09f, 0.13f}, Trim);
    }));
    ok &= Write(root, dir + "winch_heavy.glb", PartModel("Winch", [=](ShapeMesh& m, int lod) {
        m.CylinderX(-0.28f, 0.28f, 0.0f, 0.06f, 0.1f, lod == 0 ? 14 : 6, Metal);
        if (lod <= 1) m.Box({-0.36f, -0.11f, -0.04f}, {-0.26f, 0.11f, 0.16f}, Trim), m.Box({0.26f, -0.11f, -0.04f}, {0.36f, 0.11f, 0.16f}, Trim);
    }));
    ok &= Write(root, dir + "tow_hitch_ball.glb", PartModel("TowHitch", [=](ShapeMesh& m, int lod) {
        m.Box({-0.04f, -0.04f, -0.3f}, {0.04f, 0.04f, 0.0f}, Metal);
        // HitchPoint below is the centre of this ball, y 0.06 and z -0.28, so the two have to move
        // together. The point stays in the model at level 2, which has no ball.
        if (lod <= 1) m.CylinderX(-0.04f, 0.04f, 0.06f, -0.28f, 0.04f, lod == 0 ? 10 : 6, Metal);
    }, {{"HitchPoint", Vector3(0, 0.06f, -0.28f)}}));
    ok &= Write(root, dir + "tow_hitch_pintle.glb", PartModel("TowHitch", [=](ShapeMesh& m, int lod) {
        m.Box({-0.06f, -0.06f, -0.28f}, {0.06f, 0.06f, 0.0f}, Frame);
        if (lod <= 1) m.Box({-0.08f, -0.02f, -0.4f}, {0.08f, 0.08f, -0.26f}, Metal);
    }, {{"HitchPoint", Vector3(0, 0.03f, -0.34f)}}));
    ok &= Write(root, dir + "side_steps_tube.glb", PartModel("SideSteps", [=](ShapeMesh& m, int lod) {
        // Both sides are in one mesh, which is why the body gives a single side_steps point at x =
        // 0.
        for (float side : {-1.0f, 1.0f}) {
            m.Box({side * hx - 0.05f, -0.04f, -0.7f}, {side * hx + 0.05f, 0.04f, 0.7f}, Frame);
            if (lod == 0) m.Box({side * hx - 0.04f, 0.04f, -0.5f}, {side * hx + 0.04f, 0.1f, 0.5f}, Trim);
        }
    }));
    ok &= Write(root, dir + "side_steps_board.glb", PartModel("SideSteps", [=](ShapeMesh& m, int lod) {
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * (hx - 0.05f), x1 = side * (hx + 0.14f);
            m.Box({std::min(x0, x1), -0.03f, -0.75f}, {std::max(x0, x1), 0.03f, 0.75f}, lod == 2 ? Trim : Paint);
        }
    }));
    return ok;
}

// The garage: a floor, three walls (open above, for the sun) with a roller door, a round stand, strip lights and benches.
ModelDesc GarageModel() {
    ModelDesc d;
    d.materials = Palette(false);
    // The room reuses the vehicle slots under other names: a shape that says Paint here comes out
    // as concrete. Replacing whole entries drops their dirt values and keeps the indices valid;
    // Glass, HeadLight and Rubber stay as they were.
    d.materials[Paint] = {"Concrete", "", Color(0.42f, 0.42f, 0.44f, 1), 0.0f, 0.15f, Color::Black(), {}, {}};
    d.materials[Trim] = {"Wall", "", Color(0.55f, 0.57f, 0.6f, 1), 0.0f, 0.05f, Color::Black(), {}, {}};
    d.materials[Metal] = {"Steel", "", Color(0.6f, 0.62f, 0.65f, 1), 0.7f, 0.6f, Color::Black(), {}, {}};
    d.materials[Frame] = {"Stand", "", Color(0.2f, 0.21f, 0.23f, 1), 0.3f, 0.5f, Color::Black(), {}, {}};
    d.materials[TailLight] = {"Accent", "", Color(0.95f, 0.55f, 0.1f, 1), 0.0f, 0.3f, Color::Black(), {}, {}};
    ModelNodeDesc env = Node("Garage");
    ShapeMesh room("Room");
    room.Box({-14, -0.2f, -14}, {14, 0.0f, 10}, Paint);
    room.Box({-14, 0, -14}, {14, 7, -13.6f}, Trim);
    room.Box({-14, 0, -14}, {-13.6f, 7, 10}, Trim);
    room.Box({13.6f, 0, -14}, {14, 7, 10}, Trim);
    // Roller door on the back wall, with its frame.
    room.Box({-4.5f, 0.0f, -13.62f}, {4.5f, 5.0f, -13.5f}, Metal);
    for (int i = 0; i < 10; ++i) room.Box({-4.5f, 0.25f + i * 0.5f, -13.5f}, {4.5f, 0.29f + i * 0.5f, -13.45f}, Frame);
    room.Box({-4.9f, 0.0f, -13.6f}, {-4.5f, 5.4f, -13.3f}, TailLight);
    room.Box({4.5f, 0.0f, -13.6f}, {4.9f, 5.4f, -13.3f}, TailLight);
    room.Box({-4.9f, 5.0f, -13.6f}, {4.9f, 5.4f, -13.3f}, TailLight);
    // Strip lights on the back and left walls, under their tops. The room has no roof and the sun
    // shines in from above, so a light hung in the open would throw its shadow across the stand;
    // on a wall its shadow falls inside the wall's own.
    for (float x : {-9.0f, 0.0f, 9.0f}) room.Box({x - 1.2f, 6.2f, -13.6f}, {x + 1.2f, 6.35f, -13.45f}, HeadLight);
    for (float z : {-7.0f, 0.0f, 7.0f}) room.Box({-13.6f, 6.2f, z - 1.2f}, {-13.45f, 6.35f, z + 1.2f}, HeadLight);
    // Benches and tyre stacks along the walls.
    for (float x : {-9.0f, 8.0f}) {
        room.Box({x - 1.5f, 0.0f, -13.55f}, {x + 1.5f, 0.9f, -12.8f}, Frame);
        room.Box({x - 1.6f, 0.9f, -13.6f}, {x + 1.6f, 0.95f, -12.7f}, Metal);
        room.Box({x - 1.5f, 1.6f, -13.6f}, {x + 1.5f, 2.6f, -13.55f}, Metal);
    }
    for (int i = 0; i < 4; ++i) room.CylinderX(-13.5f, -13.2f, 0.35f + i * 0.32f, -9.0f, 0.35f, 14, Rubber);
    d.meshes.push_back(room.Take());
    ModelNodeDesc roomNode = Node("Room");
    roomNode.mesh = static_cast<int>(d.meshes.size()) - 1;
    // The room holds the camera, the stand and the truck: drawn last, only what they leave open is shaded.
    roomNode.encloses = true;
    env.children.push_back(roomNode);
    // The stand: a low turntable, its axis made vertical by turning the x-axis cylinder.
    ShapeMesh stand("Stand");
    // Along x here, up after the turn below. With the 0.25 offset the drum spans y 0 to 0.25, the
    // steel plate's top comes to 0.255, and the accent ring, 0.15 more in radius than the drum,
    // spans -0.02 to 0.05 at its foot.
    stand.CylinderX(-0.25f, 0.0f, 0, 0, 3.3f, 40, Frame);
    stand.CylinderX(-0.02f, 0.005f, 0, 0, 3.0f, 40, Metal);
    stand.CylinderX(-0.27f, -0.2f, 0, 0, 3.45f, 40, TailLight);
    d.meshes.push_back(stand.Take());
    ModelNodeDesc standNode = Node("Stand");
    standNode.mesh = static_cast<int>(d.meshes.size()) - 1;
    standNode.position = Vector3(0, 0.25f, 0);
    standNode.rotation = eng::Quat::Euler(0, 0, 90);
    env.children.push_back(standNode);
    d.roots.push_back(env);
    return d;
}

}  // namespace

std::vector<eng::ModelMaterialDesc> VehiclePalette(bool partPaint) { return Palette(partPaint); }
eng::ModelNodeDesc ModelNode(std::string name, Vector3 position) { return Node(std::move(name), position); }

bool WriteVehicleModels(const std::string& root) {
    bool ok = true;
    ok &= Write(root, "Models/Garage/garage.glb", GarageModel());
    ok &= Write(root, "Models/Wheels/wheel_basic.glb", WheelModel());

    // Derived from the finished measures so that parts follow the body: the scout's front bumper
    // lands at (0, 0.62, 2.36), 0.01 ahead of the nose. The snorkel is on the +x side, 0.03 off
    // the panel.
    auto points = [](const BodySpec& b) {
        return std::vector<std::pair<std::string, Vector3>>{
            {"front_bumper", {0, b.bottom + 0.07f, b.front + 0.01f}},
            {"rear_bumper", {0, b.bottom + 0.07f, b.back - 0.01f}},
            {"roof_rack", {0, b.roof, (b.cabBack + b.cabFront) * 0.5f - 0.05f}},
            {"snorkel", {b.halfWidth + 0.03f, b.bottom + 0.35f, b.cabFront - 0.15f}},
            {"side_steps", {0, b.bottom - 0.05f, (b.cabBack + b.cabFront) * 0.5f}}};
    };
    // The starter pickup: a crew of two, an open bed, 4x4.
    BodySpec scout;
    // Sets nothing but the path: the scout is the set of BodySpec defaults. Changing a default
    // alters the scout and any body below that does not override it, such as the pickup, which
    // keeps bottom, windscreenSlope and rear.
    scout.file = "Models/Vehicles/scout_4x4.glb";
    // A longer, heavier pickup.
    BodySpec pickup;
    pickup.file = "Models/Vehicles/pickup_classic.glb";
    pickup.halfWidth = 0.97f;
    pickup.front = 2.55f;
    pickup.cabFront = 0.95f;
    pickup.cabBack = -0.6f;
    pickup.back = -2.5f;
    pickup.hoodTop = 1.25f;
    pickup.roof = 1.95f;
    pickup.rearTop = 1.25f;
    pickup.wheelZ = {1.65f, -1.6f};
    pickup.wheelRadius = 0.44f;
    pickup.wheelY = 0.44f;
    pickup.chassisPointY = 0.99f;
    // A light buggy: a short nose, a roll cage over an open tub.
    BodySpec buggy;
    buggy.file = "Models/Vehicles/buggy_rwd.glb";
    buggy.rear = BodySpec::Rear::Cage;
    buggy.halfWidth = 0.72f;
    buggy.bottom = 0.5f;
    buggy.front = 1.75f;
    buggy.cabFront = 0.55f;
    buggy.cabBack = -0.2f;
    buggy.back = -1.65f;
    buggy.hoodTop = 0.95f;
    buggy.roof = 1.55f;
    buggy.rearTop = 1.0f;
    buggy.windscreenSlope = 0.25f;
    buggy.wheelZ = {1.2f, -1.15f};
    buggy.wheelRadius = 0.4f;
    buggy.wheelY = 0.4f;
    buggy.chassisPointY = 0.97f;
    // A heavy off-roader: tall, wide, a closed body behind the cab.
    BodySpec crawler;
    crawler.file = "Models/Vehicles/crawler_proto.glb";
    crawler.rear = BodySpec::Rear::Box;
    crawler.halfWidth = 1.0f;
    crawler.bottom = 0.72f;
    crawler.front = 2.35f;
    crawler.cabFront = 0.9f;
    crawler.cabBack = -0.5f;
    crawler.back = -2.3f;
    crawler.hoodTop = 1.4f;
    crawler.roof = 2.15f;
    crawler.rearTop = 2.05f;
    crawler.wheelZ = {1.5f, -1.5f};
    crawler.wheelRadius = 0.52f;
    crawler.wheelY = 0.52f;
    crawler.chassisPointY = 1.09f;
    // A 6x6 truck: a cab-over-engine front, a cargo box over the tandem axles.
    BodySpec hauler;
    hauler.file = "Models/Vehicles/hauler_6x6.glb";
    hauler.rear = BodySpec::Rear::Box;
    hauler.halfWidth = 1.2f;
    hauler.bottom = 0.95f;
    hauler.front = 3.6f;
    hauler.cabFront = 2.9f;
    hauler.cabBack = 1.3f;
    hauler.back = -3.4f;
    hauler.hoodTop = 1.9f;
    hauler.roof = 2.95f;
    hauler.rearTop = 2.8f;
    hauler.windscreenSlope = 0.2f;
    // The two rear openings are -3.13 to -1.77 and -1.68 to -0.32, which leaves a 0.09 strip of
    // panel between them. A larger radius or closer axles would merge them.
    hauler.wheelZ = {2.4f, -1.0f, -2.45f};
    hauler.wheelRadius = 0.58f;
    hauler.wheelY = 0.58f;
    hauler.chassisPointY = 1.19f;
    // A tracked machine: a low hull, a cabin, an engine deck.
    BodySpec dozer;
    dozer.file = "Models/Vehicles/dozer_tracks.glb";
    dozer.rear = BodySpec::Rear::Hull;
    dozer.halfWidth = 0.72f;
    dozer.bottom = 0.75f;
    dozer.front = 2.1f;
    dozer.cabFront = 0.4f;
    dozer.cabBack = -0.7f;
    dozer.back = -2.0f;
    dozer.hoodTop = 1.35f;
    dozer.roof = 2.3f;
    dozer.rearTop = 1.45f;
    dozer.windscreenSlope = 0.1f;
    // Must be emptied, or the two default axles would cut openings into the hull. With none,
    // wheelRadius and wheelY have no effect on the mesh.
    dozer.wheelZ = {};
    dozer.wheelRadius = 0.32f;
    dozer.wheelY = 0.32f;
    dozer.chassisPointY = 0.85f;
    // Pointers, so that the loop fills installPoints in the specs themselves and BodyModel, which
    // runs next, sees them. The prefix names the part files and the half width sizes them. A spec
    // missing from this list is not written.
    const std::pair<BodySpec*, const char*> bodies[] = {{&scout, "scout"},     {&pickup, "pickup"}, {&buggy, "buggy"},
                                                       {&crawler, "crawler"}, {&hauler, "hauler"}, {&dozer, "dozer"}};
    for (const auto& [body, prefix] : bodies) {
        body->installPoints = points(*body);
        ok &= Write(root, body->file, BodyModel(*body));
        ok &= WriteParts(root, {prefix, body->halfWidth});
    }
    return ok;
}

}  // namespace contentgen
