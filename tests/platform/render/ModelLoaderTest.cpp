/*
 * Turns a small model into GLB bytes and loads it back, comparing names, poses, faces and
 * materials, and feeds the loader damaged bytes that it must refuse. TwoNodeModel describes the
 * model, ModelWriter makes the bytes and ModelLoader turns them into a tree of objects. The
 * refusal tests cut those bytes or change one field, then expect no tree and a reason. Loads by
 * path go through a cache shared by the whole process, so tests that depend on a real read clear
 * it first.
 */
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/render/Components.h"
#include "platform/render/ModelInstance.h"
#include "platform/render/ModelLoader.h"
#include "platform/render/ModelWriter.h"
#include "platform/core/Log.h"
#include "tests/support/GlbFields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace eng {
namespace {

// A body with two materials and a child node, posed off the origin and turned about y.
ModelDesc TwoNodeModel() {
    ModelDesc d;
    ModelMaterialDesc paint;
    paint.name = "Body";
    paint.shader = "VehicleBody";
    paint.color = Color(0.8f, 0.2f, 0.1f, 1.0f);
    paint.metallic = 0.3f;
    paint.smoothness = 0.75f;
    // Values outside the usual metallic and smoothness pair travel by name, and the load test
    // looks them up under the same names.
    paint.floats = {{"_DirtLevel", 0.25f}};
    paint.colors = {{"_DirtColor", Color(0.3f, 0.2f, 0.1f, 1.0f)}};
    ModelMaterialDesc glass;
    glass.name = "Glass";
    // The order matters: the second number of each primitive below is an index into this list, so
    // 0 is the paint and 1 the glass.
    d.materials = {paint, glass};
    ModelMeshDesc mesh;
    mesh.name = "Quad";
    // Two triangles side by side, each its own primitive; the right one lies at +x.
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}};
    mesh.normals.assign(6, Vector3(0, 0, -1));
    mesh.uvs = {{0, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 0}};
    // Both primitives index the one shared vertex list, so the second starts at vertex 3. Each
    // becomes a submesh with its own material.
    mesh.primitives = {{{0, 1, 2}, 0}, {{3, 4, 5}, 1}};
    d.meshes = {mesh};
    ModelNodeDesc root;
    root.name = "Body_LOD0";
    // The offset and the turn are not symmetric, so a mirrored axis or a reversed rotation on the
    // way through the file changes the numbers.
    root.position = Vector3(1.5f, 0.5f, -2.0f);
    root.rotation = Quat::Euler(0, 30, 0);
    // An index into the meshes of the model, which lets several nodes use one mesh.
    root.mesh = 0;
    ModelNodeDesc child;
    child.name = "PartInstallPoints";
    child.position = Vector3(0.25f, 1.0f, 0.0f);
    root.children.push_back(child);
    d.roots = {root};
    return d;
}

TEST(ModelLoader, AWrittenModelLoadsBackWithItsNamesPosesFacesAndMaterials) {
    std::string error;
    auto tree = ModelLoader::FromBytes(ModelWriter::ToGlb(TwoNodeModel()), "Truck", &error);
    ASSERT_NE(tree, nullptr) << error;
    EXPECT_EQ(tree->name, "Truck");
    // The loader puts a root of its own, named by the caller, above the nodes of the model; a
    // model with two roots would give two children here.
    ASSERT_EQ(tree->transform()->childCount(), 1u);
    GameObject* body = tree->transform()->GetChild(0)->gameObject;
    EXPECT_EQ(body->name, "Body_LOD0");
    EXPECT_NEAR(body->transform()->localPosition().x, 1.5f, 1e-6f);  // x comes back on the right side
    EXPECT_NEAR(body->transform()->localPosition().z, -2.0f, 1e-6f);
    EXPECT_NEAR(Quat::EulerAngles(body->transform()->localRotation()).y, 30.0f, 1e-3f);
    // Searched from the body and not from the tree, to show that the child is still under its
    // parent.
    Transform* points = body->transform()->Find("PartInstallPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_NEAR(points->localPosition().x, 0.25f, 1e-6f);

    auto* r = body->FindComponent<MeshDrawer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->mesh, nullptr);
    EXPECT_EQ(r->mesh->subMeshCount(), 2u);
    EXPECT_EQ(r->mesh->vertices[2], Vector3(1, 0, 0));
    // The triangle winds as it was written: clockwise seen from -z.
    EXPECT_EQ(r->mesh->indices[0], 0u);
    // Mirroring an axis without care reverses a triangle: 0, 1, 2 would have become 0, 2, 1, and
    // this index would be 2.
    EXPECT_EQ(r->mesh->indices[1], 1u);
    // Texture coordinates come back the same way up; a flipped v would give 0 here.
    EXPECT_EQ(r->mesh->uv[1], Vector2(0, 1));
    ASSERT_EQ(r->commonMaterials.size(), 2u);
    const Material& paint = *r->commonMaterials[0];
    EXPECT_EQ(paint.name, "Body");
    EXPECT_EQ(paint.shader, "VehicleBody");
    EXPECT_NEAR(paint.GetColor("_Color").r, 0.8f, 1e-6f);
    EXPECT_NEAR(paint.GetFloat("_Metallic"), 0.3f, 1e-6f);
    // Smoothness in the description is stored in the material under "_Glossiness".
    EXPECT_NEAR(paint.GetFloat("_Glossiness"), 0.75f, 1e-6f);
    EXPECT_NEAR(paint.GetFloat("_DirtLevel"), 0.25f, 1e-6f);
    EXPECT_NEAR(paint.GetColor("_DirtColor").g, 0.2f, 1e-6f);
    // The glass was given no shader name, and such a material loads with the standard one.
    EXPECT_EQ(r->commonMaterials[1]->shader, "Standard");
}

TEST(ModelLoader, ANodeMarkedAsEnclosingLoadsAsADrawerThatDrawsLast) {
    ModelDesc d = TwoNodeModel();
    ModelNodeDesc room;
    room.name = "Room";
    // The same mesh as the body uses. The mark therefore has to be kept for each node, since on
    // the mesh it would reach the body as well.
    room.mesh = 0;
    room.encloses = true;
    d.roots.push_back(room);
    std::string error;
    auto tree = ModelLoader::FromBytes(ModelWriter::ToGlb(d), "Garage", &error);
    ASSERT_NE(tree, nullptr) << error;
    auto* roomDrawer = tree->transform()->Find("Room")->gameObject->FindComponent<MeshDrawer>();
    auto* bodyDrawer = tree->transform()->Find("Body_LOD0")->gameObject->FindComponent<MeshDrawer>();
    ASSERT_NE(roomDrawer, nullptr);
    ASSERT_NE(bodyDrawer, nullptr);
    EXPECT_TRUE(roomDrawer->encloses);
    EXPECT_FALSE(bodyDrawer->encloses);
    // A file without the mark is written as before.
    const std::vector<unsigned char> plain = ModelWriter::ToGlb(TwoNodeModel());
    EXPECT_EQ(std::string(plain.begin(), plain.end()).find("encloses"), std::string::npos);
}

TEST(ModelLoader, TheSameModelGivesTheSameBytes) {
    // The model is built and written twice from scratch, so anything that varies between runs of
    // the writer, such as an unsettled order of entries, would show.
    EXPECT_EQ(ModelWriter::ToGlb(TwoNodeModel()), ModelWriter::ToGlb(TwoNodeModel()));
}

TEST(ModelLoader, BrokenAndMissingFilesGiveNoTreeAndAReason) {
    std::string error;
    std::vector<unsigned char> bytes = ModelWriter::ToGlb(TwoNodeModel());
    // Half of the bytes keeps the start of the file intact, so the loader has to notice that the
    // rest is not there.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(ModelLoader::FromBytes(bytes, "Half", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // Without clearing, the reason left by the first failure would satisfy the check on the
    // second.
    error.clear();
    EXPECT_EQ(ModelLoader::Load("/nonexistent/dir/none.glb", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Sizes in a file are the file's word: counts, offsets and lengths near 2^64 must neither wrap past
// the bounds check nor reach an allocation, and nodes must form trees. Accessors 0, 1, 2 and 3 are
// the positions, normals, texture coordinates and first indices.
TEST(ModelLoader, BadSizesAndNodesThatAreNotTreesAreRefusedWithTheReason) {
    // Six positions of 12 bytes take 72 bytes. A count whose product wraps round to 8 would seem
    // to fit in them, and an offset of 2^64 - 12 plus 72 wraps to 60. Bounds checked after such
    // arithmetic would let both through.
    const std::vector<unsigned char> good = ModelWriter::ToGlb(TwoNodeModel());
    // The value is text because one column has to hold both numbers beyond the signed 64-bit range
    // and lists of nodes. Naming node 0 as a child of node 1 closes a loop, since node 1 is
    // already below node 0; a plain walk down the children would never end.
    const struct {
        const char* section;
        int index;
        const char* field;
        const char* value;
        const char* reason;
    } cases[] = {
        {"accessors", 0, "count", "4611686018427387904", "accessor 0"},   // 2^62
        {"accessors", 0, "count", "9223372036854775808", "accessor 0"},   // 2^63
        {"accessors", 0, "count", "18446744073709551615", "accessor 0"},  // 2^64 - 1
        {"accessors", 0, "count", "1537228672809129302", "accessor 0"},   // 12 bytes each: 2^64 + 8
        {"accessors", 1, "count", "1537228672809129302", "accessor 1"},
        {"accessors", 2, "count", "2305843009213693953", "accessor 2"},   // 8 bytes each: 2^64 + 8
        {"accessors", 3, "count", "4611686018427387905", "accessor 3"},   // 4 bytes each: 2^64 + 4
        {"accessors", 0, "count", "7", "accessor 0"},                     // one past the view
        {"accessors", 0, "byteOffset", "18446744073709551604", "accessor 0"},
        {"bufferViews", 0, "byteOffset", "18446744073709551600", ""},
        {"bufferViews", 0, "byteLength", "18446744073709551615", ""},
        {"bufferViews", 3, "byteLength", "4294967295", ""},
        // Nodes that are not trees would be copied once for every path to them.
        {"nodes", 1, "children", "[0]", "node 0 is reached twice"},
        {"nodes", 0, "children", "[1,1]", "node 1 is reached twice"},
        {"scenes", 0, "nodes", "[0,0]", "node 0 is reached twice"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.section) + "[" + std::to_string(c.index) + "]." + c.field + " = " + c.value;
        const std::vector<unsigned char> bad = offroad::testing::WithGlbField(good, c.section, c.index, c.field, c.value);
        // An empty result means that the edit was not made; the loader would then be refusing no
        // data at all instead of the bad field.
        ASSERT_FALSE(bad.empty()) << what;
        std::string error;
        // A new capture for each case, because every case logs under the same name and an earlier
        // line would satisfy the check.
        LogCapture log;
        EXPECT_EQ(ModelLoader::FromBytes(bad, "Broken", &error), nullptr) << what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << what << ": " << error;
        // A refusal is reported twice: through the error string for the caller and as an error in
        // the log.
        EXPECT_TRUE(log.HasContaining(LogLevel::Error, "Model Broken: ")) << what;
    }
    // The edit itself leaves a model that loads when the value is the one it had.
    std::string error;
    EXPECT_NE(ModelLoader::FromBytes(offroad::testing::WithGlbField(good, "accessors", 0, "count", "6"), "Same", &error), nullptr)
        << error;
}

TEST(ModelLoader, ABadFileIsRefusedNamingItsPath) {
    const std::string path = (std::filesystem::temp_directory_path() / "offroad_model_bad_count.glb").string();
    const auto bad = offroad::testing::WithGlbField(ModelWriter::ToGlb(TwoNodeModel()), "accessors", 0, "count", "4611686018427387904");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bad.data(), 1, bad.size(), f);
    std::fclose(f);
    // The path has a fixed name, so a tree kept from an earlier load could otherwise answer in
    // place of the damaged file.
    ModelLoader::ClearCache();
    LogCapture log;
    std::string error;
    EXPECT_EQ(ModelLoader::Load(path, &error), nullptr);
    // The message leads from the outside in: the file, the mesh, which of its data, then the
    // accessor. That is enough to find the fault in a large model.
    EXPECT_TRUE(log.HasContaining(LogLevel::Error, "Model " + path + ": mesh Quad: positions: accessor 0")) << error;
    std::remove(path.c_str());
}

TEST(ModelLoader, ASecondLoadOfAFileReadsNothingAndInstancesShareItsMeshes) {
    HeadlessRuntime rt;
    const std::string path = (std::filesystem::temp_directory_path() / "offroad_model_cache_test.glb").string();
    ASSERT_TRUE(ModelWriter::WriteGlb(TwoNodeModel(), path));
    ModelLoader::ClearCache();
    // FilesRead is a running total, so only the difference from this point says anything about the
    // two builds.
    const int before = ModelLoader::FilesRead();
    GameObject* a = GameObject::Create("A");
    a->AttachComponent<ModelInstance>()->model = path;
    a->FindComponent<ModelInstance>()->Build();
    GameObject* b = GameObject::Create("B");
    b->AttachComponent<ModelInstance>()->model = path;
    b->FindComponent<ModelInstance>()->Build();
    // Both instances name the same path: the first build reads the file and the second is served
    // from the cache.
    EXPECT_EQ(ModelLoader::FilesRead() - before, 1);
    Transform* bodyA = a->transform()->Find("Body_LOD0");
    Transform* bodyB = b->transform()->Find("Body_LOD0");
    ASSERT_NE(bodyA, nullptr);
    ASSERT_NE(bodyB, nullptr);
    // The nodes are separate, so one instance can be moved alone, while the mesh behind them is
    // one object. A change made to it through one instance would show in the other.
    EXPECT_NE(bodyA, bodyB);
    EXPECT_EQ(bodyA->gameObject->FindComponent<MeshDrawer>()->mesh, bodyB->gameObject->FindComponent<MeshDrawer>()->mesh);
    // Built once: a copy of a built instance does not add the tree a second time.
    GameObject* c = Instantiate(a);
    // The copy already carries the body under it. If the fact of having been built were lost in
    // copying, this call would add a second body and the count would be 2.
    ModelInstance::BuildAll(c);
    EXPECT_EQ(c->transform()->childCount(), 1u);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace eng
