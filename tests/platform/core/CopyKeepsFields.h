#pragma once
// Every field of a component type's field tables, set away from its initial value, must come
// through Instantiate: a copy constructor written by hand that leaves a field out fails this.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/TypeRegistry.h"

namespace testing_support {

struct CopyCheck {
    std::vector<std::string> changed;  // the fields set away from their initial values
    std::vector<std::string> lost;     // of those, the ones the copy does not have
};

namespace detail {
// Numbers, flags and texts change; lists and unset references keep their value.
inline bool Nudge(nlohmann::json& v) {
    if (v.is_boolean()) return v = !v.get<bool>(), true;
    if (v.is_number_unsigned()) return v = v.get<unsigned long long>() + 1, true;
    if (v.is_number_integer()) return v = v.get<long long>() + 1, true;
    if (v.is_number_float()) return v = v.get<double>() + 0.375, true;
    if (v.is_string()) return v = v.get<std::string>() + "x", true;
    bool any = false;
    if (v.is_object())
        for (auto& [key, member] : v.items()) any |= Nudge(member);
    return any;
}
inline std::string Written(const eng::FieldInfo& field, const void* record) {
    std::string out;
    field.write(record, out);
    return out;
}
}  // namespace detail

inline CopyCheck CheckCopyKeepsFields(std::string_view typeName) {
    CopyCheck result;
    eng::GameObject* source = eng::GameObject::Create("copy-probe");
    eng::Component* c = eng::TypeRegistry::AttachComponent(source, typeName);
    if (!c) return result;
    const auto chain = eng::ComponentFields::Chain(typeName);
    for (const eng::ComponentFieldSlot* slot : chain)
        for (const eng::FieldInfo& field : slot->table->Entries()) {
            void* record = slot->self(c);
            const std::string before = detail::Written(field, record);
            nlohmann::json value = nlohmann::json::parse(before, nullptr, false);
            if (value.is_discarded() || !detail::Nudge(value)) continue;
            eng::JsonDocument doc;
            std::string error;
            size_t at = 0;
            if (!doc.Parse(value.dump(), error, at)) continue;
            eng::JsonReadContext ctx;
            ctx.logWarnings = false;
            if (!field.read(record, doc.Root(), ctx) || detail::Written(field, record) == before) continue;
            result.changed.push_back(field.name);
        }
    eng::GameObject* copy = eng::Instantiate(source);
    eng::Component* cc = nullptr;
    for (const auto& candidate : copy->Components())
        if (candidate->TypeName() == typeName) cc = candidate.get();
    if (!cc) return result;
    for (const eng::ComponentFieldSlot* slot : chain)
        for (const eng::FieldInfo& field : slot->table->Entries())
            for (const std::string& name : result.changed)
                if (name == field.name &&
                    detail::Written(field, slot->self(c)) != detail::Written(field, slot->self(cc)))
                    result.lost.push_back(field.name);
    return result;
}

}  // namespace testing_support
