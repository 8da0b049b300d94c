/*
 * Turns JSON scene and template documents into detached object trees in two passes. The first
 * creates every object and component, the second fills component fields, so a reference may point
 * to something further down the text. Field readers find the running document through a
 * thread-local reader, and templates named in fields load recursively through a cache that also
 * detects cycles. Problems are gathered along the way rather than ending the read at the first
 * one, but a document with any problem hands out no roots.
 */
#include "platform/content/Document.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/content/DocumentReader.h"
#include "platform/core/ComponentFields.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace eng {

namespace documentreading {

// Deeper trees are refused: nothing built by hand nests this far, and the walk recurses.
constexpr size_t maxObjectDepth = 128;
// No position, size or other number of a scene comes near this; beyond it, sums and products of
// float sizes overflow and the screen goes blank without a word.
constexpr double maxNumberMagnitude = 1e9;
// The message that refuses a layer spells this range out as 0 to 31, so the two have to change
// together.
constexpr int layerCount = 32;

// Each thread has its own, so a read on one thread cannot pick up the reader of another.
thread_local DocumentReader* activeReader = nullptr;

// Makes a reader the active one for a stretch of code. The scopes nest as template reads do, and
// copying is barred because a second destructor would restore the old reader twice.
class ActiveReaderScope {
public:
    explicit ActiveReaderScope(DocumentReader* reader) : previous(activeReader) { activeReader = reader; }
    // Restores the previous reader instead of clearing it: a nested template is read in the middle
    // of its parent's fields, and the rest of those still need the parent's reader.
    ~ActiveReaderScope() { activeReader = previous; }
    ActiveReaderScope(const ActiveReaderScope&) = delete;
    ActiveReaderScope& operator=(const ActiveReaderScope&) = delete;

private:
    DocumentReader* previous;
};

// The reader only when the context is the one it is reading with: a populate of some other
// context must never see a document's objects, nor take its user pointer for one.
DocumentReader* ReaderOf(const JsonReadContext& ctx) {
    return activeReader && ctx.user == activeReader ? activeReader : nullptr;
}

// Climbs to the root, putting each parent's name in front, so a Wheel under Body under Truck gives
// Truck/Body/Wheel. References are written in this form.
std::string ObjectPath(const GameObject* object) {
    std::string path = object->name;
    for (Transform* t = object->transform()->parent(); t; t = t->parent()) path = t->gameObject->name + "/" + path;
    return path;
}

// Gives the full path that also serves as the key for cached and loading templates. Normalising
// makes Parts/../Truck.json and Truck.json the same key, so one file is neither loaded twice nor
// missed by the cycle check under another spelling. It works on the text alone and does not look
// at the disk.
std::string Resolve(const std::string& baseDirectory, const std::string& path) {
    const std::string& base = baseDirectory.empty() ? Paths::ContentFolder() : baseDirectory;
    return (std::filesystem::path(base) / path).lexically_normal().string();
}

// [x, y, z] or {"x":..,"y":..,"z":..}; false for anything else.
bool ReadVector3(const json& value, Vector3& out, JsonReadContext& ctx) {
    if (value.IsArray()) {
        if (value.Size() != 3) return false;
        // Filled aside first, so a bad third number does not leave the caller with two new
        // coordinates and one old.
        Vector3 v{};
        for (int i = 0; i < 3; ++i)
            if (!JsonCodec<float>::Read(v[i], value.At(static_cast<size_t>(i)), ctx)) return false;
        out = v;
        return true;
    }
    return JsonCodec<Vector3>::Read(out, value, ctx);
}

// Reports each key that is not in the known list, at that key's own place in the document. The
// message says the key is ignored, yet in a document one such problem is enough to withhold the
// roots, so a new key has to be added to the caller's list as well as read.
void ReportUnknownKeys(const json& object, std::initializer_list<std::string_view> known, std::string_view what,
                       JsonReadContext& ctx) {
    for (size_t i = 0; i < object.Size(); ++i) {
        const std::string_view key = object.At(i).Key();
        bool found = false;
        for (std::string_view k : known) found = found || key == k;
        if (found) continue;
        JsonReadContext::Scope scope(ctx, key);
        ctx.Problem(std::string("names no ") + std::string(what) + " property; ignored");
    }
}

// How many objects deep the tree under source goes through "children", counting no further than limit.
size_t ObjectDepth(const json& source, size_t limit) {
    // Uses its own list of open objects instead of recursion, so that measuring a very deep tree
    // cannot itself exhaust the call stack.
    size_t deepest = 0;
    std::vector<std::pair<const json*, size_t>> open{{&source, 1}};
    while (!open.empty()) {
        // Copied, not bound by reference, because pop_back and the later push_back would leave a
        // reference dangling.
        const auto [object, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        // One object past the limit settles the answer, so the rest of the tree need not be
        // walked.
        if (deepest > limit) break;
        const json* children = Member(*object, "children");
        if (!children || !children->IsArray()) continue;
        // Children that are not objects do not count, since BuildObject leaves them out too.
        for (size_t i = 0; i < children->Size(); ++i)
            if (children->At(i).IsObject()) open.push_back({&children->At(i), depth + 1});
    }
    return deepest;
}

// False, with the reason given, when the object tree cannot be built.
bool CheckObjectDepth(const json& source, JsonReadContext& ctx) {
    // The root counts as 1, so a chain of 128 objects passes and one of 129 is refused.
    if (ObjectDepth(source, maxObjectDepth) <= maxObjectDepth) return true;
    ctx.Problem("nests too deeply: children go more than " + std::to_string(maxObjectDepth) +
                " objects down; left out");
    return false;
}

// Walks every value of the document, including those under keys that nothing reads, and reports
// each bad number at its own path. ReadDocument runs it before building, so an excessive number is
// reported even where the field reader would have taken it.
void CheckNumbers(const json& value, JsonReadContext& ctx) {
    switch (value.kind()) {
        case JsonNode::Kind::Number: {
            double d = 0;
            // The comparison is strict, so 1e9 itself passes and 2e9 does not. A number that does
            // not fit a finite double is reported too.
            if (!value.GetDouble(d) || !std::isfinite(d) || std::fabs(d) > maxNumberMagnitude)
                ctx.Problem("is " + std::string(value.NumberText()) + ", beyond the 1e9 either side of 0 a document may hold");
            return;
        }
        case JsonNode::Kind::Array:
            for (size_t i = 0; i < value.Size(); ++i) {
                JsonReadContext::Scope item(ctx, i);
                CheckNumbers(value.At(i), ctx);
            }
            return;
        case JsonNode::Kind::Object:
            for (size_t i = 0; i < value.Size(); ++i) {
                JsonReadContext::Scope member(ctx, value.At(i).Key());
                CheckNumbers(value.At(i), ctx);
            }
            return;
        default:
            return;
    }
}

// The first pass for one object and, through BuildEntry, its children. It sets name, pose and
// components but no component fields. A bad value is reported and the default kept, so that one
// read can list all the problems of a document. Without a parent the caller must pass rootOut.
BuiltObject BuildObject(DocumentReader& r, JsonReadContext& ctx, const json& source, Transform* parent, size_t depth,
                        std::shared_ptr<GameObject>* rootOut) {
    BuiltObject built;
    // Points into the parsed document, which therefore has to outlive the second pass.
    built.source = &source;
    std::string name = "GameObject";
    if (const json* v = Member(source, "name")) {
        JsonReadContext::Scope scope(ctx, "name");
        if (auto s = TextOf(*v)) name = *s;
        else ctx.Mismatch("text", *v, "named GameObject");
    }
    std::shared_ptr<GameObject> object = GameObject::CreateDetached(name);
    built.object = object.get();
    // A child is handed to its parent, while a root has none and goes to the caller, who must keep
    // it alive.
    if (parent) GameObject::Place(object, parent);
    else *rootOut = object;

    if (const json* v = Member(source, "active")) {
        JsonReadContext::Scope scope(ctx, "active");
        bool active = true;
        if (v->GetBool(active)) object->SetActivation(active);
        else ctx.Mismatch("bool", *v, "left active");
    }
    if (const json* v = Member(source, "tag")) {
        JsonReadContext::Scope scope(ctx, "tag");
        if (auto s = TextOf(*v)) object->tag = *s;
        else ctx.Mismatch("text", *v, "left untagged");
    }
    if (const json* v = Member(source, "layer")) {
        JsonReadContext::Scope scope(ctx, "layer");
        // Read wider than int so that a huge number meets the range check instead of being cut
        // down to some valid layer.
        long long layer = 0;
        if (!v->GetInteger(layer)) ctx.Mismatch("int", *v, "left at 0");
        else if (layer < 0 || layer >= layerCount) ctx.Problem("should be a layer from 0 to 31; left at 0");
        else object->layer = static_cast<int>(layer);
    }
    Transform* t = object->transform();
    if (const json* v = Member(source, "position")) {
        JsonReadContext::Scope scope(ctx, "position");
        Vector3 position = t->localPosition();
        if (ReadVector3(*v, position, ctx)) t->SetLocalPosition(position);
        else ctx.Mismatch("[x, y, z]", *v, "kept its value");
    }
    if (const json* v = Member(source, "rotation")) {
        JsonReadContext::Scope scope(ctx, "rotation");
        // Starts at zero rather than at the current rotation, because the document gives angles
        // and the transform takes a quaternion; a bad value leaves the transform untouched.
        Vector3 euler{0.0f};
        if (ReadVector3(*v, euler, ctx)) t->SetLocalRotation(Quat::Euler(euler));
        else ctx.Mismatch("[x, y, z] in degrees", *v, "kept its value");
    }
    if (const json* v = Member(source, "scale")) {
        JsonReadContext::Scope scope(ctx, "scale");
        Vector3 scale = t->localScale();
        if (ReadVector3(*v, scale, ctx)) t->SetLocalScale(scale);
        else ctx.Mismatch("[x, y, z]", *v, "kept its value");
    }

    if (const json* list = Member(source, "components")) {
        JsonReadContext::Scope scope(ctx, "components");
        if (!list->IsArray()) ctx.Mismatch("list", *list, "no components made");
        // The list test is repeated here because the mismatch above does not leave the block.
        for (size_t i = 0; list->IsArray() && i < list->Size(); ++i) {
            JsonReadContext::Scope item(ctx, i);
            const json& entry = list->At(i);
            if (!entry.IsObject()) {
                ctx.Mismatch("object", entry, "left out");
                continue;
            }
            ReportUnknownKeys(entry, {"type", "enabled", "fields"}, "component", ctx);
            const json* typeValue = Member(entry, "type");
            const std::optional<std::string> type = typeValue ? TextOf(*typeValue) : std::nullopt;
            if (!type) {
                ctx.Problem("has no component type; left out");
                continue;
            }
            const ComponentTypeInfo* info = TypeRegistry::Find(*type);
            // A type can be registered without a factory. Both cases leave the component out, but
            // the message tells a misspelt name from a type that documents may not create.
            if (!info || !info->factory) {
                JsonReadContext::Scope typeScope(ctx, "type");
                ctx.Problem(info ? "component type '" + *type + "' cannot be made from a document; left out"
                                 : "unknown component type '" + *type + "'; left out");
                continue;
            }
            Component* component = TypeRegistry::AttachComponent(object.get(), *type);
            if (!component) {
                ctx.Problem("component type '" + *type + "' cannot be copied; left out");
                continue;
            }
            if (const json* v = Member(entry, "enabled")) {
                JsonReadContext::Scope enabledScope(ctx, "enabled");
                bool enabled = true;
                if (v->GetBool(enabled)) component->SetEnabled(enabled);
                else ctx.Mismatch("bool", *v, "left enabled");
            }
            // The index is the entry's place in the JSON list, not in this vector: when entry 0
            // was left out, entry 1 becomes the first component yet keeps index 1, and the second
            // pass finds its fields by it. A handle is held because a later transform type can
            // replace this component.
            built.components.push_back({Handle<Component>(component), *type, i});
        }
    }

    // A transform type among the components replaced the one the pose went into; the children
    // belong under the replacement.
    t = object->transform();
    if (const json* list = Member(source, "children")) {
        JsonReadContext::Scope scope(ctx, "children");
        if (!list->IsArray()) {
            ctx.Mismatch("list", *list, "no children made");
        } else if (list->Size() != 0 && depth + 1 >= maxObjectDepth) {
            // Depth starts at 0, so the object at 127 is the 128th and may have no children. The
            // earlier depth check follows only the children written in the text and opens no
            // template.
            ctx.Problem("nests too deeply; children left out");
        } else {
            for (size_t i = 0; i < list->Size(); ++i) {
                JsonReadContext::Scope item(ctx, i);
                const json& child = list->At(i);
                if (!child.IsObject()) {
                    ctx.Mismatch("object", child, "left out");
                    continue;
                }
                // No rootOut is needed, because the child always has a parent here.
                std::optional<BuiltObject> b = BuildEntry(r, ctx, child, t, depth + 1, nullptr);
                if (!b) continue;
                // Kept for the second pass, which builds problem paths from it even when earlier
                // siblings were left out.
                b->index = i;
                built.children.push_back(std::move(*b));
            }
        }
    }
    // A template document's root comes to BuildObject directly, so a "template" key there is
    // reported as unknown instead of being placed.
    ReportUnknownKeys(source,
                      {"name", "active", "tag", "layer", "position", "rotation", "scale", "components", "children"},
                      "object", ctx);
    return built;
}

std::optional<BuiltObject> BuildEntry(DocumentReader& r, JsonReadContext& ctx, const json& entry, Transform* parent,
                                      size_t depth, std::shared_ptr<GameObject>* rootOut) {
    // The mere presence of the key decides, whatever its value, so a malformed template value is
    // still handled as a placement.
    if (Member(entry, "template")) return BuildPlacement(r, ctx, entry, parent, depth, rootOut);
    return BuildObject(r, ctx, entry, parent, depth, rootOut);
}

// Matches each key against the field tables of the component's type. A key that no table knows, or
// a value its field cannot read, is reported and the remaining keys are still read.
void ReadComponentFields(JsonReadContext& ctx, Component* component, const std::string& type, const json& fields) {
    const auto chain = ComponentFields::Chain(type);
    for (size_t i = 0; i < fields.Size(); ++i) {
        const JsonNode& value = fields.At(i);
        const std::string_view key = value.Key();
        JsonReadContext::Scope scope(ctx, key);
        const FieldInfo* field = nullptr;
        const ComponentFieldSlot* slot = nullptr;
        // The first table that knows the key wins, and its slot is kept because self must give the
        // part of the component that this table describes.
        for (const ComponentFieldSlot* candidate : chain) {
            field = candidate->table->Find(key);
            if (field) {
                slot = candidate;
                break;
            }
        }
        if (!field) {
            ctx.Problem("names no field of " + type + "; ignored");
            continue;
        }
        if (!field->read(slot->self(component), value, ctx)) ctx.Mismatch(field->typeName, value, "kept its value");
    }
    // Runs for every table after all keys are read, whether or not the document named any of its
    // fields.
    for (const ComponentFieldSlot* slot : chain) slot->table->Ensure(slot->self(component));
}

// Follows the tree that was built, not the JSON, so entries left out in the first pass are not
// visited again. The scopes repeat the path of the first pass, which gives problems of both passes
// the same form.
void ReadOwnFields(DocumentReader& r, JsonReadContext& ctx, const BuiltObject& built) {
    if (!built.components.empty()) {
        JsonReadContext::Scope scope(ctx, "components");
        // Present for certain: components were built, and they can only have come from this list.
        const json& list = *Member(*built.source, "components");
        for (const BuiltComponent& c : built.components) {
            JsonReadContext::Scope item(ctx, c.index);
            const json* fields = Member(list.At(c.index), "fields");
            // A component without fields still goes on to ReadComponentFields, because its tables'
            // Ensure calls are made there.
            if (!fields) fields = &NullNode();
            JsonReadContext::Scope fieldsScope(ctx, "fields");
            Component* component = c.component.Get();
            // The handle is empty when the component was destroyed after it was built, so there is
            // nothing left to fill.
            if (!component) {
                ctx.Problem("was replaced by a later transform type on the same object");
                continue;
            }
            if (!fields->IsObject() && !fields->IsNull()) {
                ctx.Mismatch("object", *fields, "no field set");
                continue;
            }
            ReadComponentFields(ctx, component, c.type, *fields);
        }
    }
    if (!built.children.empty()) {
        JsonReadContext::Scope scope(ctx, "children");
        for (const BuiltObject& child : built.children) {
            JsonReadContext::Scope item(ctx, child.index);
            ReadObjectFields(r, ctx, child);
        }
    }
}

// Fills a plain object from the document it stands in. For a placed template it first reads the
// template's own fields with the context of the template's text, then applies the overrides with
// the outer context. That order lets an override win over the value in the template.
void ReadObjectFields(DocumentReader& r, JsonReadContext& ctx, const BuiltObject& built) {
    if (!built.placement) {
        ReadOwnFields(r, ctx, built);
        return;
    }
    {
        // The inner block ends this scope before ApplyOverrides runs, so the overrides are read
        // outside it.
        PlacementScope scope(r, built.placement);
        ReadOwnFields(r, built.placement->text->ctx, built);
    }
    ApplyOverrides(ctx, built);
}

// With outerCache, the templates this one names join that load's; ownsErrors makes this the
// document that reports the errors of every template read below it.
DocumentResult ReadDocument(std::string_view name, std::string_view text, const std::string& baseDirectory,
                            bool scene, TemplateCache* outerCache, bool ownsErrors = false) {
    // The steps depend on their order: parse, make the reader active, check numbers, build all
    // objects, then read all fields. The parsed document is a local of this function because the
    // built records point into it until the fields are read.
    DocumentResult result;
    TemplateCache localCache;
    TemplateCache& cache = outerCache ? *outerCache : localCache;
    DocumentReader r(name, baseDirectory, cache);
    JsonDocument document;
    std::string parseError;
    size_t parseOffset = 0;
    // Text that does not parse gives this one error, since there is no tree to look for others in.
    if (!document.Parse(text, parseError, parseOffset)) {
        result.errors.push_back(std::string(name) + ": " + parseError);
        return result;
    }
    const JsonNode& parsed = document.Root();
    // Must be in place before any field is read, or references and templates would find no
    // document to resolve them.
    ActiveReaderScope active(&r);
    JsonReadContext& ctx = r.ctx;
    std::vector<BuiltObject> built;
    CheckNumbers(parsed, ctx);

    if (scene) {
        if (!parsed.IsObject()) {
            ctx.Mismatch("scene object with \"objects\"", parsed, "nothing made");
        } else {
            ReportUnknownKeys(parsed, {"name", "objects"}, "scene", ctx);
            if (const json* v = Member(parsed, "name"); v && v->kind() != JsonNode::Kind::String) {
                JsonReadContext::Scope scope(ctx, "name");
                // A scene's name is checked for its type but not used here.
                ctx.Mismatch("text", *v, "ignored");
            }
            const json* objects = Member(parsed, "objects");
            JsonReadContext::Scope scope(ctx, "objects");
            if (objects && !objects->IsArray()) ctx.Mismatch("list", *objects, "nothing made");
            for (size_t i = 0; objects && objects->IsArray() && i < objects->Size(); ++i) {
                JsonReadContext::Scope item(ctx, i);
                const json& entry = objects->At(i);
                if (!entry.IsObject()) {
                    ctx.Mismatch("object", entry, "left out");
                    continue;
                }
                // Checked before BuildEntry, which recurses once per level. Only this object is
                // skipped; the ones after it are still read and their problems reported.
                if (!CheckObjectDepth(entry, ctx)) continue;
                std::shared_ptr<GameObject> root;
                std::optional<BuiltObject> b = BuildEntry(r, ctx, entry, nullptr, 0, &root);
                if (!b) continue;
                b->index = i;
                built.push_back(std::move(*b));
                // Keeps the tree alive beyond this round of the loop; the built record took its
                // object from the shared pointer with get and does not own it.
                r.roots.push_back(std::move(root));
            }
        }
        // Fields only now: every object and component of the document exists to be referred to.
        JsonReadContext::Scope scope(ctx, "objects");
        // Goes over all objects again instead of reading fields in the loop above, where a
        // reference to a later object would have looked dangling.
        for (const BuiltObject& b : built) {
            JsonReadContext::Scope item(ctx, b.index);
            ReadObjectFields(r, ctx, b);
        }
    } else {
        if (!parsed.IsObject()) {
            ctx.Mismatch("object", parsed, "nothing made");
        } else if (CheckObjectDepth(parsed, ctx)) {
            std::shared_ptr<GameObject> root;
            // A template is a single object, so a successful read has exactly one root. Callers
            // rely on this when they take the front of roots.
            built.push_back(BuildObject(r, ctx, parsed, nullptr, 0, &root));
            r.roots.push_back(std::move(root));
            ReadObjectFields(r, ctx, built.front());
        }
    }

    result.errors = r.Problems();
    // A nested read leaves its template errors in the shared cache, and the document that began
    // the load appends them once. Without this test each level would list them again.
    if (!outerCache || ownsErrors)
        result.errors.insert(result.errors.end(), cache.nestedErrors.begin(), cache.nestedErrors.end());
    result.ok = result.errors.empty();
    // On failure the roots stay with the reader and go with it, so a caller never gets a half-read
    // tree.
    if (result.ok) result.roots = std::move(r.roots);
    return result;
}

// Reads the file and passes the path as given for the document's name, so error messages show what
// the caller wrote and not the resolved path.
DocumentResult ReadFileDocument(const std::string& path, const std::string& baseDirectory, bool scene) {
    std::string text;
    const std::string file = Resolve(baseDirectory, path);
    if (!Paths::ReadFile(file, text)) {
        DocumentResult result;
        result.errors.push_back(path + ": cannot be read");
        return result;
    }
    // A template file that names itself is caught at the first step, not one round later.
    TemplateCache cache;
    // Entered in resolved form, because LoadNestedTemplate compares resolved paths.
    cache.loading.push_back(file);
    // The cache is passed from outside only to carry the file's own entry, so the call has to
    // claim the nested errors explicitly or they would be lost with the cache.
    return ReadDocument(path, text, baseDirectory, scene, &cache, true);
}

// Returns the template's root, or null after reporting a problem at the field that named it.
// Fields that name the same file during one load share one tree, so the result is to be copied and
// not changed.
std::shared_ptr<GameObject> DocumentReader::LoadNestedTemplate(const std::string& path, JsonReadContext& at) {
    const std::string key = Resolve(baseDirectory, path);
    if (auto it = cache.loaded.find(key); it != cache.loaded.end()) return it->second;
    for (const std::string& open : cache.loading) {
        // The loading list holds the files being read from the outermost in. When A names B and B
        // names A, it holds A and B by then, so the second A is found here instead of recursing
        // without end.
        if (open == key) {
            at.Problem("names template '" + path + "', which contains itself; left none");
            return nullptr;
        }
    }
    std::string text;
    if (!Paths::ReadFile(key, text)) {
        at.Problem("names template '" + path + "', which cannot be read; left none");
        return nullptr;
    }
    cache.loading.push_back(key);
    // Passes on the same base directory, so a path inside a template is relative to that and not
    // to the template's own folder.
    DocumentResult nested = ReadDocument(path, text, baseDirectory, false, &cache);
    // Taken off before the result is looked at, so a failed template does not stay marked as
    // loading and pass for a cycle later.
    cache.loading.pop_back();
    if (!nested) {
        cache.nestedErrors.insert(cache.nestedErrors.end(), nested.errors.begin(), nested.errors.end());
        // The naming field gets one short problem and the details go to the cache. This problem
        // also makes the naming document fail, so a broken template fails every document above it.
        at.Problem("names template '" + path + "', which did not load; left none");
        return nullptr;
    }
    cache.loaded[key] = nested.roots.front();
    return nested.roots.front();
}

// Lists the document's own problems first, then those of each placed text.
std::vector<std::string> DocumentReader::Problems() const {
    std::vector<std::string> all = ctx.Problems();
    auto add = [&all](const PlacedText& text) {
        // Duplicates are looked for only from here on. Repeats within one placed text collapse
        // into one line, while an equal line from another text stays.
        const size_t own = all.size();
        for (const std::string& p : text.ctx.Problems())
            if (std::find(all.begin() + static_cast<std::ptrdiff_t>(own), all.end(), p) == all.end()) all.push_back(p);
    };
    for (const auto& [key, text] : placedTexts) add(*text);
    return all;
}

// Converts a call's JSON argument to the kind its method takes. It reports nothing itself: false
// tells the caller to name the problem, and value is null when the document gives no argument.
bool ReadArgument(MethodArg::Kind kind, const json* value, MethodArg& out) {
    switch (kind) {
        case MethodArg::Kind::None:
            out = MethodArg::None();
            // A method without an argument accepts a missing value or null, but nothing else.
            return !value || value->IsNull();
        case MethodArg::Kind::Int: {
            long long n = 0;
            // Read wider than int, so 3000000000 is refused instead of wrapping to a negative
            // number.
            if (!value || !value->GetInteger(n) || n < std::numeric_limits<int>::min() ||
                n > std::numeric_limits<int>::max())
                return false;
            out = MethodArg::Int(static_cast<int>(n));
            return true;
        }
        case MethodArg::Kind::Float: {
            // Problems the codec notes here are thrown away, because the caller reports the
            // argument once in its own words.
            JsonReadContext scratch;
            float f = 0;
            if (!value || !JsonCodec<float>::Read(f, *value, scratch)) return false;
            out = MethodArg::Float(f);
            return true;
        }
        case MethodArg::Kind::Bool: {
            bool b = false;
            if (!value || !value->GetBool(b)) return false;
            out = MethodArg::Bool(b);
            return true;
        }
        case MethodArg::Kind::String: {
            const auto s = value ? TextOf(*value) : std::nullopt;
            if (!s) return false;
            out = MethodArg::String(*s);
            return true;
        }
    }
    return false;
}

std::string_view KindName(MethodArg::Kind kind) {
    switch (kind) {
        case MethodArg::Kind::None: return "nothing";
        case MethodArg::Kind::Int: return "int";
        case MethodArg::Kind::Float: return "float";
        case MethodArg::Kind::Bool: return "bool";
        case MethodArg::Kind::String: return "text";
    }
    return "nothing";
}

// Compares the exact type name, so a component of a derived type does not count, and skips
// destroyed components that are still in the list.
bool HasComponentNamed(const GameObject* object, std::string_view type) {
    for (const auto& c : object->Components())
        if (!c->IsDestroyed() && c->TypeName() == type) return true;
    return false;
}

}  // namespace documentreading

using namespace documentreading;

// ---- values read through the document --------------------------------------------------------------

bool detail::ReadObjectReference(const json& value, JsonReadContext& ctx, GameObject*& object,
                                 std::string& componentType) {
    // False means the value does not have the shape of a reference, and reporting that is left to
    // the caller. True with no object means either a null in the document or a problem already
    // reported here.
    object = nullptr;
    componentType.clear();
    if (value.IsNull()) return true;
    if (!value.IsObject()) return false;
    const json* ref = Member(value, "ref");
    const std::optional<std::string> path = ref ? TextOf(*ref) : std::nullopt;
    if (!path) return false;
    if (const json* c = Member(value, "component")) {
        if (const auto s = TextOf(*c)) {
            componentType = *s;
        } else {
            JsonReadContext::Scope scope(ctx, "component");
            // A component name that is not text is reported, and the reference goes on as if none
            // had been given.
            ctx.Mismatch("text", *c, "ignored");
        }
    }
    ReportUnknownKeys(value, {"ref", "component"}, "reference", ctx);
    DocumentReader* reader = ReaderOf(ctx);
    if (!reader) {
        ctx.Problem("is a reference, which only a document can resolve; left none");
        return true;
    }
    object = reader->FindPath(*path);
    if (!object) ctx.Problem("is a dangling reference: no object at '" + *path + "'; left none");
    return true;
}

Component* detail::PickComponent(GameObject* object, const std::string& componentType, std::string_view expected,
                                 bool (*accepts)(Component*), JsonReadContext& ctx) {
    // With a name, the first live component of exactly that type decides, and if it does not fit
    // the field no other is tried. Without one, the first live component the field accepts is
    // taken, in the object's own order.
    if (!componentType.empty()) {
        for (const auto& c : object->Components()) {
            if (c->IsDestroyed() || c->TypeName() != componentType) continue;
            if (accepts(c.get())) return c.get();
            ctx.Problem("refers to " + componentType + " on '" + ObjectPath(object) + "', which is no " +
                        std::string(expected) + "; left none");
            return nullptr;
        }
        ctx.Problem("is a dangling reference: no " + componentType + " on '" + ObjectPath(object) + "'; left none");
        return nullptr;
    }
    for (const auto& c : object->Components())
        if (!c->IsDestroyed() && accepts(c.get())) return c.get();
    ctx.Problem("is a dangling reference: no " + std::string(expected) + " on '" + ObjectPath(object) + "'; left none");
    return nullptr;
}

void detail::RejectComponentName(const std::string& componentType, JsonReadContext& ctx) {
    if (componentType.empty()) return;
    ctx.Problem("names component " + componentType + ", but the field holds an object; component ignored");
}

// Writes the form ReadObjectReference reads: null for no object, otherwise a path such as
// {"ref":"Truck/Body"} with the component type added when there is one.
void detail::WriteReference(const GameObject* object, std::string_view componentType, std::string& out) {
    if (!object) {
        out += "null";
        return;
    }
    out += "{\"ref\":";
    JsonText::AppendString(out, ObjectPath(object));
    if (!componentType.empty()) {
        out += ",\"component\":";
        JsonText::AppendString(out, componentType);
    }
    out += '}';
}

bool detail::ReadTemplate(TemplateRef& ref, const json& value, JsonReadContext& ctx) {
    if (value.IsNull()) {
        ref = {};
        return true;
    }
    const std::optional<std::string> path = TextOf(value);
    if (!path) return false;
    // Cleared before loading, so a failed load cannot leave the old template beside the new path.
    // The path stays even when no root is found.
    ref = {};
    ref.path = *path;
    // An empty path means no template, which is not a problem.
    if (path->empty()) return true;
    DocumentReader* reader = ReaderOf(ctx);
    if (!reader) {
        ctx.Problem("names a template, which only a document can load; left none");
        return true;
    }
    ref.root = reader->LoadNestedTemplate(*path, ctx);
    return true;
}

// Checks each bound call against live objects and registered types, going from target to component
// type to method to argument, as each step needs the one before. A bad call is reported and left
// out while the others are kept. False is returned only when the value is no list.
bool detail::ReadPersistentCalls(std::vector<PersistentCall>& calls, const json& value, JsonReadContext& ctx) {
    if (!value.IsArray()) return false;
    DocumentReader* reader = ReaderOf(ctx);
    if (!reader) {
        ctx.Problem("holds bound calls, which only a document can resolve; kept its value");
        return true;
    }
    // Gathered aside and moved in at the end, so the old calls are replaced as a whole and none of
    // them mix with the new.
    std::vector<PersistentCall> fresh;
    for (size_t i = 0; i < value.Size(); ++i) {
        JsonReadContext::Scope scope(ctx, i);
        const json& item = value.At(i);
        if (!item.IsObject()) {
            ctx.Mismatch("bound call object", item, "call left out");
            continue;
        }
        ReportUnknownKeys(item, {"target", "component", "method", "arg", "dynamic"}, "bound call", ctx);
        const json* targetValue = Member(item, "target");
        const json* componentValue = Member(item, "component");
        const json* methodValue = Member(item, "method");
        const auto target = targetValue ? TextOf(*targetValue) : std::nullopt;
        const auto component = componentValue ? TextOf(*componentValue) : std::nullopt;
        const auto method = methodValue ? TextOf(*methodValue) : std::nullopt;
        if (!target || !component || !method) {
            ctx.Problem("needs \"target\", \"component\" and \"method\" texts; call left out");
            continue;
        }
        GameObject* object = reader->FindPath(*target);
        if (!object) {
            JsonReadContext::Scope s(ctx, "target");
            ctx.Problem("is a dangling reference: no object at '" + *target + "'; call left out");
            continue;
        }
        const ComponentTypeInfo* info = TypeRegistry::Find(*component);
        if (!info) {
            JsonReadContext::Scope s(ctx, "component");
            ctx.Problem("unknown component type '" + *component + "'; call left out");
            continue;
        }
        // The type exists, but the target must also carry it; checking both separately lets the
        // message tell an unknown type from a missing component.
        if (!HasComponentNamed(object, *component)) {
            JsonReadContext::Scope s(ctx, "component");
            ctx.Problem("is a dangling reference: no " + *component + " on '" + *target + "'; call left out");
            continue;
        }
        const MethodEntry* entry = info->FindMethod(*method);
        if (!entry) {
            JsonReadContext::Scope s(ctx, "method");
            ctx.Problem(*component + " has no method '" + *method + "'; call left out");
            continue;
        }
        PersistentCall call;
        call.componentType = *component;
        call.method = *method;
        const json* arg = Member(item, "arg");
        // The method's registered kind decides how the argument is read, not the JSON type, so a
        // whole number suits a method that takes a float.
        if (!ReadArgument(entry->argKind, arg, call.argument)) {
            JsonReadContext::Scope s(ctx, "arg");
            if (entry->argKind == MethodArg::Kind::None)
                ctx.Problem(*component + "." + *method + " takes no argument; call left out");
            else
                ctx.Mismatch(KindName(entry->argKind), arg ? *arg : NullNode(), "call left out");
            continue;
        }
        if (const json* d = Member(item, "dynamic")) {
            JsonReadContext::Scope s(ctx, "dynamic");
            if (!d->GetBool(call.dynamic)) ctx.Mismatch("bool", *d, "call left out");
            // Drops the call; the mismatch on the line above only reports it.
            if (d->kind() != JsonNode::Kind::Bool) continue;
        }
        call.target = object;
        fresh.push_back(std::move(call));
    }
    calls = std::move(fresh);
    return true;
}

// Writes calls in the form ReadPersistentCalls reads, leaving out what reading fills in by itself:
// no "arg" for a method without an argument, and "dynamic" only when it is true.
void detail::WritePersistentCalls(const std::vector<PersistentCall>& calls, std::string& out) {
    out += '[';
    bool first = true;
    for (const PersistentCall& call : calls) {
        if (!first) out += ',';
        first = false;
        out += "{\"target\":";
        // A target that no longer exists is written as null, since there is no path to give.
        if (const GameObject* target = call.target.Get()) JsonText::AppendString(out, ObjectPath(target));
        else out += "null";
        out += ",\"component\":";
        JsonText::AppendString(out, call.componentType);
        out += ",\"method\":";
        JsonText::AppendString(out, call.method);
        switch (call.argument.kind) {
            case MethodArg::Kind::None: break;
            case MethodArg::Kind::Int: out += ",\"arg\":"; JsonText::AppendInt(out, call.argument.intValue); break;
            case MethodArg::Kind::Float: out += ",\"arg\":"; JsonText::AppendFloat(out, call.argument.floatValue); break;
            case MethodArg::Kind::Bool: out += call.argument.boolValue ? ",\"arg\":true" : ",\"arg\":false"; break;
            case MethodArg::Kind::String: out += ",\"arg\":"; JsonText::AppendString(out, call.argument.stringValue); break;
        }
        if (call.dynamic) out += ",\"dynamic\":true";
        out += '}';
    }
    out += ']';
}

// ---- documents ------------------------------------------------------------------------------------

DocumentResult Documents::ReadScene(std::string_view documentName, std::string_view text,
                                    const std::string& baseDirectory) {
    // With no outer cache the read uses one of its own, so templates are shared within this
    // document but not with the next one read.
    return ReadDocument(documentName, text, baseDirectory, true, nullptr);
}

DocumentResult Documents::ReadTemplate(std::string_view documentName, std::string_view text,
                                       const std::string& baseDirectory) {
    return ReadDocument(documentName, text, baseDirectory, false, nullptr);
}

DocumentResult Documents::LoadSceneFile(const std::string& path, const std::string& baseDirectory) {
    return ReadFileDocument(path, baseDirectory, true);
}

DocumentResult Documents::LoadTemplateFile(const std::string& path, const std::string& baseDirectory) {
    return ReadFileDocument(path, baseDirectory, false);
}

// For callers that only want the object: errors go to the log one by one and the result is null.
std::shared_ptr<GameObject> Documents::LoadTemplate(const std::string& path, const std::string& baseDirectory) {
    DocumentResult result = LoadTemplateFile(path, baseDirectory);
    if (!result) {
        for (const std::string& e : result.errors) Log::Error(e);
        return nullptr;
    }
    return result.roots.front();
}

// Moves the detached roots into the scene as top-level objects, in document order. A failed
// document has no roots, so it places nothing.
void Documents::PlaceRoots(const DocumentResult& document, Scene& scene) {
    for (const auto& root : document.roots) GameObject::Place(root, nullptr, &scene);
}

void Documents::RegisterScene(const std::string& sceneName, const std::string& documentPath,
                              const std::string& baseDirectory) {
    // The paths are captured by value because the loader runs long after this call has returned.
    // The file is read anew on each run, so edits to it show the next time the scene loads.
    SceneManager::RegisterScene(sceneName, [documentPath, baseDirectory](Scene& scene) {
        DocumentResult document = LoadSceneFile(documentPath, baseDirectory);
        if (!document) {
            for (const std::string& e : document.errors) Log::Error(e);
            // Returned before anything is placed, so a failed document adds no objects to the
            // scene.
            return false;
        }
        PlaceRoots(document, scene);
        return true;
    });
}

}  // namespace eng
