/*
 * Turns binary glTF models into detached object trees with meshes and materials. Load answers from
 * a cache keyed by path or reads the file, while FromBytes parses memory and caches nothing; both
 * hand the parsed model to Build. Build converts every mesh first, because nodes refer to meshes
 * by index, then places the nodes from the scene's roots down. The x axis is mirrored on the way,
 * in vertices, normals and node placements alike, and these must stay in step. A failure travels
 * up as a reason string, which is logged, and the caller gets null.
 */
#include "platform/render/ModelLoader.h"

#include <tiny_gltf.h>

#include <glm/gtx/matrix_decompose.hpp>
#include <exception>
#include <limits>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Components.h"

namespace eng {

namespace {

// Never destroyed: its meshes would otherwise be freed after the registry they report to.
std::map<std::string, std::shared_ptr<GameObject>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<GameObject>>();
    return *cache;
}
int filesRead = 0;
// Compared by subtracting what is already gathered, so the test itself cannot overflow.
constexpr size_t kMaxElements = std::numeric_limits<uint32_t>::max();

// Where an accessor's elements lie in its buffer. Every bound is checked by subtraction from a size
// already known to be in range, so no sum or product of a file's numbers can wrap past the check.
struct ElementSpan {
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next, never less than an element
    // once located.
    size_t stride = 0;
    size_t count = 0;
};

// Follows accessor to buffer view to buffer, checking each index before using it. On true, out
// describes count elements that lie wholly inside the buffer; on false, why holds the reason and
// out may be half filled. The component type is not looked at, so the caller must pass the right
// elementSize.
bool LocateElements(const tinygltf::Model& m, int accessorIndex, size_t elementSize, ElementSpan& out,
                    std::string& why) {
    const std::string name = "accessor " + std::to_string(accessorIndex);
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) {
        why = name + " does not exist";
        return false;
    }
    const auto& a = m.accessors[accessorIndex];
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        why = name + " has no buffer view";
        return false;
    }
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m.buffers.size()) {
        why = name + ": its buffer view has no buffer";
        return false;
    }
    const auto& data = m.buffers[view.buffer].data;
    // The first test has to come first: it ensures that the subtraction in the second cannot go
    // below zero and wrap.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        why = name + ": its buffer view runs past the end of its buffer";
        return false;
    }
    // A stride of zero means the elements are tightly packed.
    const size_t stride = view.byteStride ? view.byteStride : elementSize;
    if (stride < elementSize) {
        why = name + ": byte stride " + std::to_string(stride) + " is shorter than an element";
        return false;
    }
    out.stride = stride;
    out.count = a.count;
    out.first = data.data() + view.byteOffset;
    // An empty accessor is accepted here, before count - 1 below could wrap.
    if (a.count == 0) return true;
    // The last element needs only its own bytes, not a whole stride. A view of 44 bytes with
    // 12-byte elements and stride 16 gives (44 - 12) / 16 = 2, so 3 elements fit, starting at 0,
    // 16 and 32 and ending at 44.
    if (a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < elementSize ||
        a.count - 1 > (view.byteLength - a.byteOffset - elementSize) / stride) {
        why = name + ": " + std::to_string(a.count) + " elements do not fit in its buffer view";
        return false;
    }
    out.first += a.byteOffset;
    return true;
}

// Lets a caller tell a format that is not read, which it may leave out, from data that is broken,
// which fails the model.
bool HoldsFloats(const tinygltf::Model& m, int accessorIndex, int n) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) return false;
    const auto& a = m.accessors[accessorIndex];
    return a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && tinygltf::GetNumComponentsInType(a.type) == n;
}

// The accessor's elements as floats, n per element.
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int n, std::vector<float>& out, std::string& why) {
    if (!HoldsFloats(m, accessorIndex, n)) {
        why = "accessor " + std::to_string(accessorIndex) + " does not hold " + std::to_string(n) + " floats an element";
        return false;
    }
    ElementSpan span;
    if (!LocateElements(m, accessorIndex, sizeof(float) * n, span, why)) return false;
    // The span fits in the buffer, so count * n floats are fewer than the buffer's bytes.
    out.resize(span.count * n);
    // memcpy copes with floats at any alignment. Interleaved input comes out packed: with stride
    // 32 and n = 3, element 2 is read from byte 64 into out[6].
    for (size_t i = 0; i < span.count; ++i) std::memcpy(&out[i * n], span.first + span.stride * i, sizeof(float) * n);
    return true;
}

bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& why) {
    // Stays 0 when the accessor does not exist; LocateElements then rejects the index before the
    // size matters.
    int size = 0;
    if (accessorIndex >= 0 && static_cast<size_t>(accessorIndex) < m.accessors.size()) {
        const auto& a = m.accessors[accessorIndex];
        size = a.type == TINYGLTF_TYPE_SCALAR ? tinygltf::GetComponentSizeInBytes(a.componentType) : 0;
        if (size != 1 && size != 2 && size != 4) {
            why = "accessor " + std::to_string(accessorIndex) + " does not hold indices";
            return false;
        }
    }
    ElementSpan span;
    if (!LocateElements(m, accessorIndex, static_cast<size_t>(size), span, why)) return false;
    out.resize(span.count);
    for (size_t i = 0; i < span.count; ++i) {
        // Narrow indices are widened to 32 bits. Two-byte ones are put together low byte first, so
        // bytes 2, 1 give 258.
        const unsigned char* p = span.first + span.stride * i;
        if (size == 1) out[i] = *p;
        else if (size == 2) out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8));
        else std::memcpy(&out[i], p, 4);
    }
    return true;
}

Color ColorOf(const std::vector<double>& v, const Color& fallback) {
    // Three values, as an emissive factor has, give an alpha of 1; fewer than three give the
    // fallback.
    if (v.size() < 3) return fallback;
    return Color(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                 v.size() > 3 ? static_cast<float>(v[3]) : 1.0f);
}

// Takes only 8-bit images with four channels. Anything else gives null, and the material goes
// without a texture instead of the model failing.
std::shared_ptr<Texture> TextureOf(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || textureIndex >= static_cast<int>(m.textures.size())) return nullptr;
    const int source = m.textures[textureIndex].source;
    if (source < 0 || source >= static_cast<int>(m.images.size())) return nullptr;
    const auto& img = m.images[source];
    if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8) return nullptr;
    // The copy below takes its length from the source, so that length must equal the size the
    // picture was made with.
    if (img.image.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) return nullptr;
    Image picture(img.width, img.height);
    std::memcpy(picture.data(), img.image.data(), img.image.size());
    auto texture = Texture::FromImage(std::move(picture));
    texture->keepPixels = false;
    return texture;
}

std::shared_ptr<Material> MaterialOf(const tinygltf::Model& m, int index) {
    auto mat = std::make_shared<Material>();
    // A primitive without a material has index -1 and gets a default one.
    if (index < 0 || index >= static_cast<int>(m.materials.size())) return mat;
    const auto& src = m.materials[index];
    mat->name = src.name;
    const auto& pbr = src.pbrMetallicRoughness;
    mat->SetColor("_Color", ColorOf(pbr.baseColorFactor, Color::White()));
    mat->SetFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
    // Glossiness is the opposite of roughness: a roughness of 0.25 gives 0.75.
    mat->SetFloat("_Glossiness", 1.0f - static_cast<float>(pbr.roughnessFactor));
    const Color emission = ColorOf(src.emissiveFactor, Color::Black());
    if (emission.r > 0 || emission.g > 0 || emission.b > 0) mat->SetColor("_EmissionColor", emission);
    if (auto tex = TextureOf(m, pbr.baseColorTexture.index)) mat->SetTexture("_MainTex", std::move(tex));
    // Extras are applied last, so a number named "_Glossiness" replaces the value set above.
    // Numbers become floats, arrays of four become colours, "shader" picks the program, and values
    // of other kinds are passed over.
    if (src.extras.IsObject()) {
        for (const auto& key : src.extras.Keys()) {
            const tinygltf::Value& v = src.extras.Get(key);
            if (key == "shader" && v.IsString()) {
                mat->shader = v.Get<std::string>();
            } else if (v.IsNumber()) {
                mat->SetFloat(key, static_cast<float>(v.GetNumberAsDouble()));
            } else if (v.IsArray() && v.ArrayLen() == 4) {
                float c[4];
                for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(v.Get(i).GetNumberAsDouble());
                mat->SetColor(key, Color(c[0], c[1], c[2], c[3]));
            }
        }
    }
    return mat;
}

// Holds what the steps of one build share. BuildMeshes must finish before BuildNode runs, since
// nodes take their meshes from its lists. The model is held by reference and must outlive the
// builder.
struct Builder {
    const tinygltf::Model& m;
    std::string source;
    // One entry per mesh in the file, in file order, so a node's mesh number indexes it directly;
    // null where no triangles could be used.
    std::vector<std::shared_ptr<Mesh>> meshes;
    // Runs parallel to meshes; inside each entry there is one material per primitive kept, in
    // submesh order.
    std::vector<std::vector<std::shared_ptr<Material>>> meshMaterials;
    std::string error;

    // Joins the primitives of each glTF mesh into one vertex and index array, with a submesh for
    // each.
    bool BuildMeshes() {
        for (const auto& gm : m.meshes) {
            std::vector<Vector3> positions, normals;
            std::vector<Vector2> uvs;
            std::vector<uint32_t> indices;
            std::vector<SubMesh> subs;
            std::vector<std::shared_ptr<Material>> mats;
            bool anyNormals = true, anyUvs = true;
            for (const auto& prim : gm.primitives) {
                // A skipped primitive adds neither submesh nor material, which keeps those two
                // lists in step.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
                auto pos = prim.attributes.find("POSITION");
                if (pos == prim.attributes.end()) continue;
                std::vector<float> p, n, t;
                std::string why;
                if (!ReadFloats(m, pos->second, 3, p, why)) return Fail("mesh " + gm.name + ": positions: " + why);
                // Where this primitive's vertices start in the joined array; its indices are moved
                // up by this much below.
                const size_t base = positions.size();
                const size_t count = p.size() / 3;
                // Vertices and indices are numbered with 32 bits.
                if (count > kMaxElements - base) return Fail("mesh " + gm.name + ": too many vertices");
                // glTF is right-handed and the engine left-handed, so x changes sign. The
                // mirroring also turns glTF's counter-clockwise front faces clockwise, which is
                // why the indices can keep their order.
                for (size_t i = 0; i < count; ++i) positions.emplace_back(-p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
                // Normals and texture coordinates in a form we do not read are left out; ones that
                // lie outside their buffer make the model bad.
                auto nrm = prim.attributes.find("NORMAL");
                const bool readsNormals = nrm != prim.attributes.end() && HoldsFloats(m, nrm->second, 3);
                if (readsNormals && !ReadFloats(m, nrm->second, 3, n, why))
                    return Fail("mesh " + gm.name + ": normals: " + why);
                if (readsNormals && n.size() == p.size()) {
                    for (size_t i = 0; i < count; ++i) normals.emplace_back(-n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
                } else {
                    // A mesh has a normal for every vertex or none. One primitive without them
                    // drops them for the whole mesh, and Mesh::Create then computes them all.
                    anyNormals = false;
                }
                auto tc = prim.attributes.find("TEXCOORD_0");
                const bool readsUvs = tc != prim.attributes.end() && HoldsFloats(m, tc->second, 2);
                if (readsUvs && !ReadFloats(m, tc->second, 2, t, why))
                    return Fail("mesh " + gm.name + ": texture coordinates: " + why);
                if (readsUvs && t.size() == count * 2) {
                    // glTF measures v down from the top of the image, so it is turned over: 0.25
                    // becomes 0.75.
                    for (size_t i = 0; i < count; ++i) uvs.emplace_back(t[i * 2], 1.0f - t[i * 2 + 1]);
                } else {
                    anyUvs = false;
                }
                std::vector<uint32_t> idx;
                if (prim.indices >= 0) {
                    if (!ReadIndices(m, prim.indices, idx, why)) return Fail("mesh " + gm.name + ": indices: " + why);
                } else {
                    // Without indices the vertices are taken in order, three to a triangle.
                    for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
                }
                if (idx.size() > kMaxElements - indices.size()) return Fail("mesh " + gm.name + ": too many indices");
                SubMesh sub;
                sub.firstIndex = static_cast<uint32_t>(indices.size());
                for (uint32_t i : idx) {
                    // Checked against this primitive's own count, before the base is added. In a
                    // primitive of 4 vertices, index 5 would otherwise land on a vertex of the
                    // next primitive.
                    if (i >= count) return Fail("mesh " + gm.name + ": index out of range");
                    indices.push_back(static_cast<uint32_t>(base + i));
                }
                sub.indexCount = static_cast<uint32_t>(idx.size());
                subs.push_back(sub);
                mats.push_back(MaterialOf(m, prim.material));
            }
            if (!anyNormals) normals.clear();
            if (!anyUvs) uvs.clear();
            std::string why;
            auto mesh = positions.empty() ? nullptr : Mesh::Create(positions, indices, normals, uvs, &why);
            // No positions at all only means there is nothing to draw; data that Mesh::Create
            // turns down fails the whole model.
            if (!positions.empty() && !mesh) return Fail("mesh " + gm.name + ": " + why);
            if (mesh) {
                mesh->name = gm.name;
                // A single primitive needs no list, as an empty one already means one submesh over
                // every index.
                if (subs.size() > 1) {
                    mesh->subMeshes = subs;
                    mesh->MarkChanged();
                }
            }
            // Added even when null, or the mesh numbers in later nodes would point at the wrong
            // entries.
            meshes.push_back(mesh);
            meshMaterials.push_back(std::move(mats));
        }
        return true;
    }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // Nodes form trees: a node reached a second time (two parents, a cycle, a root listed twice)
    // would copy its whole subtree again at every path to it, exponentially many times.
    std::vector<bool> placed;

    // Fills in an object the caller has already made for the node, then makes and fills its
    // children. The index must be in range, which both callers check first.
    bool BuildNode(int index, GameObject* object, int depth) {
        if (placed.empty()) placed.assign(m.nodes.size(), false);
        if (placed[index]) return Fail("node " + std::to_string(index) + " is reached twice: nodes must form trees");
        // Marked before the children are visited, so a cycle that leads back here is caught.
        placed[index] = true;
        const auto& node = m.nodes[index];
        Transform* t = object->transform();
        if (node.matrix.size() == 16) {
            Matrix4 mat;
            // Both sides store columns first: element 12 of the file goes to mat[3][0], the x
            // translation.
            for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
            Vector3 scale(1.0f), translation(0.0f), skew(0.0f);
            Vector4 persp(0.0f);
            Quaternion rot(1, 0, 0, 0);
            glm::decompose(mat, scale, rot, translation, skew, persp);
            t->SetLocalPosition(Vector3(-translation.x, translation.y, translation.z));
            // Mirroring x keeps a turn about x and reverses turns about y and z. A quarter turn
            // about y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707). Scale is the same on both
            // sides of the mirror.
            t->SetLocalRotation(Quaternion(rot.w, rot.x, -rot.y, -rot.z));
            t->SetLocalScale(scale);
        } else {
            if (node.translation.size() == 3)
                t->SetLocalPosition(Vector3(-static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                           static_cast<float>(node.translation[2])));
            // glTF stores x, y, z, w, while the constructor takes w first; y and z are negated as
            // in the matrix case.
            if (node.rotation.size() == 4)
                t->SetLocalRotation(Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                              -static_cast<float>(node.rotation[1]), -static_cast<float>(node.rotation[2])));
            if (node.scale.size() == 3)
                t->SetLocalScale(Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                                        static_cast<float>(node.scale[2])));
        }
        if (node.mesh >= 0 && node.mesh < static_cast<int>(meshes.size()) && meshes[node.mesh]) {
            auto* r = object->AttachComponent<MeshDrawer>();
            r->mesh = meshes[node.mesh];
            r->commonMaterials = meshMaterials[node.mesh];
            if (node.extras.IsObject() && node.extras.Has("encloses")) {
                const tinygltf::Value& v = node.extras.Get("encloses");
                // A value that is not a boolean counts as false.
                r->encloses = v.IsBool() && v.Get<bool>();
            }
        }
        // A cycle in a broken file must not recurse for ever.
        if (depth > 64) return true;
        for (int child : node.children) {
            // A child number outside the node list is passed over and does not fail the model.
            if (child < 0 || child >= static_cast<int>(m.nodes.size())) continue;
            GameObject* c = GameObject::Create(m.nodes[child].name.empty() ? "Node" : m.nodes[child].name, t);
            if (!BuildNode(child, c, depth + 1)) return false;
        }
        return true;
    }
};

std::shared_ptr<GameObject> Build(const tinygltf::Model& model, const std::string& name, std::string& error) {
    Builder b{model, name, {}, {}, {}, {}};
    if (!b.BuildMeshes()) {
        error = b.error;
        return nullptr;
    }
    auto root = GameObject::CreateDetached(name);
    std::vector<int> roots;
    // A negative default scene means the file names none, and the first one is used.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size())) {
        roots = model.scenes[scene].nodes;
    } else {
        // No scene: every node that is nobody's child.
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[c] = true;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }
    for (int r : roots) {
        if (r < 0 || r >= static_cast<int>(model.nodes.size())) continue;
        GameObject* c = GameObject::Create(model.nodes[r].name.empty() ? "Node" : model.nodes[r].name, root->transform());
        if (!b.BuildNode(r, c, 0)) {
            error = b.error;
            return nullptr;
        }
    }
    return root;
}

// "Models/Vehicles/scout.glb" gives "scout". The folders are cut off first, so a dot in a folder
// name is not taken for the extension.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

// Every caller asking for the same path gets the same tree, so changes made to it show for all of
// them. The path is the key as written, and two spellings of one file are read and kept
// separately.
std::shared_ptr<GameObject> ModelLoader::Load(const std::string& path, std::string* error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // A leading slash marks an absolute path; all others are taken from the content folder.
    const std::string full = !path.empty() && path[0] == '/' ? path : Paths::ContentFolder() + "/" + path;
    tinygltf::TinyGLTF reader;
    tinygltf::Model model;
    std::string err, warn;
    // Counted before reading, so failed attempts count too, while cache hits have already
    // returned.
    ++filesRead;
    std::string why;
    std::shared_ptr<GameObject> root;
    try {
        if (!reader.LoadBinaryFromFile(&model, &err, &warn, full)) {
            why = err.empty() ? "cannot read the file" : err;
        } else {
            root = Build(model, BaseName(path), why);
        }
    } catch (const std::exception& e) {
        // An exception from parsing or building, such as running out of memory on a huge file,
        // ends as an ordinary failure.
        root = nullptr;
        why = std::string("cannot be read: ") + e.what();
    }
    if (!root) {
        Log::Error("Model " + path + ": " + why);
        if (error) *error = why;
        return nullptr;
    }
    // Only a good result is kept, so a path that failed is read afresh next time.
    cache[path] = root;
    return root;
}

std::shared_ptr<GameObject> ModelLoader::FromBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                                                   std::string* error) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model model;
    std::string err, warn, why;
    std::shared_ptr<GameObject> root;
    try {
        // The reader takes its length as an unsigned int. A larger size would be cut down by the
        // cast, and only part of the data would be parsed.
        if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
            why = "larger than a glTF binary can be";
        } else if (!reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                static_cast<unsigned int>(bytes.size()))) {
            why = err.empty() ? "not a glTF binary" : err;
        } else {
            root = Build(model, name, why);
        }
    } catch (const std::exception& e) {
        root = nullptr;
        why = std::string("cannot be read: ") + e.what();
    }
    if (!root) {
        Log::Error("Model " + name + ": " + why);
        if (error) *error = why;
    }
    return root;
}

int ModelLoader::FilesRead() { return filesRead; }
// Trees that callers still hold live on; the next Load of a path reads the file again and gives a
// new tree.
void ModelLoader::ClearCache() { Cache().clear(); }

}  // namespace eng
