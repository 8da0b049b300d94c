/*
 * Checks the ring of skid mark slots and the mesh built from it. A caller passes the index
 * returned by its last AddSkidMark call, or -1 for a new strip, and the distance to that earlier
 * point decides whether the slot is reused, joined by a quad or started afresh. Marks first go
 * into arrays in the component; a later runtime step copies them to the mesh, but only if
 * something changed. The tests therefore read the arrays straight after a call and the mesh after
 * a step.
 */
#include "vehicle/effects/Skidmarks.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

namespace offroad {
namespace {

using eng::Vector3;
const Vector3 up(0.0f, 1.0f, 0.0f);

// Holds a running scene with one Skidmarks component, stepped once before the first mark is added.
// Every test case that needs an empty ring makes its own.
struct Ring {
    Ring() {
        marks = eng::GameObject::Create("Skidmarks")->AttachComponent<Skidmarks>();
        rt.Step();
    }
    // Whether slot m's quad is drawn: its triangles index its own four vertices.
    bool QuadDrawn(int m) const {
        // Slot m owns vertices 4m to 4m + 3 and indices 6m to 6m + 5, so slot 1 is drawn as the
        // triangles 4, 6, 5 and 6, 7, 5. An undrawn slot 0 full of zeros does not pass either, as
        // its second index would have to be 2.
        const auto& t = marks->triangles;
        const uint32_t b = static_cast<uint32_t>(m * 4);
        const size_t i = static_cast<size_t>(m * 6);
        return t[i] == b && t[i + 1] == b + 2 && t[i + 2] == b + 1 && t[i + 3] == b + 2 && t[i + 4] == b + 3 &&
               t[i + 5] == b + 1;
    }
    eng::HeadlessRuntime rt;
    Skidmarks* marks = nullptr;
};

// The cases bracket both limits: between 0.2 and 0.3 m a point stops being too close, and between
// 0.79 and 0.8 m it stops being joined.
TEST(SkidmarksTest, PointsJoinIntoStripsByTheirDistance) {
    struct Case {
        const char* what;
        float apart;       // m between the two points along x
        int secondResult;  // what the second call returns
        bool quad;
    } cases[] = {
        {"0.2 m: too close, the first slot again", 0.2f, 0, false},
        {"0.3 m: a quad joins them", 0.3f, 1, true},
        {"0.79 m: still joined", 0.79f, 1, true},
        {"0.8 m: a new strip, no quad", 0.8f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ring r;
        const int first = r.marks->AddSkidMark(Vector3(0, 0, 0), up, 0.4f, 1.0f, -1);
        ASSERT_EQ(first, 0);
        const int second = r.marks->AddSkidMark(Vector3(c.apart, 0, 0), up, 0.4f, 1.0f, first);
        EXPECT_EQ(second, c.secondResult);
        EXPECT_EQ(r.QuadDrawn(1), c.quad);
        EXPECT_FALSE(r.QuadDrawn(0));  // a strip's first point draws nothing by itself
        // The next free slot moves on only when a new slot was taken: it stays at 1 after a point
        // that was too close and is 2 otherwise.
        EXPECT_EQ(r.marks->markIndex, c.secondResult + 1);
        if (c.quad) {
            EXPECT_EQ(r.marks->skidmarks[1].LastIndex, 0);
            // The quad runs from the first point to the second, 0.4 m wide, 1 cm above the ground.
            const auto& v = r.marks->vertices;
            // Vertices 4 and 5 are the edge at the strip's earlier point, 6 and 7 the edge at the
            // new one. The quad is stored in the slot of the later point.
            EXPECT_NEAR(v[4].x, 0.0f, 1e-5f);
            EXPECT_NEAR(v[6].x, c.apart, 1e-5f);
            EXPECT_NEAR(glm::length(v[4] - v[5]), 0.4f, 1e-5f);
            EXPECT_NEAR(glm::length(v[6] - v[7]), 0.4f, 1e-5f);
            EXPECT_NEAR(v[4].y, Skidmarks::GROUND_OFFSET, 1e-6f);
            EXPECT_EQ(r.marks->tangents[6], r.marks->tangents[4]);
            EXPECT_EQ(r.marks->uvs[7], eng::Vector2(1, 1));
        } else if (c.secondResult == 1) {
            EXPECT_EQ(r.marks->skidmarks[1].LastIndex, -1);
        }
    }
}

TEST(SkidmarksTest, OpacityAndColourDecideTheAlphaOrNothing) {
    struct Case {
        float opacity;
        int result;
        int alpha;
    } cases[] = {{1.5f, 0, 255}, {1.0f, 0, 255}, {0.5f, 0, 127}, {0.001f, -1, 0}, {0.0f, -1, 0}, {-0.1f, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        Ring r;
        EXPECT_EQ(r.marks->AddSkidMark(Vector3(0), up, 0.3f, c.opacity, -1), c.result);
        if (c.result == 0) {
            EXPECT_EQ(r.marks->skidmarks[0].Colour.a, c.alpha);
            EXPECT_EQ(r.marks->markIndex, 1);
        } else {
            EXPECT_EQ(r.marks->markIndex, 0);  // nothing written
        }
    }
    Ring r;
    // The overload that takes a colour follows the same rule on its alpha: 0 is refused and uses
    // up no slot, so the next call still gets slot 0.
    EXPECT_EQ(r.marks->AddSkidMark(Vector3(0), up, 0.3f, eng::ColorBytes{10, 20, 30, 0}, -1), -1);
    EXPECT_EQ(r.marks->AddSkidMark(Vector3(0), up, 0.3f, eng::ColorBytes{10, 20, 30, 40}, -1), 0);
    EXPECT_EQ(r.marks->skidmarks[0].Colour, (eng::ColorBytes{10, 20, 30, 40}));
}

TEST(SkidmarksTest, TheRingReusesItsOldestSlotAfter512Marks) {
    Ring r;
    int last = -1;
    for (int i = 0; i < Skidmarks::MAX_MARKS; ++i) {
        // Each point lies 0.3 m past the last and passes on its index, so the whole ring becomes
        // one joined strip and every slot but the first holds a quad.
        last = r.marks->AddSkidMark(Vector3(0.3f * i, 0, 0), up, 0.3f, 1.0f, last);
        ASSERT_EQ(last, i);
    }
    EXPECT_TRUE(r.QuadDrawn(1));
    EXPECT_TRUE(r.QuadDrawn(511));
    // The 513th continues the strip into slot 0.
    EXPECT_EQ(r.marks->AddSkidMark(Vector3(0.3f * 512, 0, 0), up, 0.3f, 1.0f, last), 0);
    EXPECT_EQ(r.marks->skidmarks[0].LastIndex, 511);
    EXPECT_TRUE(r.QuadDrawn(0));
    // A new strip in slot 1 takes away the quad slot 1 held.
    EXPECT_EQ(r.marks->AddSkidMark(Vector3(0, 0, 50), up, 0.3f, 1.0f, -1), 1);
    EXPECT_FALSE(r.QuadDrawn(1));
    // Slot 2's quad still joins its old points: it was baked when drawn.
    EXPECT_TRUE(r.QuadDrawn(2));
    r.rt.Step();
    EXPECT_EQ(r.marks->marksMesh->triangles, r.marks->triangles);
    // A slot's serial counts how often it was written. Slot 1 was filled in the loop and again by
    // the new strip, slot 3 only in the loop, so a holder of an old index can tell that its slot
    // has changed hands.
    EXPECT_EQ(r.marks->SerialOf(1), 2u);
    EXPECT_EQ(r.marks->SerialOf(3), 1u);
}

TEST(SkidmarksTest, TheMeshTakesTheBuffersAfterTheFrameWithLargeBoundsOnce) {
    Ring r;
    auto* drawer = r.marks->gameObject->FindComponent<eng::DynamicMeshDrawer>();
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->mesh, r.marks->marksMesh);
    EXPECT_FALSE(drawer->castShadows);
    const uint64_t before = r.marks->marksMesh->version();
    r.rt.Step();
    EXPECT_EQ(r.marks->marksMesh->version(), before);  // nothing changed, nothing loaded
    const int a = r.marks->AddSkidMark(Vector3(0), up, 0.3f, 1.0f, -1);
    r.marks->AddSkidMark(Vector3(0.5f, 0, 0), up, 0.3f, 1.0f, a);
    // Adding a mark only raises this flag. The next step loads the mesh, which raises its version,
    // and clears the flag again.
    EXPECT_TRUE(r.marks->meshUpdated);
    r.rt.Step();
    EXPECT_FALSE(r.marks->meshUpdated);
    EXPECT_GT(r.marks->marksMesh->version(), before);
    // The buffers go over at full size, however few marks are in use: 512 slots x 4 vertices =
    // 2048 and 512 x 6 indices = 3072.
    EXPECT_EQ(r.marks->marksMesh->vertices.size(), 2048u);
    EXPECT_EQ(r.marks->marksMesh->triangles.size(), 3072u);
    EXPECT_TRUE(r.marks->marksMesh->Validate());
    // The bounds are a fixed 5000 m each way and not fitted to the marks, which here span half a
    // metre.
    EXPECT_EQ(r.marks->marksMesh->bounds().max, Vector3(5000.0f));
    EXPECT_EQ(r.marks->marksMesh->bounds().min, Vector3(-5000.0f));
}

TEST(SkidmarksTest, MovesItselfToTheOriginWithAWarning) {
    eng::HeadlessRuntime rt;
    eng::LogCapture log;
    eng::GameObject* go = eng::GameObject::Create("Skidmarks");
    go->transform()->SetPosition(Vector3(3, 0, 0));
    go->AttachComponent<Skidmarks>();
    // No step runs between attaching and this check, so the move and its warning happen while the
    // component is being attached. The log capture must exist before that.
    EXPECT_EQ(go->transform()->position(), Vector3(0.0f));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "origin"));
}

}  // namespace
}  // namespace offroad
