#pragma once
// Field values that only make sense inside a document: references to objects and components of
// the same document, assets and templates by path, and calls bound to events. They read through
// the document being loaded (JsonReadContext::user); populated anywhere else they report a problem.
//
//   "wheel":    {"ref": "Truck/Body/Wheel", "component": "Wheel"}    Handle<Wheel>
//   "body":     {"ref": "Truck/Body"}                                Handle<GameObject> / Handle<Transform>
//   "mudTex":   "Textures/mud.png"                                   TextureRef (and the other asset kinds)
//   "tracks":   "Templates/WheelTracks.json"                         TemplateRef
//   "onClick":  [{"target": "Menu/Play", "component": "Menu", "method": "Play", "arg": 2}]
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// An asset named by its path under the content folder. Loading it is the job of whoever draws or
// plays it; a document only records which one.
template <class Kind>
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AssetRef&) const = default;
};
struct TextureAsset { static constexpr std::string_view name = "texture"; };
struct PictureAsset { static constexpr std::string_view name = "picture"; };
struct MeshAsset { static constexpr std::string_view name = "mesh"; };
struct AudioClipAsset { static constexpr std::string_view name = "audio clip"; };
struct MaterialAsset { static constexpr std::string_view name = "material"; };
using TextureRef = AssetRef<TextureAsset>;
using PictureRef = AssetRef<PictureAsset>;
using MeshRef = AssetRef<MeshAsset>;
using AudioClipRef = AssetRef<AudioClipAsset>;
using MaterialRef = AssetRef<MaterialAsset>;

// A template document by path, loaded with the document that names it. Copies share the one
// loaded tree, which stays outside every scene: Instantiate(ref.Get()) makes a live copy.
struct TemplateRef {
    std::string path;
    std::shared_ptr<GameObject> root;
    const GameObject* Get() const { return root.get(); }
    explicit operator bool() const { return root != nullptr; }
};

namespace detail {
// The object named by {"ref": path} in the document being read. Returns false when the value is
// not such an object (a wrong type); a path that names nothing is reported here, leaving none.
bool ReadObjectReference(const JsonNode& value, JsonReadContext& ctx, GameObject*& object,
                         std::string& componentType);
// The component of the reference: the named type when given (it must also be a T, per accepts),
// else the first that accepts takes. Reports and gives none when there is no such component.
Component* PickComponent(GameObject* object, const std::string& componentType, std::string_view expected,
                         bool (*accepts)(Component*), JsonReadContext& ctx);
// Reports a component named on a reference to an object, which would be ignored.
void RejectComponentName(const std::string& componentType, JsonReadContext& ctx);
// {"ref":"Root/Child","component":"Type"}, or null for none.
void WriteReference(const GameObject* object, std::string_view componentType, std::string& out);

bool ReadTemplate(TemplateRef& ref, const JsonNode& value, JsonReadContext& ctx);
bool ReadPersistentCalls(std::vector<PersistentCall>& calls, const JsonNode& value, JsonReadContext& ctx);
void WritePersistentCalls(const std::vector<PersistentCall>& calls, std::string& out);

template <class T>
constexpr std::string_view ReferenceTypeName() {
    if constexpr (requires { T::StaticTypeName(); }) return T::StaticTypeName();
    else return "GameObject";
}
}  // namespace detail

template <class Kind>
struct JsonCodec<AssetRef<Kind>> {
    static constexpr std::string_view typeName = "asset path";
    static void Write(const AssetRef<Kind>& ref, std::string& out) { JsonText::AppendString(out, ref.path); }
    static bool Read(AssetRef<Kind>& ref, const JsonNode& json, JsonReadContext&) {
        if (json.IsNull()) {
            ref.path.clear();
            return true;
        }
        const std::string_view* text = json.GetString();
        if (!text) return false;
        ref.path = std::string(*text);
        return true;
    }
};

template <>
struct JsonCodec<TemplateRef> {
    static constexpr std::string_view typeName = "template path";
    static void Write(const TemplateRef& ref, std::string& out) { JsonText::AppendString(out, ref.path); }
    static bool Read(TemplateRef& ref, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadTemplate(ref, json, ctx);
    }
};

// Unconstrained so that two component types may refer to each other: the target type only has to
// be complete where the codec's functions are used, not where a field table names the field.
template <class T>
struct JsonCodec<Handle<T>> {
    static constexpr std::string_view typeName = "reference";
    static void Write(const Handle<T>& handle, std::string& out) {
        static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                      "a reference names an object or a component");
        T* target = handle.Get();
        if constexpr (std::is_same_v<T, GameObject>) {
            detail::WriteReference(target, {}, out);
        } else if constexpr (std::is_same_v<T, Transform>) {
            detail::WriteReference(target ? target->gameObject : nullptr, {}, out);
        } else {
            detail::WriteReference(target ? target->gameObject : nullptr, target ? target->TypeName() : "", out);
        }
    }
    static bool Read(Handle<T>& handle, const JsonNode& json, JsonReadContext& ctx) {
        GameObject* object = nullptr;
        std::string componentType;
        if (!detail::ReadObjectReference(json, ctx, object, componentType)) return false;
        handle = nullptr;
        if (!object) return true;
        if constexpr (std::is_same_v<T, GameObject>) {
            detail::RejectComponentName(componentType, ctx);
            handle = object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            detail::RejectComponentName(componentType, ctx);
            handle = object->transform();
        } else {
            Component* c = detail::PickComponent(
                object, componentType, detail::ReferenceTypeName<T>(),
                [](Component* candidate) { return dynamic_cast<T*>(candidate) != nullptr; }, ctx);
            if (c) handle = dynamic_cast<T*>(c);
        }
        return true;
    }
};

template <class... Args>
struct JsonCodec<PersistentEvent<Args...>> {
    static constexpr std::string_view typeName = "list of bound calls";
    static void Write(const PersistentEvent<Args...>& event, std::string& out) {
        detail::WritePersistentCalls(event.persistentCalls, out);
    }
    static bool Read(PersistentEvent<Args...>& event, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadPersistentCalls(event.persistentCalls, json, ctx);
    }
};

// Text-keyed maps, as JSON objects in key order; an entry of the wrong type is left out with a
// problem, like a list element.
template <JsonSerializable V>
struct JsonCodec<std::map<std::string, V>> {
    static constexpr std::string_view typeName = "object of keys";
    static void Write(const std::map<std::string, V>& map, std::string& out) {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) out += ',';
            first = false;
            JsonText::AppendString(out, key);
            out += ':';
            JsonCodec<V>::Write(value, out);
        }
        out += '}';
    }
    static bool Read(std::map<std::string, V>& map, const JsonNode& json, JsonReadContext& ctx) {
        if (!json.IsObject()) return false;
        std::map<std::string, V> fresh;
        for (size_t i = 0; i < json.Size(); ++i) {
            const JsonNode& item = json.At(i);
            JsonReadContext::Scope scope(ctx, item.Key());
            V value{};
            if (JsonCodec<V>::Read(value, item, ctx)) fresh[std::string(item.Key())] = std::move(value);
            else ctx.Mismatch(JsonCodec<V>::typeName, item, "entry left out");
        }
        map = std::move(fresh);
        return true;
    }
};

}  // namespace eng
