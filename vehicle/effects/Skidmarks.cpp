/*
 * AddSkidMark stores a point in the next ring slot and, if it continues a strip, writes a quad
 * from the previous point to this one into plain arrays. LateUpdate copies those arrays to the
 * mesh once per frame, and only if a quad changed. Slot s owns vertices 4s to 4s+3 and indices 6s
 * to 6s+5, so reusing a slot replaces exactly one quad. Prepare must have sized the arrays before
 * a mark can be added.
 */
#include "vehicle/effects/Skidmarks.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ContentTextures.h"

namespace offroad {

using eng::Vector3;

void Skidmarks::Awake() {
    eng::Transform* t = transform();
    const Vector3 p = t->position();
    // Marks are stored in world coordinates but drawn through this object's transform, so an
    // offset here would shift them all. The test is on the squared distance and lets about 0.00001
    // units pass.
    if (glm::dot(p, p) >= 1e-10f) {
        eng::Log::Warning("Skidmarks: the skid-mark object must stand at the world origin; it is moved there");
        t->SetPositionAndRotation(Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Skidmarks::Start() { Prepare(); }

void Skidmarks::Prepare() {
    // A second call must not wipe the marks already laid.
    if (IsReady()) return;
    skidmarks.assign(MAX_MARKS, MarkSection{});
    serials.assign(MAX_MARKS, 0);
    eng::DynamicMeshDrawer* drawer = gameObject->FindComponent<eng::DynamicMeshDrawer>();
    if (!drawer) drawer = gameObject->AttachComponent<eng::DynamicMeshDrawer>();
    mr = drawer;
    mf = drawer;
    marksMesh = std::make_shared<eng::DynamicMesh>();
    marksMesh->name = "Skidmarks";
    drawer->mesh = marksMesh;
    vertices.assign(MAX_MARKS * 4, Vector3(0.0f));
    normals.assign(MAX_MARKS * 4, Vector3(0.0f));
    tangents.assign(MAX_MARKS * 4, eng::Vector4(0.0f));
    colors.assign(MAX_MARKS * 4, eng::ColorBytes{0, 0, 0, 0});
    uvs.assign(MAX_MARKS * 4, eng::Vector2(0.0f));
    // Six equal indices make triangles without area, so an unused slot draws nothing.
    triangles.assign(MAX_MARKS * 6, 0u);
    drawer->castShadows = false;
    drawer->receiveShadows = false;
    if (skidmarksMaterial) {
        if (!drawer->material) drawer->material = std::make_shared<eng::Material>();
        drawer->material->SetTexture("_MainTex", eng::ContentTextures::Load(skidmarksMaterial.path));
    }
}

// Gives 0 for a slot outside the ring, before Prepare, and for a slot not yet written; the first
// write makes it 1.
uint64_t Skidmarks::SerialOf(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(serials.size())) return 0;
    return serials[static_cast<size_t>(slot)];
}

int Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float width, float opacity, int lastIndex) {
    if (opacity > 1.0f) opacity = 1.0f;
    // Written as a negated test so that NaN is turned away along with negative values.
    if (!(opacity >= 0.0f)) return -1;
    eng::ColorBytes colour = black;
    // The fraction is cut off: 0.5 gives 127, and an opacity under 1/255 gives 0, which the other
    // overload answers with -1.
    colour.a = static_cast<uint8_t>(opacity * 255.0f);
    return AddSkidMark(pos, normal, width, colour, lastIndex);
}

int Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float width, eng::ColorBytes colour, int lastIndex) {
    if (colour.a == 0 || !IsReady()) return -1;
    // One NaN or infinite part makes the whole sum non-finite, so a single test covers them all
    // and no such point reaches the mesh.
    if (!std::isfinite(pos.x + pos.y + pos.z + normal.x + normal.y + normal.z + width)) return -1;
    // Raised before the distance is measured, because the stored points are raised as well.
    pos += normal * GROUND_OFFSET;
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;

    MarkSection* previous = nullptr;
    Vector3 d(0.0f);
    if (lastIndex != -1) {
        previous = &skidmarks[static_cast<size_t>(lastIndex)];
        d = pos - previous->Pos;
        const float sqr = glm::dot(d, d);
        // Closer than 0.25 units the old slot is handed back, so the caller keeps its strip and
        // the distance goes on growing from the same point.
        if (sqr < MIN_SQR_DISTANCE) return lastIndex;
        // Beyond about 0.79 units (squared distance over 0.625) the gap is not bridged and a new
        // strip begins.
        if (sqr > MIN_SQR_DISTANCE * 10.0f) previous = nullptr;
    }

    const int slot = markIndex;
    MarkSection& cur = skidmarks[static_cast<size_t>(slot)];
    cur.Pos = pos;
    cur.Normal = normal;
    cur.Colour = colour;
    cur.Colour.a = static_cast<uint8_t>(colour.a * MAX_OPACITY);
    cur.LastIndex = previous ? lastIndex : -1;
    ++serials[static_cast<size_t>(slot)];

    if (previous) {
        // The direction of travel crossed with the ground normal points sideways. Moving along +z
        // on flat ground with a width of 0.2 puts Posl 0.1 towards -x and Posr 0.1 towards +x. A
        // move straight along the normal has no sideways direction and gives a quad without width.
        Vector3 x = glm::cross(d, normal);
        const float len = glm::length(x);
        x = len > 0.00001f ? x / len : Vector3(0.0f);
        const Vector3 half = x * (width * 0.5f);
        cur.Posl = cur.Pos + half;
        cur.Posr = cur.Pos - half;
        cur.Tangent = eng::Vector4(x, 1.0f);
        if (previous->LastIndex == -1) {
            // The strip's first point takes the edges at its own place, so that the first quad
            // spans the distance between the two points.
            previous->Tangent = cur.Tangent;
            previous->Posl = previous->Pos + half;
            previous->Posr = previous->Pos - half;
        }
        UpdateSkidmarksMesh(slot);
    } else {
        // A strip's first point has no quad, so the one left from the ring's last round must go.
        ClearQuad(slot);
    }
    // After slot 511 comes slot 0, and the oldest mark is overwritten.
    markIndex = (markIndex + 1) % MAX_MARKS;
    return slot;
}

// Copies the previous point's edges into this slot's own vertices instead of sharing them, so the
// quad stays whole when the previous slot is reused later.
void Skidmarks::UpdateSkidmarksMesh(int slot) {
    const MarkSection& m = skidmarks[static_cast<size_t>(slot)];
    if (m.LastIndex == -1) return;
    const MarkSection& p = skidmarks[static_cast<size_t>(m.LastIndex)];
    const size_t v = static_cast<size_t>(slot) * 4;
    vertices[v + 0] = p.Posl;
    vertices[v + 1] = p.Posr;
    vertices[v + 2] = m.Posl;
    vertices[v + 3] = m.Posr;
    normals[v + 0] = p.Normal;
    normals[v + 1] = p.Normal;
    normals[v + 2] = m.Normal;
    normals[v + 3] = m.Normal;
    tangents[v + 0] = p.Tangent;
    tangents[v + 1] = p.Tangent;
    tangents[v + 2] = m.Tangent;
    tangents[v + 3] = m.Tangent;
    colors[v + 0] = p.Colour;
    colors[v + 1] = p.Colour;
    colors[v + 2] = m.Colour;
    colors[v + 3] = m.Colour;
    uvs[v + 0] = eng::Vector2(0.0f, 0.0f);
    uvs[v + 1] = eng::Vector2(1.0f, 0.0f);
    uvs[v + 2] = eng::Vector2(0.0f, 1.0f);
    uvs[v + 3] = eng::Vector2(1.0f, 1.0f);
    const size_t t = static_cast<size_t>(slot) * 6;
    const uint32_t b = static_cast<uint32_t>(v);
    // Slot 3 starts at vertex 12 and gets the triangles 12, 14, 13 and 14, 15, 13.
    triangles[t + 0] = b;
    triangles[t + 1] = b + 2;
    triangles[t + 2] = b + 1;
    triangles[t + 3] = b + 2;
    triangles[t + 4] = b + 3;
    triangles[t + 5] = b + 1;
    meshUpdated = true;
}

void Skidmarks::ClearQuad(int slot) {
    const size_t t = static_cast<size_t>(slot) * 6;
    bool drawn = false;
    // All six indices are tested because slot 0's quad contains vertex 0 itself. A slot already
    // empty causes no mesh update.
    for (size_t i = 0; i < 6; ++i) drawn = drawn || triangles[t + i] != 0;
    if (!drawn) return;
    for (size_t i = 0; i < 6; ++i) triangles[t + i] = 0;
    meshUpdated = true;
}

void Skidmarks::LateUpdate() {
    if (!meshUpdated || !marksMesh) return;
    meshUpdated = false;
    eng::DynamicMesh& mesh = *marksMesh;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.tangents = tangents;
    mesh.triangles = triangles;
    mesh.colors = colors;
    mesh.uv = uvs;
    // Fixed wide bounds are set once, so they need not be worked out again as marks appear far
    // apart.
    if (!haveSetBounds) {
        mesh.SetBounds(Vector3(0.0f), Vector3(5000.0f));
        haveSetBounds = true;
    }
    mesh.MarkChanged();
    if (auto* filter = mf.Get()) filter->mesh = marksMesh;
}

}  // namespace offroad
