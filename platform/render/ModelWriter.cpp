/*
 * Turns a ModelDesc into the bytes of a .glb and writes them to disk. ToGlb fills one tinygltf
 * model with materials, then meshes, then nodes, each list in the order of its description, so the
 * material and mesh indices the caller gives are stored unchanged. Vertex and index data goes
 * through Packer into a single buffer, and AddNode flattens the node tree into glTF's node list.
 * WriteGlb builds the whole file in memory before it touches the disk.
 */
#include "platform/render/ModelWriter.h"

#include <tiny_gltf.h>

#include <cstring>
#include <sstream>

#include "platform/core/Paths.h"

namespace eng {

namespace {

// Appends raw data to the model's one buffer and registers the views and accessors that describe
// it. Both members are references and data lies inside m.buffers, so adding another buffer while a
// Packer is in use could leave it dangling.
struct Packer {
    tinygltf::Model& m;
    std::vector<unsigned char>& data;

    int View(const void* bytes, size_t size, int target) {
        while (data.size() % 4) data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Read after the padding, so each view starts on a multiple of four, as floats and 32-bit
        // indices need: with 10 bytes present, two zeros go in and the offset is 12.
        view.byteOffset = data.size();
        view.byteLength = size;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        m.bufferViews.push_back(view);
        return static_cast<int>(m.bufferViews.size()) - 1;
    }

    int Floats(const std::vector<float>& values, int comps, int type, bool bounds) {
        tinygltf::Accessor a;
        a.bufferView = View(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Elements, not floats: 12 values at 3 comps make 4 vertices.
        a.count = values.size() / comps;
        a.type = type;
        if (bounds && a.count > 0) {
            // glTF requires min and max on position accessors. The starting values are far apart
            // the wrong way round, so the first vertex replaces both.
            a.minValues.assign(comps, 1e30);
            a.maxValues.assign(comps, -1e30);
            for (size_t i = 0; i < a.count; ++i)
                for (int c = 0; c < comps; ++c) {
                    a.minValues[c] = std::min(a.minValues[c], static_cast<double>(values[i * comps + c]));
                    a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(values[i * comps + c]));
                }
        }
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    }

    int Indices(const std::vector<uint32_t>& idx) {
        tinygltf::Accessor a;
        a.bufferView = View(idx.data(), idx.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        a.count = idx.size();
        a.type = TINYGLTF_TYPE_SCALAR;
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    }
};

// Adds the node and its whole subtree and returns the node's index. Parts of the pose that equal
// glTF's defaults are left out of the file.
int AddNode(tinygltf::Model& m, const ModelNodeDesc& desc) {
    tinygltf::Node node;
    node.name = desc.name;
    if (desc.position != Vector3(0.0f)) node.translation = {-desc.position.x, desc.position.y, desc.position.z};
    // Mirroring x keeps the rotation's x and w and negates y and z. glTF stores x, y, z, w, while
    // the Quaternion constructor takes w first.
    if (desc.rotation != Quaternion(1, 0, 0, 0))
        node.rotation = {desc.rotation.x, -desc.rotation.y, -desc.rotation.z, desc.rotation.w};
    if (desc.scale != Vector3(1.0f)) node.scale = {desc.scale.x, desc.scale.y, desc.scale.z};
    node.mesh = desc.mesh;
    if (desc.encloses) node.extras = tinygltf::Value(tinygltf::Value::Object{{"encloses", tinygltf::Value(true)}});
    const int index = static_cast<int>(m.nodes.size());
    m.nodes.push_back(node);
    for (const auto& child : desc.children) {
        const int c = AddNode(m, child);
        // Looked up by index again after the recursion, since the child's push_back may have moved
        // the nodes; a reference kept from before would dangle.
        m.nodes[index].children.push_back(c);
    }
    return index;
}

tinygltf::Value ColorValue(const Color& c) {
    return tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(static_cast<double>(c.r)), tinygltf::Value(static_cast<double>(c.g)),
                                                  tinygltf::Value(static_cast<double>(c.b)), tinygltf::Value(static_cast<double>(c.a))});
}

}  // namespace

std::vector<unsigned char> ModelWriter::ToGlb(const ModelDesc& desc) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "offroad content tool";
    // The buffer has to exist before the reference to its data is taken.
    m.buffers.emplace_back();
    std::vector<unsigned char>& data = m.buffers[0].data;
    Packer pack{m, data};

    for (const auto& src : desc.materials) {
        tinygltf::Material mat;
        mat.name = src.name;
        mat.pbrMetallicRoughness.baseColorFactor = {src.color.r, src.color.g, src.color.b, src.color.a};
        mat.pbrMetallicRoughness.metallicFactor = src.metallic;
        // glTF stores roughness, the complement: smoothness 0.25 becomes 0.75.
        mat.pbrMetallicRoughness.roughnessFactor = 1.0 - src.smoothness;
        if (src.emission.r > 0 || src.emission.g > 0 || src.emission.b > 0)
            mat.emissiveFactor = {src.emission.r, src.emission.g, src.emission.b};
        tinygltf::Value::Object extras;
        if (!src.shader.empty()) extras["shader"] = tinygltf::Value(src.shader);
        // Extras are keyed by name in one object, so a later entry replaces an earlier one of the
        // same name, floats before colours.
        for (const auto& [name, v] : src.floats) extras[name] = tinygltf::Value(static_cast<double>(v));
        for (const auto& [name, c] : src.colors) extras[name] = ColorValue(c);
        if (!extras.empty()) mat.extras = tinygltf::Value(std::move(extras));
        m.materials.push_back(std::move(mat));
    }

    for (const auto& src : desc.meshes) {
        tinygltf::Mesh mesh;
        mesh.name = src.name;
        std::vector<float> pos, nrm, uv;
        for (const auto& p : src.positions) pos.insert(pos.end(), {-p.x, p.y, p.z});
        for (const auto& n : src.normals) nrm.insert(nrm.end(), {-n.x, n.y, n.z});
        // glTF counts v from the top of the image, so v 0.25 is written as 0.75.
        for (const auto& t : src.uvs) uv.insert(uv.end(), {t.x, 1.0f - t.y});
        const int posAcc = pack.Floats(pos, 3, TINYGLTF_TYPE_VEC3, true);
        // Normals that do not match the positions one to one are dropped, and -1 then keeps the
        // attribute out of the primitives. UVs are treated the same way below.
        const int nrmAcc = nrm.size() == pos.size() ? pack.Floats(nrm, 3, TINYGLTF_TYPE_VEC3, false) : -1;
        const int uvAcc = !uv.empty() && uv.size() / 2 == pos.size() / 3 ? pack.Floats(uv, 2, TINYGLTF_TYPE_VEC2, false) : -1;
        for (const auto& [indices, material] : src.primitives) {
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            // The primitives of a mesh share its vertex accessors; only the indices and the
            // material are their own.
            prim.attributes["POSITION"] = posAcc;
            if (nrmAcc >= 0) prim.attributes["NORMAL"] = nrmAcc;
            if (uvAcc >= 0) prim.attributes["TEXCOORD_0"] = uvAcc;
            prim.indices = pack.Indices(indices);
            prim.material = material;
            mesh.primitives.push_back(std::move(prim));
        }
        m.meshes.push_back(std::move(mesh));
    }
    while (data.size() % 4) data.push_back(0);

    tinygltf::Scene scene;
    scene.name = "Scene";
    // AddNode returns the root's own index, so the scene lists roots only and reaches the rest
    // through their children.
    for (const auto& root : desc.roots) scene.nodes.push_back(AddNode(m, root));
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&m, out, false, true);
    const std::string bytes = out.str();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool ModelWriter::WriteGlb(const ModelDesc& model, const std::string& path, std::string* error) {
    const auto bytes = ToGlb(model);
    const size_t slash = path.find_last_of('/');
    // A path without a slash has no folder to create.
    if (slash != std::string::npos) Paths::EnsureDirectory(path.substr(0, slash));
    if (!Paths::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace eng
