/*
 * Checks the built-in mesh shapes, the validation of indexed data, submesh ranges, change tracking
 * and transformed bounds. The geometry tests walk the index list three at a time and take cross(b
 * - a, c - a) as the face direction, so the order of the corners decides which side is the front.
 * Create follows the same winding when it computes normals, and answers bad data with null and a
 * reason. After vertices are edited in place, MarkChanged raises the version, and the bounds then
 * take in the new positions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

namespace eng {
namespace {

// One shape to build and the corners its bounds must match. make is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    Vector3 min, max;
};

// Every triangle of a convex primitive centred on the origin faces away from the centre.
TEST(Mesh, PrimitivesAreValidClosedOutwardFacingAndBounded) {
    // Box takes full edge lengths, so {2, 4, 6} reaches 1, 2 and 3 from the centre; the cylinder's
    // 2.0 is likewise its whole height.
    const PrimitiveCase cases[] = {
        {"box", [] { return Mesh::Box({2, 4, 6}); }, {-1, -2, -3}, {1, 2, 3}},
        {"sphere", [] { return Mesh::Sphere(1.5f, 16, 8); }, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
        {"cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f, 12); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        std::string error;
        ASSERT_TRUE(m->Validate(&error)) << error;
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->bounds().min[k], c.min[k], 1e-4f);
            EXPECT_NEAR(m->bounds().max[k], c.max[k], 1e-4f);
        }
        int outward = 0, total = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], cc = m->vertices[m->indices[i + 2]];
            Vector3 n = glm::cross(b - a, cc - a);
            if (glm::length(n) < 1e-5f) continue;  // the sphere's pole triangles have no area
            ++total;
            if (glm::dot(n, (a + b + cc) / 3.0f) > 0) ++outward;
            // Stored normals agree with the winding.
            EXPECT_GT(glm::dot(n, m->normals[m->indices[i]]), 0) << "triangle " << i / 3;
        }
        // Without this a mesh made only of skipped triangles would pass the next check as 0 == 0.
        EXPECT_GT(total, 0);
        EXPECT_EQ(outward, total);
    }
}

TEST(Mesh, PlaneFacesUpWithCellsAndUvCorners) {
    // Three cells each way need 4 * 4 = 16 vertices, and 9 cells of two triangles need 54 indices.
    auto m = Mesh::Plane(4, 2, 3);
    EXPECT_EQ(m->vertices.size(), 16u);
    EXPECT_EQ(m->indices.size(), 3u * 3u * 6u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0);
    }
    EXPECT_EQ(m->bounds().min, Vector3(-2, 0, -1));
    EXPECT_EQ(m->bounds().max, Vector3(2, 0, 1));
    EXPECT_EQ(m->uv.front(), Vector2(0, 0));
    EXPECT_EQ(m->uv.back(), Vector2(1, 1));
    // Zero cells is taken as one rather than an empty mesh.
    EXPECT_EQ(Mesh::Plane(1, 1, 0)->indices.size(), 6u);
}

TEST(Mesh, CreateRejectsBadIndexedDataAndComputesNormals) {
    // Each refused call breaks one rule: index 3 with only three vertices, two indices where
    // triangles need three, and one normal for three vertices.
    std::string error;
    EXPECT_EQ(Mesh::Create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 3}, {}, {}, &error), nullptr);
    EXPECT_NE(error.find("index past"), std::string::npos);
    EXPECT_EQ(Mesh::Create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1}, {}, {}, &error), nullptr);
    EXPECT_NE(error.find("multiple of 3"), std::string::npos);
    EXPECT_EQ(Mesh::Create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, {{0, 0, 1}}, {}, &error), nullptr);
    EXPECT_NE(error.find("normal count"), std::string::npos);

    // With no normals passed they come from the winding: cross((0, 1, 0), (1, 0, 0)) is (0, 0,
    // -1).
    auto m = Mesh::Create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->normals.size(), 3u);
    // Clockwise as seen from -z: the front faces -z.
    EXPECT_NEAR(m->normals[0].z, -1.0f, 1e-6f);
    EXPECT_EQ(m->bounds().max, Vector3(1, 1, 0));
}

TEST(Mesh, SubMeshesAreCheckedAndDefaultToTheWholeMesh) {
    auto m = Mesh::Box();
    // With no submeshes listed the whole mesh counts as one: 6 faces * 2 triangles * 3 indices =
    // 36. Asking past the last submesh gives an empty range rather than a failure.
    EXPECT_EQ(m->subMeshCount(), 1u);
    EXPECT_EQ(m->GetSubMesh(0).indexCount, 36u);
    EXPECT_EQ(m->GetSubMesh(1).indexCount, 0u);
    m->subMeshes = {{0, 18}, {18, 18}};
    EXPECT_TRUE(m->Validate());
    EXPECT_EQ(m->GetSubMesh(1).firstIndex, 18u);
    // 30 + 12 = 42 runs past the box's 36 indices.
    m->subMeshes = {{30, 12}};
    EXPECT_FALSE(m->Validate());
}

TEST(Mesh, ChangesBumpTheVersionAndCopiesGetTheirOwnId) {
    auto m = Mesh::Box();
    const uint64_t v = m->version();
    m->vertices[0] = {5, 5, 5};
    m->MarkChanged();
    EXPECT_GT(m->version(), v);
    EXPECT_EQ(m->bounds().max, Vector3(5, 5, 5));
    Mesh copy(*m);
    EXPECT_NE(copy.id(), m->id());
    EXPECT_EQ(copy.vertices, m->vertices);
}

TEST(Bounds, TransformedBoxEnclosesRotatedCorners) {
    Bounds b{{-1, -1, -1}, {1, 1, 1}};
    // The turn applies first and the move second. Turning 45 degrees about y swings a corner onto
    // the x axis, so the half width grows from 1 to the square root of 2 while y keeps its extent.
    Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(10, 0, 0)) * glm::mat4_cast(Quat::Euler(0, 45, 0));
    Bounds t = b.Transformed(m);
    EXPECT_NEAR(t.max.x, 10 + std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.min.x, 10 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.max.y, 1, 1e-5f);
    EXPECT_TRUE(t.Contains({10, 0, 0}));
    EXPECT_FALSE(t.Contains({0, 0, 0}));
}

}  // namespace
}  // namespace eng
