#include "tools/contentgen/TrackModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "platform/render/ModelWriter.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelMaterialDesc;
using eng::ModelMeshDesc;
using eng::ModelNodeDesc;
using eng::Vector2;

enum TrackMat { Belt = 0, Wheel, Hub, TrackMatCount };

// The track at scale 1, in the track's own frame: its length along x (forward on the right track),
// up along y, its width along z, the origin at the hub of the wheel it rides on. The belt's
// running surface is track size (0.63 m) below the hub, so a wheel of that radius stands where the
// belt touches the ground.
constexpr float kSize = 0.63f;
constexpr float kWidth = 0.3f;
constexpr float kThickness = 0.07f;
constexpr float kHalfLength = 1.55f;   // from the hub to the idler and sprocket centres
constexpr float kEndRadius = 0.42f;    // idler and sprocket, to the belt's inner face
constexpr float kEndY = kEndRadius + kThickness - kSize;  // their centres, so the belt runs flat below
constexpr float kTile = 0.3f;          // m of belt per repeat of its texture

// The belt's centre line (inner face) as a closed loop, with the distance run from its start: the
// bottom run from the rear to the front, round the idler, the top run back, round the sprocket.
struct LoopPoint {
    Vector2 p;       // (along, up)
    Vector2 out;     // outward normal
    float distance;  // m from the start
};

std::vector<LoopPoint> BeltLoop(int arcSegments) {
    std::vector<LoopPoint> loop;
    auto add = [&](Vector2 p, Vector2 out) {
        const float d = loop.empty() ? 0.0f : loop.back().distance + glm::length(p - loop.back().p);
        loop.push_back({p, out, d});
    };
    const float bottom = kEndY - kEndRadius, top = kEndY + kEndRadius;
    add({-kHalfLength, bottom}, {0, -1});
    for (int i = 0; i <= arcSegments; ++i) {  // front: from below, round to above
        const float a = -glm::pi<float>() * 0.5f + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(arcSegments);
        add({kHalfLength + kEndRadius * std::cos(a), kEndY + kEndRadius * std::sin(a)}, {std::cos(a), std::sin(a)});
    }
    add({-kHalfLength, top}, {0, 1});
    for (int i = 1; i <= arcSegments; ++i) {  // rear: from above, round to below
        const float a = glm::pi<float>() * 0.5f + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(arcSegments);
        add({-kHalfLength + kEndRadius * std::cos(a), kEndY + kEndRadius * std::sin(a)}, {std::cos(a), std::sin(a)});
    }
    return loop;
}

// A quad with its own texture coordinates, wound clockwise seen from outward.
void Quad(ModelMeshDesc& m, const eng::Vector3 (&p)[4], const Vector2 (&uv)[4], const eng::Vector3& outward, int material) {
    eng::Vector3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (glm::length(n) < 1e-9f) return;
    n = glm::normalize(n);
    const bool flip = glm::dot(n, outward) < 0.0f;
    if (flip) n = -n;
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
    std::vector<uint32_t>* indices = nullptr;
    for (auto& [list, mat] : m.primitives)
        if (mat == material) indices = &list;
    if (!indices) {
        m.primitives.push_back({{}, material});
        indices = &m.primitives.back().first;
    }
    if (flip) indices->insert(indices->end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else indices->insert(indices->end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// One belt; mirror turns it for the left track, whose x runs backwards. The texture's u runs
// along the loop, so a growing offset moves the running surface back under the vehicle.
ModelMeshDesc BeltMesh(const std::string& name, int lod, bool mirror) {
    ModelMeshDesc m;
    m.name = name;
    const int arcs = lod == 0 ? 10 : lod == 1 ? 5 : 2;
    const std::vector<LoopPoint> loop = BeltLoop(arcs);
    const float sx = mirror ? -1.0f : 1.0f;
    const float hz = kWidth * 0.5f;
    auto at = [&](const LoopPoint& l, float offset, float z) {
        const Vector2 q = l.p + l.out * offset;
        return eng::Vector3(sx * q.x, q.y, z);
    };
    for (size_t i = 0; i < loop.size(); ++i) {
        const LoopPoint& a = loop[i];
        const LoopPoint& b = loop[(i + 1) % loop.size()];
        const float ua = a.distance / kTile;
        const float ub = (i + 1 == loop.size() ? a.distance + glm::length(b.p - a.p) : b.distance) / kTile;
        const Vector2 mid = (a.out + b.out) * 0.5f;
        const eng::Vector3 outward(sx * mid.x, mid.y, 0.0f);
        // Running surface, with the tread picture.
        Quad(m, {at(a, kThickness, -hz), at(b, kThickness, -hz), at(b, kThickness, hz), at(a, kThickness, hz)},
             {{ua, 0}, {ub, 0}, {ub, 1}, {ua, 1}}, outward, Belt);
        if (lod == 2) continue;
        Quad(m, {at(a, 0, -hz), at(b, 0, -hz), at(b, 0, hz), at(a, 0, hz)}, {{ua, 0}, {ub, 0}, {ub, 1}, {ua, 1}},
             -outward, Belt);
        for (const float z : {-hz, hz})
            Quad(m, {at(a, 0, z), at(b, 0, z), at(b, kThickness, z), at(a, kThickness, z)},
                 {{ua, 0}, {ub, 0}, {ub, 0.1f}, {ua, 0.1f}}, eng::Vector3(0, 0, z), Belt);
    }
    return m;
}

// A road wheel about its own x axis (the axle), so that it turns as the vehicle's wheels do; its
// spokes show the turning.
ModelMeshDesc RoadWheelMesh(const std::string& name, float radius, int lod) {
    ShapeMesh s(name);
    const int segments = lod == 0 ? 20 : lod == 1 ? 12 : 8;
    const float hw = kWidth * 0.45f;
    s.CylinderX(-hw, hw, 0.0f, 0.0f, radius, segments, Wheel);
    if (lod < 2) {
        s.CylinderX(-hw - 0.02f, hw + 0.02f, 0.0f, 0.0f, radius * 0.35f, segments, Hub);
        for (int k = 0; k < 3; ++k) {  // spokes on both faces
            const float a = static_cast<float>(k) * glm::pi<float>() / 3.0f;
            const eng::Vector3 d(0.0f, std::sin(a), std::cos(a));
            const eng::Vector3 e(0.0f, -d.z, d.y);
            for (const float x : {-hw - 0.015f, hw + 0.015f}) {
                const eng::Vector3 c(x, 0, 0), w = e * 0.05f, l = d * (radius * 0.85f);
                s.Quad(c - l - w, c + l - w, c + l + w, c - l + w, eng::Vector3(x, 0, 0), Hub);
            }
        }
    }
    return s.Take();
}

ModelNodeDesc Named(std::string name, eng::Vector3 position = eng::Vector3(0.0f)) {
    ModelNodeDesc n;
    n.name = std::move(name);
    n.position = position;
    return n;
}

// One track: its three belt meshes and its visual road wheels (one mesh for every level).
ModelNodeDesc Track(ModelDesc& d, const std::string& side, bool mirror) {
    ModelNodeDesc track = Named("track_" + side);
    for (int lod = 0; lod < 3; ++lod) {
        d.meshes.push_back(BeltMesh("Tracks_LOD" + std::to_string(lod) + "_" + side, lod, mirror));
        ModelNodeDesc n = Named("Tracks_LOD" + std::to_string(lod));
        n.mesh = static_cast<int>(d.meshes.size()) - 1;
        track.children.push_back(n);
    }
    ModelNodeDesc wheels = Named("track_visual_wheels_" + side);
    const float sx = mirror ? -1.0f : 1.0f;
    constexpr float roadRadius = 0.27f;  // resting on the belt's inner face
    d.meshes.push_back(RoadWheelMesh("RoadWheel_" + side, roadRadius, 0));
    const int road = static_cast<int>(d.meshes.size()) - 1;
    d.meshes.push_back(RoadWheelMesh("EndWheel_" + side, kEndRadius - 0.06f, 0));
    const int end = static_cast<int>(d.meshes.size()) - 1;
    int k = 0;
    auto add = [&](float along, float y, int mesh) {
        ModelNodeDesc w = Named("wheel_" + std::to_string(k++), eng::Vector3(sx * along, y, 0.0f));
        w.mesh = mesh;
        wheels.children.push_back(w);
    };
    add(kHalfLength, kEndY, end);
    for (float along : {0.9f, 0.3f, -0.3f, -0.9f}) add(along, -kSize + kThickness + roadRadius, road);
    add(-kHalfLength, kEndY, end);
    track.children.push_back(wheels);
    return track;
}

ModelDesc TracksRigModel() {
    ModelDesc d;
    d.materials.resize(TrackMatCount);
    d.materials[Belt] = {"TrackBelt", "VehicleDirt", Color(1, 1, 1, 1), 0.1f, 0.2f, Color::Black(), {}, {}};
    d.materials[Wheel] = {"RoadWheel", "VehicleDirt", Color(0.16f, 0.16f, 0.17f, 1), 0.5f, 0.35f, Color::Black(), {}, {}};
    d.materials[Hub] = {"Hub", "VehicleDirt", Color(0.62f, 0.58f, 0.12f, 1), 0.3f, 0.4f, Color::Black(), {}, {}};
    for (auto& m : d.materials) {
        m.floats = {{"_DirtLevel", 0.0f}, {"_DirtSmoothness", 0.1f}, {"_DirtMetallic", 0.1f}, {"_DirtStartPoint", 0.0f},
                    {"_DirtEndPoint", 1.0f}, {"_DirtDistribution", 0.95f}};
        m.colors = {{"_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f)}};
    }
    ModelNodeDesc rig = Named("TracksRig");
    ModelNodeDesc root = Named("root");
    root.children.push_back(Track(d, "L", true));
    root.children.push_back(Track(d, "R", false));
    rig.children.push_back(root);
    d.roots.push_back(rig);
    return d;
}

// Grousers across the belt: dark steel plates with a lit leading edge and a worn centre line,
// repeating once per texture width along the belt.
eng::Image BeltPicture() {
    const int w = 128, h = 64;
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            const float plate = std::fmod(u * 2.0f, 1.0f);  // two plates per repeat
            float shade = 0.18f;
            if (plate < 0.12f) shade = 0.42f;                 // the grouser's lit edge
            else if (plate < 0.3f) shade = 0.3f;              // the grouser
            else if (plate > 0.94f) shade = 0.06f;            // the gap between plates
            if (std::fabs(v - 0.5f) < 0.04f && plate > 0.3f) shade *= 0.7f;  // the guide groove
            if (v < 0.05f || v > 0.95f) shade *= 0.6f;        // the plates' ends
            const float n = std::sin(static_cast<float>(x * 37 + y * 91) * 0.7f) * 0.02f;
            const float c = std::clamp(shade + n, 0.0f, 1.0f);
            img.SetPixel(x, y, eng::ColorBytes::FromColor(Color(c, c * 0.98f, c * 0.95f, 1.0f)));
        }
    return img;
}

}  // namespace

bool WriteTrackModels(const std::string& root) {
    bool ok = true;
    std::string error;
    const std::string model = "Models/Wheels/tracks_rig.glb";
    if (eng::ModelWriter::WriteGlb(TracksRigModel(), root + "/" + model, &error)) {
        std::printf("%s\n", model.c_str());
    } else {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        ok = false;
    }
    const std::string picture = "Pictures/Vehicles/track_belt.png";
    eng::Paths::EnsureDirectory(root + "/Pictures/Vehicles");
    if (eng::Png::WriteFile(root + "/" + picture, BeltPicture(), &error)) {
        std::printf("%s\n", picture.c_str());
    } else {
        std::fprintf(stderr, "contentgen: %s: %s\n", picture.c_str(), error.c_str());
        ok = false;
    }
    return ok;
}

}  // namespace contentgen
