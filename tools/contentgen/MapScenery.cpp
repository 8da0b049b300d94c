/*
 * Builds low-polygon models from cones, lumps and boxes, scatters trees and rocks over a finished
 * terrain, and writes placements and map layout as JSON text. Shape helpers add faces to a mesh,
 * which a model function then joins with its materials and nodes. Placement refers to the tree and
 * rock models only by their content paths. Each random choice there is a hash of the grid cell and
 * an offset seed, with no running state, so one cell's outcome can't shift another's. The layers
 * it returns are flat runs of five floats, a layout the JSON writer counts on.
 */
#include "tools/contentgen/MapScenery.h"

#include <cmath>
#include <cstdio>

#include "tools/contentgen/MapNoise.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelNodeDesc;
using eng::Vector3;

constexpr float kTau = 6.2831853f;

// A cone (or a frustum when top > 0) about y, sides only plus its base.
void Cone(ShapeMesh& m, float y0, float y1, float r0, float r1, int sides, float phase, int material) {
    const Vector3 axisBottom(0, y0, 0), axisTop(0, y1, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = phase + kTau * i / sides, a1 = phase + kTau * (i + 1) / sides;
        const Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        // The mean of the two edge directions points straight out of this side, so each side is
        // shaded flat.
        const Vector3 out = glm::normalize(d0 + d1);
        const Vector3 b0 = axisBottom + d0 * r0, b1 = axisBottom + d1 * r0;
        // With no top radius the upper two corners of a quad would coincide, so a pointed cone
        // takes one triangle per side, its direction tilted up a little.
        if (r1 <= 0.001f) m.Triangle(b0, b1, axisTop, out + Vector3(0, 0.3f, 0), material);
        else m.Quad(b0, b1, axisTop + d1 * r1, axisTop + d0 * r1, out, material);
        // The base is closed by a fan of triangles, but the top of a frustum stays open; models
        // hide it inside another shape.
        m.Triangle(b0, b1, axisBottom, Vector3(0, -1, 0), material);
    }
}

// A lumpy ball: rings of vertices pushed in and out by a hash, flat-shaded.
void Lump(ShapeMesh& m, const Vector3& centre, const Vector3& radii, int segments, int rings, uint32_t seed, float rough,
          int material) {
    // The column wraps with s % segments in both the angle and the hash, so the last column lands
    // exactly on the first and leaves no seam.
    auto point = [&](int s, int r) {
        const float v = static_cast<float>(r) / rings, a = kTau * static_cast<float>(s % segments) / segments;
        const float lat = (v - 0.5f) * 3.14159265f;
        // For a hash between 0 and 1, rough 0.35 scales a point by 0.825 to 1.175. The first and
        // last rings are left alone, because all their points must meet in one pole.
        const float k = 1.0f + rough * (Hash01(s % segments, r, seed) - 0.5f) * (r == 0 || r == rings ? 0.0f : 1.0f);
        return centre + Vector3(std::cos(lat) * std::sin(a) * radii.x, std::sin(lat) * radii.y, std::cos(lat) * std::cos(a) * radii.z) * k;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = point(s, r), b = point(s + 1, r), c = point(s + 1, r + 1), d = point(s, r + 1);
            const Vector3 out = (a + b + c + d) * 0.25f - centre;
            // At the lowest ring a and b are both the pole, and at the highest c and d are, so the
            // triangle that would have no area is left out.
            if (r > 0) m.Triangle(a, b, c, out, material);
            if (r < rings - 1) m.Triangle(a, c, d, out, material);
        }
}

// Both levels share one material list, so a material index must mean the same in each mesh. The
// nodes find their meshes by position, 0 and 1, which ties them to the order of d.meshes.
ModelDesc TwoLevels(eng::ModelMeshDesc lod0, eng::ModelMeshDesc lod1, std::vector<ModelMaterialDesc> materials) {
    ModelDesc d;
    d.materials = std::move(materials);
    lod0.name = "LOD0";
    lod1.name = "LOD1";
    d.meshes = {std::move(lod0), std::move(lod1)};
    ModelNodeDesc root{"Root", {}, {1, 0, 0, 0}, Vector3(1.0f), -1, {}};
    root.children.push_back({"LOD0", {}, {1, 0, 0, 0}, Vector3(1.0f), 0, {}});
    root.children.push_back({"LOD1", {}, {1, 0, 0, 0}, Vector3(1.0f), 1, {}});
    d.roots.push_back(std::move(root));
    return d;
}

ModelMaterialDesc Mat(const char* name, Color c, float smooth = 0.1f) {
    ModelMaterialDesc m;
    m.name = name;
    m.color = c;
    m.smoothness = smooth;
    return m;
}

// The last argument of each shape is an index into the materials listed at the end: 0 for the
// bark, 1 for the needles. The trunk's open top at 2.4 lies inside the lowest crown cone, which
// starts at 1.6. The coarse level merges the three crown cones into one with the same tip at 9.0,
// so the tree keeps its height when the level changes.
SceneryModel Pine() {
    ShapeMesh a("LOD0"), b("LOD1");
    Cone(a, 0.0f, 2.4f, 0.28f, 0.18f, 6, 0.0f, 0);
    Cone(a, 1.6f, 5.2f, 2.3f, 0.0f, 8, 0.2f, 1);
    Cone(a, 3.6f, 7.2f, 1.8f, 0.0f, 8, 0.6f, 1);
    Cone(a, 5.6f, 9.0f, 1.2f, 0.0f, 7, 0.1f, 1);
    Cone(b, 0.0f, 1.8f, 0.3f, 0.2f, 3, 0.0f, 0);
    Cone(b, 1.4f, 9.0f, 2.2f, 0.0f, 5, 0.3f, 1);
    return {"pine.glb", TwoLevels(a.Take(), b.Take(), {Mat("Bark", Color(0.30f, 0.21f, 0.14f, 1)), Mat("Needles", Color(0.13f, 0.27f, 0.14f, 1))})};
}

SceneryModel Broadleaf() {
    ShapeMesh a("LOD0"), b("LOD1");
    Cone(a, 0.0f, 3.4f, 0.35f, 0.22f, 6, 0.0f, 0);
    Lump(a, Vector3(0, 5.2f, 0), Vector3(2.8f, 2.4f, 2.8f), 9, 6, 11, 0.35f, 1);
    Lump(a, Vector3(1.0f, 6.3f, 0.6f), Vector3(1.6f, 1.4f, 1.6f), 7, 4, 12, 0.3f, 1);
    Cone(b, 0.0f, 3.0f, 0.35f, 0.25f, 3, 0.0f, 0);
    // One slightly larger lump stands in for the two of the fine level; its top is at 5.4 + 2.6 =
    // 8.0, against 6.3 + 1.4 = 7.7 there.
    Lump(b, Vector3(0, 5.4f, 0), Vector3(2.9f, 2.6f, 2.9f), 5, 3, 11, 0.2f, 1);
    return {"broadleaf.glb",
            TwoLevels(a.Take(), b.Take(), {Mat("Bark", Color(0.33f, 0.25f, 0.18f, 1)), Mat("Leaves", Color(0.24f, 0.38f, 0.15f, 1))})};
}

SceneryModel Rock() {
    ShapeMesh a("LOD0"), b("LOD1");
    // The lump reaches down to 0.35 - 0.75 = -0.4, so part of the rock is under its origin and
    // stays buried on uneven ground.
    Lump(a, Vector3(0, 0.35f, 0), Vector3(1.1f, 0.75f, 0.9f), 8, 5, 21, 0.45f, 0);
    Lump(b, Vector3(0, 0.35f, 0), Vector3(1.1f, 0.75f, 0.9f), 5, 3, 21, 0.3f, 0);
    return {"rock.glb", TwoLevels(a.Take(), b.Take(), {Mat("Rock", Color(0.50f, 0.48f, 0.45f, 1), 0.2f)})};
}

SceneryModel Boulder() {
    ShapeMesh a("LOD0"), b("LOD1");
    Lump(a, Vector3(0, 0.9f, 0), Vector3(2.2f, 1.6f, 1.9f), 9, 6, 31, 0.4f, 0);
    Lump(a, Vector3(1.4f, 0.5f, 0.8f), Vector3(1.0f, 0.8f, 0.9f), 6, 4, 32, 0.4f, 0);
    Lump(b, Vector3(0, 0.9f, 0), Vector3(2.3f, 1.6f, 2.0f), 5, 3, 31, 0.3f, 0);
    return {"boulder.glb", TwoLevels(a.Take(), b.Take(), {Mat("Rock", Color(0.45f, 0.43f, 0.40f, 1), 0.2f)})};
}

ModelDesc OneLevel(eng::ModelMeshDesc mesh, std::vector<ModelMaterialDesc> materials) {
    ModelDesc d;
    d.materials = std::move(materials);
    mesh.name = "Body";
    d.meshes = {std::move(mesh)};
    d.roots.push_back({"Body", {}, {1, 0, 0, 0}, Vector3(1.0f), 0, {}});
    return d;
}

// A lattice-less tower crane: the mast and its foot; the turning top (jib, counter-jib, cab and
// counterweight) is a model of its own, turned by the scene.
SceneryModel CraneBase() {
    ShapeMesh m("Body");
    m.Box(Vector3(-2.5f, 0.0f, -2.5f), Vector3(2.5f, 1.0f, 2.5f), 1);
    // The mast ends at y = 30, while the top is modelled with its jib starting at y = 0, so the
    // two join when the top stands 30 above this base.
    m.Box(Vector3(-0.9f, 1.0f, -0.9f), Vector3(0.9f, 30.0f, 0.9f), 0);
    return {"crane_base.glb", OneLevel(m.Take(), {Mat("CraneYellow", Color(0.85f, 0.62f, 0.10f, 1), 0.3f), Mat("Concrete", Color(0.55f, 0.55f, 0.52f, 1))})};
}

SceneryModel CraneTop() {
    ShapeMesh m("Body");
    m.Box(Vector3(-0.8f, 0.0f, -1.0f), Vector3(0.8f, 1.2f, 34.0f), 0);    // jib
    m.Box(Vector3(-0.8f, 0.0f, -12.0f), Vector3(0.8f, 1.0f, -1.0f), 0);   // counter-jib
    m.Box(Vector3(-1.4f, -1.6f, -12.0f), Vector3(1.4f, 0.0f, -9.0f), 1);  // counterweight
    // Half a width of 1.0 against the mast's 0.9 lets the cab enclose the mast's upper end as it
    // hangs below the joint.
    m.Box(Vector3(-1.0f, -2.2f, -1.0f), Vector3(1.0f, 0.0f, 1.0f), 2);    // cab
    m.Box(Vector3(-0.5f, 1.2f, -0.5f), Vector3(0.5f, 6.0f, 0.5f), 0);     // peak
    m.Box(Vector3(-0.1f, -14.0f, 24.9f), Vector3(0.1f, 0.0f, 25.1f), 1);  // hoist rope
    return {"crane_top.glb", OneLevel(m.Take(), {Mat("CraneYellow", Color(0.85f, 0.62f, 0.10f, 1), 0.3f),
                                                  Mat("Concrete", Color(0.45f, 0.45f, 0.43f, 1)), Mat("Cab", Color(0.20f, 0.25f, 0.30f, 1), 0.7f)})};
}

SceneryModel TurbineTower() {
    ShapeMesh m("Body");
    Cone(m, 0.0f, 40.0f, 1.4f, 0.8f, 10, 0.0f, 0);
    // The box starts at 39, below the tower's top at 40, and so covers the open end of the cone.
    m.Box(Vector3(-1.2f, 39.0f, -1.0f), Vector3(1.2f, 41.6f, 4.0f), 0);  // nacelle, rotor at its front (+z)
    return {"turbine_tower.glb", OneLevel(m.Take(), {Mat("White", Color(0.88f, 0.89f, 0.90f, 1), 0.4f)})};
}

// Three blades about the local X axis, which the scene points along the wind.
SceneryModel TurbineRotor() {
    ShapeMesh m("Body");
    m.CylinderX(-0.8f, 1.2f, 0.0f, 0.0f, 0.9f, 10, 0);
    for (int b = 0; b < 3; ++b) {
        const float a = kTau * b / 3.0f;
        // Two unit vectors at right angles in the plane the blades turn in. Blade 0 points along
        // +y with its width along z; the others follow at 120 and 240 degrees.
        const Vector3 along(0, std::cos(a), std::sin(a)), side(0, -std::sin(a), std::cos(a));
        // The root starts at 0.8, inside the hub's radius of 0.9, so no gap shows between them.
        const Vector3 root = along * 0.8f, tip = along * 18.0f;
        m.Quad(root - side * 0.7f + Vector3(0.15f, 0, 0), root + side * 0.7f + Vector3(0.15f, 0, 0), tip + side * 0.2f, tip - side * 0.2f,
               Vector3(1, 0, 0), 0);
        // The same corners again with the opposite direction, since a flat quad faces only one way
        // and the blade is seen from both.
        m.Quad(root - side * 0.7f + Vector3(0.15f, 0, 0), root + side * 0.7f + Vector3(0.15f, 0, 0), tip + side * 0.2f, tip - side * 0.2f,
               Vector3(-1, 0, 0), 0);
    }
    return {"turbine_rotor.glb", OneLevel(m.Take(), {Mat("White", Color(0.90f, 0.91f, 0.92f, 1), 0.4f)})};
}

// The five values and their order are a contract with SceneryJson, which starts a new line after
// every fifth number.
void Add(SceneryLayer& layer, float x, float y, float z, float yaw, float scale) {
    layer.instances.insert(layer.instances.end(), {x, y, z, yaw, scale});
}

}  // namespace

// Rounding to two decimals keeps tiny differences out of the files: 12.3456 becomes 12.35, and
// -0.004 would become "-0.00" but for the check below.
void AppendNumber(std::string& out, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    // "-0.00" and "0.00" are one number.
    out += (std::string(buf) == "-0.00") ? "0.00" : buf;
}

void AppendPoint(std::string& out, const eng::Vector3& p) {
    out += "[";
    AppendNumber(out, p.x), out += ", ", AppendNumber(out, p.y), out += ", ", AppendNumber(out, p.z);
    out += "]";
}

// Names are written as they stand, with no escaping, so they must not contain quotes or
// backslashes. An empty list adds nothing.
void AppendPoses(std::string& out, const std::vector<StartPoint>& poses, const char* between, PoseTurn turn) {
    for (size_t i = 0; i < poses.size(); ++i) {
        const StartPoint& s = poses[i];
        out += std::string(i ? between : "") + "{\"name\": \"" + s.name + "\", \"position\": ";
        AppendPoint(out, s.position);
        // This choice and the one after the number belong together: a yaw of 30 gives "yaw":
        // 30.00} or "rotation": [0, 30.00, 0]}, and the second form has a bracket to close.
        out += turn == PoseTurn::Yaw ? ", \"yaw\": " : ", \"rotation\": [0, ";
        AppendNumber(out, s.yaw);
        out += turn == PoseTurn::Yaw ? "}" : ", 0]}";
    }
}

// With Models/Scenery/ in front, the tree and rock file names must equal the paths PlaceScenery
// writes, or placed instances would refer to a model that isn't there.
std::vector<SceneryModel> SceneryModels() {
    return {Pine(), Broadleaf(), Rock(), Boulder(), CraneBase(), CraneTop(), TurbineTower(), TurbineRotor()};
}

// Each grid cell offers one candidate at a hashed spot inside it, which spreads the scenery
// without visible rows. Every hashed choice adds its own offset to the seed, 1 to 6 for trees and
// 11 to 16 for rocks; reusing one would tie two choices together, such as size and heading.
std::vector<SceneryLayer> PlaceScenery(const MapTerrain& t) {
    SceneryLayer pines{"Models/Scenery/pine.glb", {}}, broad{"Models/Scenery/broadleaf.glb", {}};
    SceneryLayer rocks{"Models/Scenery/rock.glb", {}}, boulders{"Models/Scenery/boulder.glb", {}};
    const bool forest = t.kind == MapKind::ForestValley;
    const Noise cover(t.seed + 77);
    const float waterTop = t.water.empty() ? -1e9f : t.water.front().level;
    const float treeCell = forest ? 9.0f : 14.0f;
    const int cells = static_cast<int>(t.size / treeCell);
    for (int cz = 0; cz < cells; ++cz)
        for (int cx = 0; cx < cells; ++cx) {
            const float x = (static_cast<float>(cx) + Hash01(cx, cz, t.seed + 1)) * treeCell;
            const float z = (static_cast<float>(cz) + Hash01(cx, cz, t.seed + 2)) * treeCell;
            const float h = t.HeightAt(x, z), slope = t.SlopeAt(x, z);
            // In the forest, noise of -0.2 or less gives no cover and 0.25 or more gives full
            // cover. Halfway, at 0.025, the mask is 0.5 and a candidate stands with a chance of
            // 0.5 × 0.75 = 0.375.
            const float mask = Smoothstep(forest ? -0.2f : 0.15f, forest ? 0.25f : 0.5f, cover.Fbm(x / 380.0f, z / 380.0f, 4));
            // Height above the river works as a test in the forest, where one water level spans
            // the map. In the quarry the pond lies at 57.2 or higher, above the mud flats at about
            // 52, so height would count the flats as wet and distance is used instead.
            const bool dry = forest ? h > waterTop + 1.2f : t.WaterDistanceAt(x, z) > 8.0f;
            if (slope > 30.0f || !dry || t.RoadDistanceAt(x, z) < 9.0f || t.WaterDistanceAt(x, z) < 5.0f || t.InMud(x, z) ||
                OnSessionGround(t, x, z) || t.OnRamp(x, z, 4.0f))
                continue;
            // Rejecting a cell uses up no random numbers, so a changed rule above affects only the
            // cells it applies to.
            if (Hash01(cx, cz, t.seed + 3) > mask * (forest ? 0.75f : 0.5f)) continue;
            const float yaw = Hash01(cx, cz, t.seed + 4) * 360.0f;
            const float scale = 0.75f + 0.6f * Hash01(cx, cz, t.seed + 5);
            // Pines take the heights and the steeper ground; broadleaves the valley floor.
            const bool pine = Hash01(cx, cz, t.seed + 6) < Smoothstep(60.0f, 150.0f, h + slope * 2.0f) * 0.8f + 0.15f;
            // The pine chance runs from 0.15 to 0.95, so both kinds can occur at any height.
            // Sinking the tree by 0.2 of its scale keeps the downhill edge of a trunk in the
            // ground: a pine's 0.28 radius on a 30 degree slope needs about 0.16.
            Add(pine ? pines : broad, x, h - 0.2f * scale, z, yaw, scale);
        }
    const float rockCell = forest ? 26.0f : 18.0f;
    const int rockCells = static_cast<int>(t.size / rockCell);
    for (int cz = 0; cz < rockCells; ++cz)
        for (int cx = 0; cx < rockCells; ++cx) {
            const float x = (static_cast<float>(cx) + Hash01(cx, cz, t.seed + 11)) * rockCell;
            const float z = (static_cast<float>(cz) + Hash01(cx, cz, t.seed + 12)) * rockCell;
            const float slope = t.SlopeAt(x, z);
            // Rocks may stand nearer to roads and water than trees do, and there is no upper limit
            // on slope.
            if (t.RoadDistanceAt(x, z) < 6.0f || t.InMud(x, z) || t.WaterDistanceAt(x, z) < 2.0f || OnSessionGround(t, x, z) ||
                t.OnRamp(x, z, 2.0f))
                continue;
            // The chance is 0.06 on level ground, 0.41 at 23 degrees and 0.76 from 32 degrees up,
            // so flat ground still gets a stray rock.
            const float want = Smoothstep(14.0f, 32.0f, slope) * 0.7f + 0.06f;
            if (Hash01(cx, cz, t.seed + 13) > want) continue;
            const float yaw = Hash01(cx, cz, t.seed + 14) * 360.0f;
            const float scale = 0.6f + 1.4f * Hash01(cx, cz, t.seed + 15);
            const bool big = Hash01(cx, cz, t.seed + 16) < 0.3f;
            Add(big ? boulders : rocks, x, t.HeightAt(x, z) - 0.35f * scale, z, yaw, scale);
        }
    return {pines, broad, rocks, boulders};
}

std::string SceneryJson(const std::vector<SceneryLayer>& layers) {
    std::string out = "{\"layers\": [\n";
    for (size_t i = 0; i < layers.size(); ++i) {
        out += "{\"model\": \"" + layers[i].model + "\", \"instances\": [";
        for (size_t k = 0; k < layers[i].instances.size(); ++k) {
            // One instance takes one line: a comma alone precedes k = 1 to 4, and a line break is
            // added at k = 5, where the next instance begins.
            if (k) out += k % 5 == 0 ? ",\n" : ",";
            AppendNumber(out, layers[i].instances[k]);
        }
        out += i + 1 < layers.size() ? "]},\n" : "]}\n";
    }
    return out + "]}\n";
}

std::string LayoutJson(const MapTerrain& t) {
    std::string out = "{\n\"size\": ";
    AppendNumber(out, t.size);
    out += ",\n\"heightScale\": ";
    AppendNumber(out, t.heightScale);
    // Named poses: {"name": ..., "position": [x, y, z], "yaw": degrees}.
    auto poses = [&out](const char* key, const std::vector<StartPoint>& list) {
        // Each key brings the comma that ends the entry before it, so something must already be
        // written, here the height scale.
        out += std::string(",\n\"") + key + "\": [";
        AppendPoses(out, list, ", ", PoseTurn::Yaw);
        out += "]";
    };
    poses("starts", t.starts);
    poses("landmarks", t.landmarks);
    out += ",\n\"water\": [";
    for (size_t i = 0; i < t.water.size(); ++i) {
        const WaterBody& w = t.water[i];
        out += std::string(i ? ", " : "") + "[";
        for (float v : {w.minX, w.minZ, w.maxX, w.maxZ, w.level}) AppendNumber(out, v), out += ", ";
        // Takes off the ", " left after the level; the loop above runs five times, so it is there
        // to remove.
        out.resize(out.size() - 2);
        out += "]";
    }
    out += "],\n\"mud\": [";
    for (size_t i = 0; i < t.mud.size(); ++i) {
        const MudPatch& m = t.mud[i];
        out += std::string(i ? ", " : "") + "[";
        AppendNumber(out, m.x), out += ", ", AppendNumber(out, m.z), out += ", ", AppendNumber(out, m.radius);
        out += ", ";
        // The fourth number is the ground height at the patch's centre, read from the terrain as
        // it stands after roads and ramps were carved.
        AppendNumber(out, t.HeightAt(m.x, m.z));
        out += "]";
    }
    out += "]\n}\n";
    return out;
}

}  // namespace contentgen
