// Templates placed by documents: the copy built from the template's own text, and its overrides.
#include <algorithm>

#include "platform/content/DocumentReader.h"
#include "platform/core/ComponentFields.h"
#include "platform/core/Paths.h"

namespace eng::documentreading {

namespace {

// The field, through the type's chain of tables, or none.
const FieldInfo* FindField(const std::vector<const ComponentFieldSlot*>& chain, std::string_view key,
                           const ComponentFieldSlot** slotOut) {
    for (const ComponentFieldSlot* slot : chain) {
        // The chain runs from the type itself to its bases, so a key declared in both is found in
        // the nearest table. The slot goes out with the field because its cast belongs to that
        // table.
        if (const FieldInfo* field = slot->table->Find(key)) {
            *slotOut = slot;
            return field;
        }
    }
    return nullptr;
}

// An override: {"path": "Canvas/Panel", "component": "Image", "index": 0, "field": "color", "value": ...}.
// Its value is read as the placing document's own, after the template's fields.
void ApplyOverride(JsonReadContext& ctx, GameObject* placed, const std::string& templatePath, const json& entry) {
    if (!entry.IsObject()) {
        ctx.Mismatch("object", entry, "not overridden");
        return;
    }
    ReportUnknownKeys(entry, {"path", "component", "index", "field", "value"}, "override", ctx);
    GameObject* object = placed;
    if (const json* v = Member(entry, "path")) {
        JsonReadContext::Scope scope(ctx, "path");
        const std::optional<std::string> path = TextOf(*v);
        if (!path) {
            ctx.Mismatch("text", *v, "not overridden");
            return;
        }
        // An empty path keeps the placed root as the object, the same as leaving the key out.
        if (!path->empty()) {
            Transform* t = placed->transform()->Find(*path);
            if (!t) {
                ctx.Problem("names no object '" + *path + "' in template '" + templatePath + "'; not overridden");
                return;
            }
            object = t->gameObject;
        }
    }
    const json* typeValue = Member(entry, "component");
    const std::optional<std::string> type = typeValue ? TextOf(*typeValue) : std::nullopt;
    if (!type) {
        ctx.Problem("needs a \"component\" type text; not overridden");
        return;
    }
    long long index = 0;
    if (const json* v = Member(entry, "index")) {
        JsonReadContext::Scope scope(ctx, "index");
        if (!v->GetInteger(index) || index < 0) {
            ctx.Mismatch("count from 0", *v, "not overridden");
            return;
        }
    }
    Component* component = nullptr;
    long long seen = 0;
    for (const auto& c : object->Components()) {
        if (c->IsDestroyed() || c->TypeName() != *type) continue;
        // Only live components whose type name equals the text are counted, so a derived type does
        // not match its base's name. With index 1, the first match compares 0 and raises seen to
        // 1; the second is taken.
        if (seen++ == index) {
            component = c.get();
            break;
        }
    }
    if (!component) {
        JsonReadContext::Scope scope(ctx, "component");
        ctx.Problem("names no " + *type + (index > 0 ? " number " + std::to_string(index) : std::string()) + " on '" +
                    ObjectPath(object) + "'; not overridden");
        return;
    }
    const json* fieldValue = Member(entry, "field");
    const std::optional<std::string> fieldName = fieldValue ? TextOf(*fieldValue) : std::nullopt;
    if (!fieldName) {
        ctx.Problem("needs a \"field\" name text; not overridden");
        return;
    }
    // An unregistered type gives an empty chain, which ends in the "no field" report below.
    const auto chain = ComponentFields::Chain(*type);
    const ComponentFieldSlot* slot = nullptr;
    const FieldInfo* field = FindField(chain, *fieldName, &slot);
    if (!field) {
        JsonReadContext::Scope scope(ctx, "field");
        ctx.Problem("names no field of " + *type + "; not overridden");
        return;
    }
    const json* value = Member(entry, "value");
    if (!value) {
        ctx.Problem("has no \"value\"; not overridden");
        return;
    }
    JsonReadContext::Scope scope(ctx, "value");
    // self must come from the slot that holds the field: it casts to the exact type that table was
    // built for, which may be a base of the component's type.
    if (!field->read(slot->self(component), *value, ctx)) ctx.Mismatch(field->typeName, *value, "kept its value");
    // Runs for the tables of the whole chain, not just the one holding the field, and only once
    // the new value has been read.
    for (const ComponentFieldSlot* s : chain) s->table->Ensure(s->self(component));
}

}  // namespace

// Expects a result of BuildPlacement, since placingEntry and placement are dereferenced unchecked.
// Entries apply in list order, so the later of two on the same field has the last word, and a
// refused entry does not stop those after it.
void ApplyOverrides(JsonReadContext& ctx, const BuiltObject& placed) {
    const json* list = Member(*placed.placingEntry, "overrides");
    if (!list) return;
    JsonReadContext::Scope scope(ctx, "overrides");
    if (!list->IsArray()) {
        ctx.Mismatch("list", *list, "nothing overridden");
        return;
    }
    for (size_t i = 0; i < list->Size(); ++i) {
        JsonReadContext::Scope item(ctx, i);
        ApplyOverride(ctx, placed.object, placed.placement->text->ctx.source, list->At(i));
    }
}

// {"template": path, "name": ..., "overrides": [...]}: the template's tree, built from its own text.
std::optional<BuiltObject> BuildPlacement(DocumentReader& r, JsonReadContext& ctx, const json& entry, Transform* parent,
                                          size_t depth, std::shared_ptr<GameObject>* rootOut) {
    ReportUnknownKeys(entry, {"template", "name", "overrides"}, "placement", ctx);
    std::optional<std::string> name;
    if (const json* v = Member(entry, "name")) {
        JsonReadContext::Scope scope(ctx, "name");
        name = TextOf(*v);
        if (!name) ctx.Mismatch("text", *v, "kept the template's name");
    }
    // The entry must have a "template" member by now; only its type is still in question.
    const json& templateValue = *Member(entry, "template");
    const std::optional<std::string> path = TextOf(templateValue);
    PlacedText* text = nullptr;
    {
        JsonReadContext::Scope scope(ctx, "template");
        if (!path) ctx.Mismatch("template path", templateValue, "left out");
        else text = r.PlaceableText(*path, ctx);
    }
    // Leaves before anything is recorded, so a refused template adds no placement.
    if (!text) return std::nullopt;
    // This reference is held across BuildObject and its address ends up in the result, so
    // placements must keep its elements in place while it grows.
    Placement& placement = r.placements.emplace_back();
    placement.text = text;
    // Marks the template as open while its tree is built. If a.json places b.json and that places
    // a.json again, the key of a.json is still listed and PlaceableText refuses it. The key is
    // resolved exactly as there, or the comparison would miss.
    r.placing.push_back(Resolve(r.baseDirectory, *path));
    // Reading goes through the template's own context, while parent and depth carry on from the
    // placing document.
    BuiltObject built = BuildObject(r, text->ctx, text->document.Root(), parent, depth, rootOut);
    r.placing.pop_back();
    placement.root = built.object;
    // Taken before the placement's own name replaces it; after the next line the template's name
    // would be lost.
    placement.rootName = built.object->name;
    if (name) built.object->name = *name;
    built.placement = &placement;
    built.placingEntry = &entry;
    return built;
}

// Reads and checks a template's text once per reader and hands out the same PlacedText for later
// placements. Failures are kept too: a second placement of a broken file reports it again at its
// own spot without reading the file again.
PlacedText* DocumentReader::PlaceableText(const std::string& path, JsonReadContext& at) {
    const std::string key = Resolve(baseDirectory, path);
    // Only templates still open count, so placing the same one twice side by side is allowed.
    const bool open = std::find(placing.begin(), placing.end(), key) != placing.end() ||
                      std::find(cache.loading.begin(), cache.loading.end(), key) != cache.loading.end();
    if (open) {
        at.Problem("places template '" + path + "', which contains itself; left out");
        return nullptr;
    }
    PlacedText* text = nullptr;
    for (auto& [readKey, read] : placedTexts)
        if (readKey == key) text = read.get();
    if (!text) {
        // Stored before reading, so that a failure is remembered as well. The text sits behind a
        // unique_ptr, so its address holds when the list grows.
        text = placedTexts.emplace_back(key, std::make_unique<PlacedText>()).second.get();
        std::string bytes;
        std::string parseError;
        size_t parseOffset = 0;
        if (!Paths::ReadFile(key, bytes)) {
            text->failure = "cannot be read";
        } else if (!text->document.Parse(bytes, parseError, parseOffset)) {
            text->failure = "is no JSON (" + parseError + ")";
        } else {
            JsonReadContext& tctx = text->ctx;
            tctx.source = path;
            tctx.logWarnings = false;
            tctx.reportUnknownKeys = true;
            // References and other document values find the document being read through this
            // pointer.
            tctx.user = this;
            const JsonNode& root = text->document.Root();
            CheckNumbers(root, tctx);
            if (!root.IsObject()) {
                tctx.Mismatch("object", root, "nothing made");
                text->failure = "did not load";
            } else if (!CheckObjectDepth(root, tctx)) {
                text->failure = "did not load";
            }
        }
    }
    // An empty failure is the mark of a usable text, whether just read or found from earlier.
    if (text->failure.empty()) return text;
    at.Problem("places template '" + path + "', which " + text->failure + "; left out");
    return nullptr;
}

}  // namespace eng::documentreading
