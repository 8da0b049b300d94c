#pragma once
// Field tables: a saved record lists its fields once, in declaration order, and both the JSON writer
// and the populating reader walk that one list, so the two can never disagree about names or order.
//
//     struct PaintData {
//         std::string paint = "normal";
//         Color color = Color::Grey();
//         ENG_FIELDS(PaintData, paint, color)
//     };
//     struct RescueData : TaskData {
//         float randomPointValue = 0;
//         std::string vehicleToRescue;
//         ENG_FIELDS_WITH_BASE(RescueData, TaskData, randomPointValue, vehicleToRescue)
//     };
//
// The same tables serve code that sets fields by name from already-parsed JSON (documents): every
// entry has its name and type-erased write, read and fill-in functions.
//
// A value type gets JSON support from a JsonCodec specialisation; the ones below cover the record
// shapes the game saves. A record must not hold itself, directly or through other records, by
// std::shared_ptr: null records are filled in with new ones, and that would never end.
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/JsonDocument.h"
#include "platform/core/Math.h"
#include "platform/core/RecordCopies.h"

namespace eng {

// Appending JSON text. Strings come out as valid UTF-8 whatever the input: bytes that are not
// UTF-8 become U+FFFD, so a written file always parses again.
namespace JsonText {
void AppendString(std::string& out, std::string_view text);
// The shortest form that reads back to the same float. JSON has no NaN or infinities: NaN is
// written as 0 and the infinities as the largest finite float of their sign.
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendInt(std::string& out, long long value);
void AppendUnsigned(std::string& out, unsigned long long value);
}  // namespace JsonText

// State of one populate: where in the tree the reader is, and the problems found so far. Problems
// are warnings, not failures: the field concerned keeps the value it had.
class JsonReadContext {
public:
    // Prefix of every problem text, e.g. the document's name.
    std::string source = "JSON";
    bool logWarnings = true;
    // Saves ignore keys that name no field; documents want to hear about them.
    bool reportUnknownKeys = false;
    // Deeper values are left alone; only self-similar records could nest this far.
    size_t maxDepth = 256;
    // For codecs of the caller's own value types (e.g. references resolved later).
    void* user = nullptr;

    const std::vector<std::string>& Problems() const { return problems; }
    // Records "<source>: '<path>' <message>" and logs it as a warning when logWarnings is set.
    void Problem(std::string_view message);
    // Records the standard text for a value of the wrong type (or null), ending with consequence.
    void Mismatch(std::string_view expected, const JsonNode& found, std::string_view consequence);
    std::string Path() const;
    size_t Depth() const { return path.size(); }

    class Scope {
    public:
        Scope(JsonReadContext& ctx, std::string_view key) : ctx(ctx) { ctx.path.push_back({key, npos}); }
        Scope(JsonReadContext& ctx, size_t index) : ctx(ctx) { ctx.path.push_back({{}, index}); }
        ~Scope() { ctx.path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonReadContext& ctx;
    };

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    struct Segment {
        std::string_view key;  // the table's or the document's text; both outlive the populate
        size_t index;
    };
    std::vector<Segment> path;
    std::vector<std::string> problems;
};

// JsonCodec<V> gives a value type its JSON form:
//   static constexpr std::string_view typeName;              for messages
//   static void Write(const V&, std::string& out);
//   static bool Read(V&, const JsonNode&, JsonReadContext&);
//       false when the value itself has the wrong type; then nothing was changed and the caller
//       reports it. Problems deeper down are reported by whoever finds them.
//   static void Ensure(V&);                                    optional: fill in null records
template <class V, class Enable = void>
struct JsonCodec;

template <class V>
concept JsonSerializable = requires(const V& in, V& out, std::string& text, const JsonNode& json,
                                    JsonReadContext& ctx) {
    JsonCodec<V>::Write(in, text);
    { JsonCodec<V>::Read(out, json, ctx) } -> std::same_as<bool>;
    { JsonCodec<V>::typeName } -> std::convertible_to<std::string_view>;
};

template <class V>
constexpr bool JsonNeedsEnsure = requires(V& v) { JsonCodec<V>::Ensure(v); };

template <class V>
void JsonEnsure(V& value) {
    if constexpr (JsonNeedsEnsure<V>) JsonCodec<V>::Ensure(value);
}

// RecordCopy<V>::Apart gives a copied value records of its own: every record it holds by
// std::shared_ptr, down the whole tree, is replaced by a copy (the copies remember which source
// record each one stands for). Values that hold no records by reference need nothing.
template <class V, class Enable = void>
struct RecordCopy {
    static constexpr bool needed = false;
    static void Apart(V&, RecordCopies&) {}
};

// One field of a record, usable without knowing the record's type. The record pointer must point
// at an object of exactly the type the table was built for.
struct FieldInfo {
    std::string name;
    std::string keyText;  // the quoted name and colon, ready to append
    std::string_view typeName;
    std::function<void(const void* record, std::string& out)> write;
    // False when the value has the wrong type and nothing was changed (the caller reports it).
    std::function<bool(void* record, const JsonNode& value, JsonReadContext& ctx)> read;
    // Empty when the field can hold nothing null.
    std::function<void(void* record)> ensure;
    // Empty when the field holds no record by reference.
    std::function<void(void* record, RecordCopies& copies)> copyApart;
};

class FieldTable {
public:
    const std::vector<FieldInfo>& Entries() const { return entries; }
    const FieldInfo* Find(std::string_view name) const;

    // The record as one JSON object, keys in table order.
    void Write(const void* record, std::string& out) const;
    // Populates from a JSON object: a present key sets its field, an absent key keeps it, a null
    // or wrong type keeps it with a problem reported. Afterwards nothing in the record is null.
    void Read(void* record, const JsonNode& object, JsonReadContext& ctx) const;
    // Replaces every null record below this one by a new one.
    void Ensure(void* record) const;
    // Replaces every record this one holds by reference with a copy (see RecordCopy).
    void CopyApart(void* record, RecordCopies& copies) const;

protected:
    void Append(FieldInfo info);

private:
    std::vector<FieldInfo> entries;
    std::map<std::string, size_t, std::less<>> byName;
};

template <class T>
class RecordFields;

// A record is a class whose static Fields() gives its own table (a derived record that forgot to
// declare one would silently be written as its base; this catches that at compile time).
template <class T>
concept Record = requires {
    { T::Fields() } -> std::same_as<const RecordFields<T>&>;
};

template <class T>
class RecordFields : public FieldTable {
public:
    // A field of T, or of a base of T.
    template <class V, class C>
        requires std::derived_from<T, C> && JsonSerializable<V>
    RecordFields& Add(std::string name, V C::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = JsonCodec<V>::typeName;
        info.write = [member](const void* record, std::string& out) {
            JsonCodec<V>::Write(static_cast<const T*>(record)->*member, out);
        };
        info.read = [member](void* record, const JsonNode& value, JsonReadContext& ctx) {
            return JsonCodec<V>::Read(static_cast<T*>(record)->*member, value, ctx);
        };
        if constexpr (JsonNeedsEnsure<V>) {
            info.ensure = [member](void* record) { JsonCodec<V>::Ensure(static_cast<T*>(record)->*member); };
        }
        if constexpr (RecordCopy<V>::needed) {
            info.copyApart = [member](void* record, RecordCopies& copies) {
                RecordCopy<V>::Apart(static_cast<T*>(record)->*member, copies);
            };
        }
        Append(std::move(info));
        return *this;
    }

    // All fields of a base record, in its order; call first, since base fields come first.
    template <class B>
        requires Record<B> && std::derived_from<T, B>
    RecordFields& Inherit() {
        for (const FieldInfo& base : B::Fields().Entries()) {
            FieldInfo info;
            info.name = base.name;
            info.typeName = base.typeName;
            info.write = [write = base.write](const void* record, std::string& out) {
                write(static_cast<const B*>(static_cast<const T*>(record)), out);
            };
            info.read = [read = base.read](void* record, const JsonNode& value, JsonReadContext& ctx) {
                return read(static_cast<B*>(static_cast<T*>(record)), value, ctx);
            };
            if (base.ensure) {
                info.ensure = [ensure = base.ensure](void* record) {
                    ensure(static_cast<B*>(static_cast<T*>(record)));
                };
            }
            if (base.copyApart) {
                info.copyApart = [copyApart = base.copyApart](void* record, RecordCopies& copies) {
                    copyApart(static_cast<B*>(static_cast<T*>(record)), copies);
                };
            }
            Append(std::move(info));
        }
        return *this;
    }
};

// The value written for a record that is not there: a new record's initial values.
template <class V>
const V& JsonDefaultValue() {
    static const V value{};
    return value;
}

// ---- codecs -------------------------------------------------------------------------------------

template <>
struct JsonCodec<bool> {
    static constexpr std::string_view typeName = "bool";
    static void Write(bool v, std::string& out) { out += v ? "true" : "false"; }
    static bool Read(bool& v, const JsonNode& json, JsonReadContext&) { return json.GetBool(v); }
};

template <class V>
    requires(std::is_integral_v<V> && !std::is_same_v<V, bool>)
struct JsonCodec<V> {
    static constexpr std::string_view typeName = "int";
    static void Write(V v, std::string& out) {
        if constexpr (std::is_signed_v<V>) JsonText::AppendInt(out, v);
        else JsonText::AppendUnsigned(out, v);
    }
    static bool Read(V& v, const JsonNode& json, JsonReadContext&) {
        long long n = 0;
        if (!json.GetInteger(n)) return false;
        if constexpr (std::is_signed_v<V>) {
            if (n < static_cast<long long>(std::numeric_limits<V>::min()) ||
                n > static_cast<long long>(std::numeric_limits<V>::max()))
                return false;
        } else {
            if (n < 0 || static_cast<unsigned long long>(n) > std::numeric_limits<V>::max()) return false;
        }
        v = static_cast<V>(n);
        return true;
    }
};

template <>
struct JsonCodec<float> {
    static constexpr std::string_view typeName = "float";
    static void Write(float v, std::string& out) { JsonText::AppendFloat(out, v); }
    static bool Read(float& v, const JsonNode& json, JsonReadContext&) { return json.GetFloat(v); }
};

template <>
struct JsonCodec<double> {
    static constexpr std::string_view typeName = "float";
    static void Write(double v, std::string& out) { JsonText::AppendDouble(out, v); }
    static bool Read(double& v, const JsonNode& json, JsonReadContext&) { return json.GetDouble(v); }
};

template <>
struct JsonCodec<std::string> {
    static constexpr std::string_view typeName = "text";
    static void Write(const std::string& v, std::string& out) { JsonText::AppendString(out, v); }
    static bool Read(std::string& v, const JsonNode& json, JsonReadContext&) {
        const std::string_view* s = json.GetString();
        if (!s) return false;
        v.assign(s->data(), s->size());
        return true;
    }
};

// Enums travel as their integer value.
template <class V>
    requires std::is_enum_v<V>
struct JsonCodec<V> {
    using Underlying = std::underlying_type_t<V>;
    static constexpr std::string_view typeName = "int";
    static void Write(V v, std::string& out) { JsonCodec<Underlying>::Write(static_cast<Underlying>(v), out); }
    static bool Read(V& v, const JsonNode& json, JsonReadContext& ctx) {
        Underlying n{};
        if (!JsonCodec<Underlying>::Read(n, json, ctx)) return false;
        v = static_cast<V>(n);
        return true;
    }
};

namespace detail {
// Colours, vectors and rotations: objects of named floats, each member populated like a field.
struct FloatMember {
    const char* name;
    float* value;
};
bool ReadFloatMembers(const JsonNode& json, JsonReadContext& ctx, std::initializer_list<FloatMember> members);
void WriteFloatMembers(std::string& out, std::initializer_list<std::pair<const char*, float>> members);
}  // namespace detail

template <>
struct JsonCodec<Color> {
    static constexpr std::string_view typeName = "colour object";
    static void Write(const Color& c, std::string& out) {
        detail::WriteFloatMembers(out, {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
    }
    static bool Read(Color& c, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadFloatMembers(json, ctx, {{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}});
    }
};

template <>
struct JsonCodec<Vector2> {
    static constexpr std::string_view typeName = "vector object";
    static void Write(const Vector2& v, std::string& out) { detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}}); }
    static bool Read(Vector2& v, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadFloatMembers(json, ctx, {{"x", &v.x}, {"y", &v.y}});
    }
};

template <>
struct JsonCodec<Vector3> {
    static constexpr std::string_view typeName = "vector object";
    static void Write(const Vector3& v, std::string& out) {
        detail::WriteFloatMembers(out, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
    }
    static bool Read(Vector3& v, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadFloatMembers(json, ctx, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
    }
};

template <>
struct JsonCodec<Quaternion> {
    static constexpr std::string_view typeName = "rotation object";
    static void Write(const Quaternion& q, std::string& out) {
        detail::WriteFloatMembers(out, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
    }
    static bool Read(Quaternion& q, const JsonNode& json, JsonReadContext& ctx) {
        return detail::ReadFloatMembers(json, ctx, {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}});
    }
};

template <Record T>
struct JsonCodec<T> {
    static constexpr std::string_view typeName = "object";
    static void Write(const T& v, std::string& out) { T::Fields().Write(&v, out); }
    static bool Read(T& v, const JsonNode& json, JsonReadContext& ctx) {
        if (!json.IsObject()) return false;
        if (ctx.Depth() > ctx.maxDepth) {
            ctx.Problem("nests too deeply; kept its value");
            T::Fields().Ensure(&v);
            return true;
        }
        T::Fields().Read(&v, json, ctx);
        return true;
    }
    static void Ensure(T& v) { T::Fields().Ensure(&v); }
};

// A record held by reference: written as its initial values when unset; read in place when set,
// so that whoever holds the very object sees the loaded values.
template <JsonSerializable E>
struct JsonCodec<std::shared_ptr<E>> {
    static constexpr std::string_view typeName = JsonCodec<E>::typeName;
    static void Write(const std::shared_ptr<E>& p, std::string& out) {
        JsonCodec<E>::Write(p ? *p : JsonDefaultValue<E>(), out);
    }
    static bool Read(std::shared_ptr<E>& p, const JsonNode& json, JsonReadContext& ctx) {
        if (p) return JsonCodec<E>::Read(*p, json, ctx);
        auto fresh = std::make_shared<E>();
        if (!JsonCodec<E>::Read(*fresh, json, ctx)) return false;
        p = std::move(fresh);
        return true;
    }
    static void Ensure(std::shared_ptr<E>& p) {
        if (!p) p = std::make_shared<E>();
        JsonEnsure(*p);
    }
};

// A list is replaced as a whole by a list of new elements; an element of the wrong type (or null)
// is left out with a problem reported, so that one damaged entry does not cost the others.
template <JsonSerializable E>
struct JsonCodec<std::vector<E>> {
    static constexpr std::string_view typeName = "list";
    static void Write(const std::vector<E>& list, std::string& out) {
        out += '[';
        bool first = true;
        for (const auto& element : list) {
            if (!first) out += ',';
            first = false;
            JsonCodec<E>::Write(element, out);
        }
        out += ']';
    }
    static bool Read(std::vector<E>& list, const JsonNode& json, JsonReadContext& ctx) {
        if (!json.IsArray()) return false;
        const size_t count = json.Size();
        std::vector<E> fresh;
        fresh.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            JsonReadContext::Scope scope(ctx, i);
            const JsonNode& item = json.At(i);
            E element{};
            if (JsonCodec<E>::Read(element, item, ctx)) {
                fresh.push_back(std::move(element));
            } else {
                ctx.Mismatch(JsonCodec<E>::typeName, item, "element left out");
            }
        }
        list = std::move(fresh);
        return true;
    }
    static void Ensure(std::vector<E>& list)
        requires JsonNeedsEnsure<E>
    {
        for (auto& element : list) JsonCodec<E>::Ensure(element);
    }
};

// ---- copying records apart ----------------------------------------------------------------------

template <Record T>
struct RecordCopy<T> {
    static constexpr bool needed = true;
    static void Apart(T& v, RecordCopies& copies) { T::Fields().CopyApart(&v, copies); }
};

template <Record E>
struct RecordCopy<std::shared_ptr<E>> {
    static constexpr bool needed = true;
    static void Apart(std::shared_ptr<E>& p, RecordCopies& copies) {
        if (!p) return;
        bool fresh = false;
        p = copies.CopyOf(p, fresh);
        if (fresh) RecordCopy<E>::Apart(*p, copies);
    }
};

template <class E>
struct RecordCopy<std::vector<E>> {
    static constexpr bool needed = RecordCopy<E>::needed;
    static void Apart(std::vector<E>& list, RecordCopies& copies) {
        for (auto& element : list) RecordCopy<E>::Apart(element, copies);
    }
};

}  // namespace eng

// ---- declaring a record's fields in one line ----------------------------------------------------
// ENG_FIELDS(Type, a, b, c) declares `static const eng::RecordFields<Type>& Fields()` listing the
// members a, b, c under their own names. ENG_FIELDS_WITH_BASE(Type, Base, ...) lists Base's fields
// first. Records whose keys differ from their member names write the table by hand with Add().

#define ENG_FIELDS(Type, ...)                                                              \
    static const ::eng::RecordFields<Type>& Fields() {                                     \
        static const ::eng::RecordFields<Type> table =                                     \
            ::eng::RecordFields<Type>() ENG_FIELDS_EACH_(Type, __VA_ARGS__);                 \
        return table;                                                                      \
    }

#define ENG_FIELDS_WITH_BASE(Type, BaseType, ...)                                           \
    static const ::eng::RecordFields<Type>& Fields() {                                     \
        static const ::eng::RecordFields<Type> table =                                     \
            ::eng::RecordFields<Type>().template Inherit<BaseType>()                        \
                ENG_FIELDS_EACH_(Type, __VA_ARGS__);                                        \
        return table;                                                                      \
    }

// A preprocessor loop over the member names (up to 256 of them).
#define ENG_FIELDS_PARENS_ ()
#define ENG_FIELDS_EXPAND_(...) ENG_FIELDS_EXPAND3_(ENG_FIELDS_EXPAND3_(ENG_FIELDS_EXPAND3_(ENG_FIELDS_EXPAND3_(__VA_ARGS__))))
#define ENG_FIELDS_EXPAND3_(...) ENG_FIELDS_EXPAND2_(ENG_FIELDS_EXPAND2_(ENG_FIELDS_EXPAND2_(ENG_FIELDS_EXPAND2_(__VA_ARGS__))))
#define ENG_FIELDS_EXPAND2_(...) ENG_FIELDS_EXPAND1_(ENG_FIELDS_EXPAND1_(ENG_FIELDS_EXPAND1_(ENG_FIELDS_EXPAND1_(__VA_ARGS__))))
#define ENG_FIELDS_EXPAND1_(...) __VA_ARGS__
#define ENG_FIELDS_EACH_(Type, ...) __VA_OPT__(ENG_FIELDS_EXPAND_(ENG_FIELDS_EACH_STEP_(Type, __VA_ARGS__)))
#define ENG_FIELDS_EACH_STEP_(Type, member, ...) \
    .Add(#member, &Type::member) __VA_OPT__(ENG_FIELDS_EACH_AGAIN_ ENG_FIELDS_PARENS_(Type, __VA_ARGS__))
#define ENG_FIELDS_EACH_AGAIN_() ENG_FIELDS_EACH_STEP_
