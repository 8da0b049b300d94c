#pragma once
// 3D models from glTF 2.0 binary files (.glb) as object trees: every node becomes an object with
// its name and pose, every mesh a MeshDrawer with one submesh and one material per primitive.
// glTF is right-handed (x left of a model facing +z); our space has x to the right, so x is
// mirrored on the way in and on the way out, which also turns glTF's counter-clockwise front
// faces into our clockwise ones.
//
// Materials take "_Color" from the base colour, "_Metallic", "_Glossiness" (1 − roughness),
// "_EmissionColor" and "_MainTex" from the base colour texture. A material's extras may name its
// shader ({"shader": "VehicleBody"}) and give further named values: numbers become floats, arrays
// of four numbers colours.
//
// Loaded models are cached by path: a second load of the same file reads nothing and gives the
// same template tree (outside every scene); Instantiate copies it, the copies sharing its meshes.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

class ModelLoader {
public:
    // The template of a model file; a relative path is taken under the streaming-assets folder.
    // None when the file is missing or not a valid model, with the reason logged (and in error).
    static std::shared_ptr<GameObject> Load(const std::string& path, std::string* error = nullptr);
    // The same from the bytes of a .glb, not cached.
    static std::shared_ptr<GameObject> FromBytes(const std::vector<unsigned char>& bytes, const std::string& name,
                                                 std::string* error = nullptr);
    // How many model files have been read since start (a cache hit reads none).
    static int FilesRead();
    static void ClearCache();
};

}  // namespace eng
