#pragma once
// Scene and template documents: JSON object trees that become objects with their components.
//
//   template document (one object):
//     {"name": "Crate", "tag": "Cargo", "layer": 3, "active": true,
//      "position": [0, 1, 0], "rotation": {"x": 0, "y": 90, "z": 0}, "scale": [1, 1, 1],
//      "components": [{"type": "Lamp", "enabled": false, "fields": {"intensity": 2.5,
//                      "target": {"ref": "Crate/Lid", "component": "Hinge"}}}],
//      "children": [{"name": "Lid", "components": [{"type": "Hinge"}]}]}
//   scene document:
//     {"name": "Home", "objects": [ <object>, <object>, ... ]}
//
//   a placed template, wherever an object may stand (among a scene's objects or an object's children):
//     {"template": "Templates/Crate.json", "name": "BigCrate",
//      "overrides": [{"path": "Lid", "component": "Hinge", "field": "angle", "value": 45}]}
//
// A reference path starts with the name of a top-level object of the document (a template's root)
// and goes down by child names. A placed template is read from its own text as if it stood embedded
// there under its "name" (its root's name when none is given); the references inside it start with
// its root's own name and reach only into the placed copy. Each override sets one field of one of
// the copy's components after the template's own fields: "path" goes down from the copy's root (the
// root itself when absent or empty), "component" names the type and "index" which one of that type
// on the object (0, the first, when absent), and "value" is read as the placing document's own, so
// its references start with that document's top-level objects. Rotations are Euler degrees. Template and asset paths are relative
// to the base folder of the load (the streaming-assets folder unless told otherwise).
//
// The whole tree is built detached, every component first and then every field, so that references
// may point anywhere in the document; nothing runs until the roots are placed. Every problem is an
// error naming the document and the path inside it, e.g.
//   Scenes/Home.json: 'objects[0].components[1].fields.radius' should be float, found text; kept its value
// and a document with any error gives no objects at all. A number beyond 1e9 either side of 0 is
// an error wherever it stands (no scene needs one, and float sizes that large overflow), and so is
// an object tree more than 128 objects deep.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace eng {

struct DocumentResult {
    bool ok = false;
    std::vector<std::string> errors;
    // Detached, references resolved; empty unless ok. A template has exactly one.
    std::vector<std::shared_ptr<GameObject>> roots;
    explicit operator bool() const { return ok; }
};

namespace Documents {

// From text; documentName is what the errors start with. Nothing is logged.
DocumentResult ReadScene(std::string_view documentName, std::string_view text, const std::string& baseDirectory);
DocumentResult ReadTemplate(std::string_view documentName, std::string_view text, const std::string& baseDirectory);
// From a file at baseDirectory/path (the streaming-assets folder when baseDirectory is empty); the
// errors start with path.
DocumentResult LoadSceneFile(const std::string& path, const std::string& baseDirectory = {});
DocumentResult LoadTemplateFile(const std::string& path, const std::string& baseDirectory = {});

// A template for Instantiate, or none with its errors logged.
std::shared_ptr<GameObject> LoadTemplate(const std::string& path, const std::string& baseDirectory = {});

// Places the roots of a read scene document among the roots of scene, in document order.
void PlaceRoots(const DocumentResult& document, Scene& scene);

// Registers a scene whose builder reads the document at load time; a document with errors logs
// them and makes the load fail, leaving the scene empty.
void RegisterScene(const std::string& sceneName, const std::string& documentPath, const std::string& baseDirectory = {});

}  // namespace Documents

}  // namespace eng
