#pragma once
// The reading of one document, shared by the files of platform/content and by no one else: the
// objects built so far, the templates read and placed while it loads, and the steps that build the
// tree and then read its fields.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/JsonRecord.h"

namespace eng::documentreading {

using json = JsonNode;

inline const JsonNode& NullNode() {
    static const JsonNode node;
    return node;
}

// The member of an object, or none (also when value is no object).
inline const JsonNode* Member(const JsonNode& value, std::string_view key) { return value.IsObject() ? value.Find(key) : nullptr; }

// The text of a string value, or none.
inline std::optional<std::string> TextOf(const JsonNode& value) {
    if (const std::string_view* s = value.GetString()) return std::string(*s);
    return std::nullopt;
}

// Templates read while one document loads: each is read once however often it is named, and a
// template that names itself, directly or not, is an error instead of an endless load.
struct TemplateCache {
    std::map<std::string, std::shared_ptr<GameObject>> loaded;
    std::vector<std::string> loading;
    std::vector<std::string> nestedErrors;
};

struct BuiltComponent {
    // Weak: a second transform type on one object replaces, and so frees, the first.
    Handle<Component> component;
    std::string type;
    size_t index = 0;
};

// The text of a template that a document places, read once per load of the document however often
// it is placed. Its problems name the template and the place inside it.
struct PlacedText {
    JsonDocument document;
    JsonReadContext ctx;
    // Why it cannot be placed ("cannot be read", ...); empty when it can.
    std::string failure;
};

// One placed copy of a template: while its fields are read, references start with the template's
// own root name and reach only into this copy, as they do when the template is read alone.
struct Placement {
    PlacedText* text = nullptr;
    std::string rootName;
    GameObject* root = nullptr;
};

struct BuiltObject {
    GameObject* object = nullptr;
    const json* source = nullptr;
    size_t index = 0;
    std::vector<BuiltComponent> components;
    std::vector<BuiltObject> children;
    // On the root of a placed template: the copy, and the entry that placed it (with its overrides).
    const Placement* placement = nullptr;
    const json* placingEntry = nullptr;
};

class DocumentReader {
public:
    DocumentReader(std::string_view name, std::string base, TemplateCache& templates)
        : baseDirectory(std::move(base)), cache(templates) {
        ctx.source = std::string(name);
        ctx.logWarnings = false;
        ctx.reportUnknownKeys = true;
        ctx.user = this;
    }

    GameObject* FindPath(std::string_view path) const {
        if (path.empty()) return nullptr;
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (placement) {
            if (first != placement->rootName) return nullptr;
            if (rest.empty()) return placement->root;
            Transform* t = placement->root->transform()->Find(rest);
            return t ? t->gameObject : nullptr;
        }
        for (const auto& root : roots) {
            if (root->name != first) continue;
            if (rest.empty()) return root.get();
            if (Transform* t = root->transform()->Find(rest)) return t->gameObject;
        }
        return nullptr;
    }

    std::shared_ptr<GameObject> LoadNestedTemplate(const std::string& path, JsonReadContext& at);
    // The text of a template to place, read on first use; none, with the reason given at the
    // placing entry, when it cannot be placed.
    PlacedText* PlaceableText(const std::string& path, JsonReadContext& at);
    // Every problem of the document and of the templates it placed, each once.
    std::vector<std::string> Problems() const;

    JsonReadContext ctx;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::string baseDirectory;
    TemplateCache& cache;
    // The placed copy whose fields are being read; none for the document's own objects.
    const Placement* placement = nullptr;
    // Templates being placed, outermost first: one that comes again places itself.
    std::vector<std::string> placing;
    // By resolved path, in the order first placed.
    std::vector<std::pair<std::string, std::unique_ptr<PlacedText>>> placedTexts;
    std::deque<Placement> placements;
};

// Reads the fields of a placed copy as the template's own.
class PlacementScope {
public:
    PlacementScope(DocumentReader& reader, const Placement* placement) : r(reader), previous(reader.placement) {
        r.placement = placement;
    }
    ~PlacementScope() { r.placement = previous; }
    PlacementScope(const PlacementScope&) = delete;
    PlacementScope& operator=(const PlacementScope&) = delete;

private:
    DocumentReader& r;
    const Placement* previous;
};

std::string ObjectPath(const GameObject* object);
// The file of a path relative to the base folder of the load.
std::string Resolve(const std::string& baseDirectory, const std::string& path);
void ReportUnknownKeys(const json& object, std::initializer_list<std::string_view> known, std::string_view what,
                       JsonReadContext& ctx);
// False, with the reason given, when the object tree cannot be built.
bool CheckObjectDepth(const json& source, JsonReadContext& ctx);
// Reports every number no document may hold.
void CheckNumbers(const json& value, JsonReadContext& ctx);

// Builds the tree of an object entry, components made and fields not yet read, under parent (or as
// a root, into rootOut); problems go to ctx, which is the context of the text the entry stands in.
BuiltObject BuildObject(DocumentReader& r, JsonReadContext& ctx, const json& source, Transform* parent, size_t depth,
                        std::shared_ptr<GameObject>* rootOut);
// An entry that places a template ({"template": ...}); none when nothing can be placed.
std::optional<BuiltObject> BuildPlacement(DocumentReader& r, JsonReadContext& ctx, const json& entry, Transform* parent,
                                          size_t depth, std::shared_ptr<GameObject>* rootOut);
// Either kind of entry.
std::optional<BuiltObject> BuildEntry(DocumentReader& r, JsonReadContext& ctx, const json& entry, Transform* parent,
                                      size_t depth, std::shared_ptr<GameObject>* rootOut);
// Reads the fields of a built tree, placed templates as their own.
void ReadObjectFields(DocumentReader& r, JsonReadContext& ctx, const BuiltObject& built);
// The overrides of the entry that placed a template, read in the placing document's context.
void ApplyOverrides(JsonReadContext& ctx, const BuiltObject& placed);

}  // namespace eng::documentreading
