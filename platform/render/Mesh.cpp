/*
 * Builds, checks and measures triangle meshes, and tracks their lifetime by id. Each mesh takes a
 * fresh id when constructed and puts it on a shared, mutex-guarded list when destroyed, which a
 * device drains to free what it made. The shape builders fill the arrays directly with clockwise
 * triangles and finish with MarkChanged, which moves the version and recomputes the box. Create
 * does the same for given data, but validates it first and fills in missing normals.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace eng {

namespace detail {
namespace {
std::mutex& ReleaseMutex() {
    static std::mutex m;
    return m;
}
std::vector<uint64_t>& Released() {
    static std::vector<uint64_t> ids;
    return ids;
}
}  // namespace

void ReleaseResource(uint64_t id) {
    std::lock_guard lock(ReleaseMutex());
    Released().push_back(id);
}

std::vector<uint64_t> TakeReleasedResources() {
    std::lock_guard lock(ReleaseMutex());
    // The swap leaves an empty list behind under the same lock, so each released id is handed out
    // once.
    return std::exchange(Released(), {});
}

uint64_t NextResourceId() {
    // Counting starts at 1, and the atomic increment gives meshes made on different threads
    // different ids.
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace detail

// Carries all eight corners through the matrix, since after a rotation any of them may be the
// outermost. The bits of i choose the corner: i = 5 (binary 101) takes max.x, min.y, max.z. The
// first corner seeds the result, because growing the default box would always include the origin.
// The resulting w is dropped without a divide, so m should be affine.
Bounds Bounds::Transformed(const Matrix4& m) const {
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        Vector3 p = Vector3(m * Vector4(corner, 1.0f));
        if (first) {
            out.min = out.max = p;
            first = false;
        } else {
            out.Encapsulate(p);
        }
    }
    return out;
}

Mesh::Mesh() : uniqueId(detail::NextResourceId()) {}

// The copy gets its own id, so a device sees it as another mesh and destroying one does not
// release the other's resources. The change count is not copied and starts again at 1.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.vertices), normals(other.normals), uv(other.uv), indices(other.indices),
      subMeshes(other.subMeshes), subMeshBounds(other.subMeshBounds), uniqueId(detail::NextResourceId()), localBounds(other.localBounds) {}

Mesh::~Mesh() { detail::ReleaseResource(uniqueId); }

void Mesh::RecalculateBounds() {
    // A mesh without vertices ends with a zero-size box at the origin.
    localBounds = Bounds{};
    if (vertices.empty()) return;
    localBounds.min = localBounds.max = vertices[0];
    for (const auto& v : vertices) localBounds.Encapsulate(v);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // This can run on arrays that were never validated, so a triangle with a bad index is left
        // out.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces: (b - a) x (c - a) points out of the front.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is added without normalising: its length is twice the triangle's area,
        // which is what gives larger triangles more weight.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        Vector3 u = Vec3::Normalize(n);
        // When the sum has no direction, as for a vertex no triangle uses, straight up stands in
        // for a zero normal.
        n = u == Vector3(0.0f) ? Vector3(0, 1, 0) : u;
    }
}

// Stops at the first broken rule and writes error only then; on success the string is left
// untouched.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = std::string("mesh ") + name + ": " + why;
        return false;
    };
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= vertices.size()) return fail("index past the last vertex");
    if (!normals.empty() && normals.size() != vertices.size()) return fail("normal count differs from vertex count");
    if (!uv.empty() && uv.size() != vertices.size()) return fail("uv count differs from vertex count");
    // The end is summed in 64 bits, since in 32 bits a first index of 4294967295 plus 3 would wrap
    // to 2 and pass.
    for (const auto& s : subMeshes)
        if (static_cast<uint64_t>(s.firstIndex) + s.indexCount > indices.size() || s.indexCount % 3 != 0)
            return fail("submesh outside the indices");
    return true;
}

void Mesh::RecalculateSubMeshBounds() {
    const size_t n = subMeshCount();
    subMeshBounds.assign(n, Bounds{});
    for (size_t s = 0; s < n; ++s) {
        const SubMesh sub = GetSubMesh(s);
        // The range is cut to the indices that exist, as submeshes may not have been validated. A
        // submesh that reaches no usable vertex keeps the zero box.
        const size_t end = std::min(indices.size(), static_cast<size_t>(sub.firstIndex) + sub.indexCount);
        bool first = true;
        for (size_t k = sub.firstIndex; k < end; ++k) {
            if (indices[k] >= vertices.size()) continue;
            const Vector3& v = vertices[indices[k]];
            if (first) subMeshBounds[s] = Bounds{v, v};
            else subMeshBounds[s].Encapsulate(v);
            first = false;
        }
    }
}

SubMesh Mesh::GetSubMesh(size_t index) const {
    if (subMeshes.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(indices.size())} : SubMesh{};
    return index < subMeshes.size() ? subMeshes[index] : SubMesh{};
}

void Mesh::MarkChanged() {
    ++changeCount;
    RecalculateBounds();
}

std::shared_ptr<Mesh> Mesh::Create(std::vector<Vector3> positions, std::vector<uint32_t> idx,
                                   std::vector<Vector3> norms, std::vector<Vector2> uvs, std::string* error) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(positions);
    mesh->indices = std::move(idx);
    mesh->normals = std::move(norms);
    mesh->uv = std::move(uvs);
    // Validation comes before any derived data. A rejected mesh is destroyed on return, and its id
    // still goes on the released list.
    if (!mesh->Validate(error)) return nullptr;
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    mesh->MarkChanged();
    return mesh;
}

namespace {
// Appends a quad a b c d listed clockwise as seen from its front.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    // Taken before the vertices go in, so the indices point at the new corners: a second quad has
    // base 4 and adds 4, 5, 6 and 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // For each face: normal, and two axes u (right) and v (up) as seen looking at the face, so that
    // corners -u-v, -u+v, +u+v, +u-v run clockwise on screen.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front, seen from -z
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    };
    for (const auto& f : faces) {
        // The products are per component, so each axis picks its own half size. For size (2, 4,
        // 6), h is (1, 2, 3) and the front face has c = (0, 0, -3), u = (1, 0, 0), v = (0, 2, 0),
        // with first corner (-1, -2, -3). Faces share no vertices, which keeps the edges hard.
        Vector3 c = f.n * h, u = f.u * h, v = f.v * h;
        AddQuad(*m, c - u - v, c - u + v, c + u + v, c + u - v, f.n);
    }
    m->MarkChanged();
    return m;
}

namespace {
// Two triangles for each cell of a grid of (rows + 1) x (columns + 1) vertices laid out row by row.
void AppendGridTriangles(Mesh& m, int rows, int columns) {
    const uint32_t row = static_cast<uint32_t>(columns + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r)
        for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c) {
            // With 2 columns a row holds 3 vertices, so the first cell gives 0, 3, 4 and 0, 4, 1.
            // That is clockwise when rows run up and columns run right as seen from the front;
            // callers must lay out their vertices that way.
            const uint32_t a = r * row + c, b = (r + 1) * row + c, d = r * row + c + 1, e = (r + 1) * row + c + 1;
            m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
        }
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cells) {
    // At least one cell, as the count is divided by below.
    cells = std::max(cells, 1);
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            m->vertices.push_back({(fx - 0.5f) * width, 0.0f, (fz - 0.5f) * depth});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back({fx, fz});
        }
    AppendGridTriangles(*m, cells, cells);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float theta = v * Scalar::PI;  // from the south pole up
        // The last column repeats the first one's positions, so u can reach 1 at the seam instead
        // of running back to 0.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float phi = u * 2.0f * Scalar::PI;
            // The minus signs start u at -x and take it through -z to +x, left to right as seen
            // from -z, so the grid's triangles wind clockwise from outside.
            Vector3 n(-std::sin(theta) * std::cos(phi), -std::cos(theta), -std::sin(theta) * std::sin(phi));
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    AppendGridTriangles(*m, rings, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const float hy = height * 0.5f;
    auto ring = [&](int s) {
        float phi = static_cast<float>(s) / segments * 2.0f * Scalar::PI;
        return Vector3(std::cos(phi), 0.0f, std::sin(phi));
    };
    for (int s = 0; s <= segments; ++s) {
        Vector3 d = ring(s);
        float u = static_cast<float>(s) / segments;
        m->vertices.push_back(d * radius + Vector3(0, -hy, 0));
        m->normals.push_back(d);
        m->uv.push_back({u, 0});
        m->vertices.push_back(d * radius + Vector3(0, hy, 0));
        m->normals.push_back(d);
        m->uv.push_back({u, 1});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Bottom, top, next top, next bottom: seen from outside the angle grows to the right.
        uint32_t a = s * 2, b = s * 2 + 1, c = s * 2 + 3, d = s * 2 + 2;
        m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? hy : -hy;
        Vector3 n(0, cap ? 1.0f : -1.0f, 0);
        // Each cap has its own centre and rim vertices, because the side vertices carry outward
        // normals that would shade the flat end as round.
        uint32_t centre = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            Vector3 d = ring(s);
            m->vertices.push_back(d * radius + Vector3(0, y, 0));
            m->normals.push_back(n);
            m->uv.push_back({0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        // The angle runs opposite ways as seen from above and from below, so the top cap swaps the
        // two rim vertices to stay clockwise.
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = centre + 1 + s, b = centre + 2 + s;
            if (cap)
                m->indices.insert(m->indices.end(), {centre, b, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, b});
        }
    }
    m->MarkChanged();
    return m;
}

}  // namespace eng
