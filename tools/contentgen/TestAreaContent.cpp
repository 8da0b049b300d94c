#include "tools/contentgen/TestAreaContent.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/core/Paths.h"
#include "tools/contentgen/ModelShapes.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ModelDesc;
using eng::ModelNodeDesc;

enum Material { Ground, Mud, Concrete, Rock, Marker, MaterialCount };

// One piece of the area: drawn as a box (or, with a rise, a wedge that climbs along -z) and
// held up by a box collider of the same place; a wedge's collider lies under its sloped top.
struct Piece {
    std::string name;
    Vector3 min, max;
    int material = Ground;
    float rise = 0.0f;
    const char* tag = nullptr;
};

// The vehicle starts at the origin facing -z with open ground ahead; the ramp is off to its
// right, the mud pit to its left and the rock garden beyond.
std::vector<Piece> Pieces() {
    std::vector<Piece> p;
    // The ground, cut round the mud pit at x 6..14, z -24..-10.
    p.push_back({"GroundWest", {-60, -1, -60}, {6, 0, 60}});
    p.push_back({"GroundEast", {14, -1, -60}, {60, 0, 60}});
    p.push_back({"GroundNorth", {6, -1, -10}, {14, 0, 60}});
    p.push_back({"GroundSouth", {6, -1, -60}, {14, 0, -24}});
    p.push_back({"MudPit", {6, -1.4f, -24}, {14, -0.35f, -10}, Mud, 0.0f, "MudSurface"});
    // A ramp 10 m long up to 1.1 m, its back a drop.
    p.push_back({"Ramp", {-11, 0, -26}, {-5, 0, -14}, Concrete, 1.1f});
    // The rock garden: blocks of different heights, close enough that a wheel climbs each.
    const float heights[] = {0.25f, 0.4f, 0.3f, 0.5f, 0.2f, 0.45f, 0.35f, 0.3f, 0.5f, 0.25f, 0.4f, 0.2f};
    for (int i = 0; i < 12; ++i) {
        const float x = -4.5f + static_cast<float>(i % 4) * 3.0f + ((i / 4) % 2 ? 1.2f : 0.0f);
        const float z = -40.0f - static_cast<float>(i / 4) * 3.2f;
        p.push_back({"Rock" + std::to_string(i + 1), {x - 0.8f, 0, z - 0.9f}, {x + 0.8f, heights[i], z + 0.9f}, Rock});
    }
    // Posts at the corners of the start box.
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 3.0f : -3.0f, z = i / 2 ? 4.0f : -4.0f;
        p.push_back({"Post" + std::to_string(i + 1), {x - 0.1f, 0, z - 0.1f}, {x + 0.1f, 0.8f, z + 0.1f}, Marker});
    }
    return p;
}

ModelDesc AreaModel(const std::vector<Piece>& pieces) {
    ModelDesc d;
    d.materials.resize(MaterialCount);
    d.materials[Ground] = {"Ground", "", Color(0.36f, 0.44f, 0.3f, 1), 0.0f, 0.1f, Color::Black(), {}, {}};
    d.materials[Mud] = {"Mud", "", Color(0.29f, 0.21f, 0.14f, 1), 0.0f, 0.45f, Color::Black(), {}, {}};
    d.materials[Concrete] = {"Concrete", "", Color(0.58f, 0.58f, 0.56f, 1), 0.0f, 0.2f, Color::Black(), {}, {}};
    d.materials[Rock] = {"Rock", "", Color(0.47f, 0.45f, 0.42f, 1), 0.0f, 0.15f, Color::Black(), {}, {}};
    d.materials[Marker] = {"Marker", "", Color(0.95f, 0.55f, 0.1f, 1), 0.0f, 0.3f, Color::Black(), {}, {}};
    ModelNodeDesc root;
    root.name = "TestArea";
    ShapeMesh mesh("Area");
    for (const Piece& piece : pieces) {
        if (piece.rise <= 0.0f) {
            mesh.Box(piece.min, piece.max, piece.material);
            continue;
        }
        // Corners: bottom four then top four, left-back, left-front, right-front, right-back; the
        // front (z high) stays on the ground, the back is raised.
        const Vector3& a = piece.min;
        const Vector3& b = piece.max;
        const Vector3 c[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, a.y, a.z},
                              {a.x, a.y + piece.rise, a.z}, {a.x, a.y + 0.001f, b.z}, {b.x, a.y + 0.001f, b.z},
                              {b.x, a.y + piece.rise, a.z}};
        mesh.Hexahedron(c, piece.material);
    }
    d.meshes.push_back(mesh.Take());
    ModelNodeDesc area;
    area.name = "Area";
    area.mesh = 0;
    root.children.push_back(area);
    d.roots.push_back(root);
    return d;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
    return buf;
}

// Three numbers between the given marks: "[x, y, z]", or a record of x, y and z.
std::string Three(const Vector3& v, const char* open, const char* sepY, const char* sepZ, const char* close) {
    std::string s(open);
    s.append(Num(v.x)).append(sepY).append(Num(v.y)).append(sepZ).append(Num(v.z)).append(close);
    return s;
}

std::string Vec(const Vector3& v) { return Three(v, "[", ", ", ", ", "]"); }

std::string Size(const Vector3& v) { return Three(v, "{\"x\": ", ", \"y\": ", ", \"z\": ", "}"); }

std::string Collider(const Piece& piece) {
    std::string node = "      {\"name\": \"" + piece.name + "\", ";
    if (piece.tag) node += "\"tag\": \"" + std::string(piece.tag) + "\", ";
    if (piece.rise <= 0.0f) {
        const Vector3 centre = (piece.min + piece.max) * 0.5f;
        return node + "\"position\": " + Vec(centre) +
               ", \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": " + Size(piece.max - piece.min) + "}}]}";
    }
    // A slab under the slope: its top face is the wedge's top.
    const float length = piece.max.z - piece.min.z;
    const float angle = std::atan2(piece.rise, length);
    const float slope = std::sqrt(length * length + piece.rise * piece.rise);
    const float thick = 0.4f;
    const Vector3 topMid((piece.min.x + piece.max.x) * 0.5f, piece.min.y + piece.rise * 0.5f, (piece.min.z + piece.max.z) * 0.5f);
    // The slope's outward normal leans to +z: up and towards the low end.
    const Vector3 normal(0.0f, std::cos(angle), std::sin(angle));
    const Vector3 centre = topMid - normal * (thick * 0.5f);
    const float degrees = angle * 180.0f / 3.14159265f;
    return node + "\"position\": " + Vec(centre) + ", \"rotation\": [" + Num(degrees) +
           ", 0, 0], \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": " +
           Size(Vector3(piece.max.x - piece.min.x, thick, slope)) + "}}]}";
}

std::string Document(const std::vector<Piece>& pieces) {
    // The ground lies far from the garage, which it never shows; the driving view stays at the
    // origin, as a screen-space canvas must.
    std::string s;
    s += "{\n  \"name\": \"TestArea\",\n";
    s += "  \"components\": [{\"type\": \"TestDrive\", \"fields\": {\"environment\": {\"ref\": \"TestArea/Environment\"}, "
         "\"spawnPoint\": {\"ref\": \"TestArea/Environment/Site/SpawnPoint\"}}}],\n";
    s += "  \"children\": [\n    {\"name\": \"Environment\", \"active\": false, \"components\": [], \"children\": [\n";
    s += "      {\"name\": \"Site\", \"position\": [2000, 0, 0], \"components\": [], \"children\": [\n";
    s += "      {\"name\": \"Model\", \"components\": [{\"type\": \"ModelInstance\", \"fields\": {\"model\": "
         "\"Models/TestArea/test_area.glb\"}}]},\n";
    for (const Piece& piece : pieces) s += Collider(piece) + ",\n";
    s += "      {\"name\": \"SpawnPoint\", \"position\": [0, 0.6, 0], \"components\": []}\n";
    s += "      ]},\n";
    s += "      {\"name\": \"VehicleControls\", \"template\": \"Templates/VehicleControls.json\"}\n";
    s += "    ]}\n  ]\n}\n";
    return s;
}

}  // namespace

bool WriteTestArea(const std::string& root) {
    const std::vector<Piece> pieces = Pieces();
    bool ok = WriteModel(root, "Models/TestArea/test_area.glb", AreaModel(pieces));
    const std::string relative = "Templates/TestArea.json";
    const std::string path = root + "/" + relative;
    eng::Paths::EnsureDirectory(path.substr(0, path.find_last_of('/')));
    std::ofstream out(path, std::ios::binary);
    out << Document(pieces);
    if (!out) {
        std::fprintf(stderr, "contentgen: %s: cannot be written\n", path.c_str());
        return false;
    }
    std::printf("%s\n", relative.c_str());
    return ok;
}

}  // namespace contentgen
