#pragma once
// Component types that documents can create, with the field table that sets their fields by name.
// The tables are the same RecordFields that saved records use, so one mechanism serves both:
//
//     class Wheel : public eng::Component {
//         ENG_COMPONENT(Wheel)
//         float radius = 0.5f;
//         eng::Handle<Axle> axle;
//         ENG_FIELDS(Wheel, radius, axle)
//     };
//     eng::ComponentFields::Register<Wheel>();            // once, before documents are read
//     eng::ComponentFields::Register<BigWheel, Wheel>();  // fields of Wheel are found through the base
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// What the loader keeps in ComponentTypeInfo::fields: the table, and the cast from Component to
// the exact type the table was built for.
struct ComponentFieldSlot {
    const FieldTable* table = nullptr;
    void* (*self)(Component*) = nullptr;
};

namespace ComponentFields {

// Registers T under its type name, with T::Fields() as its table when T declares its own.
template <class T, class Base = void>
ComponentTypeInfo& Register();
// Registers T with a table written by hand (keys that differ from member names).
template <class T, class Base = void>
ComponentTypeInfo& Register(const RecordFields<T>& table);

// The slots of a type and then of its bases, nearest first; empty for an unknown type.
std::vector<const ComponentFieldSlot*> Chain(std::string_view typeName);

namespace detail {
void Store(ComponentTypeInfo& info, const FieldTable* table, void* (*self)(Component*));
}

template <class T, class Base>
ComponentTypeInfo& Register(const RecordFields<T>& table) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered here");
    ComponentTypeInfo& info = TypeRegistry::Register<T, Base>();
    detail::Store(info, &table, [](Component* c) -> void* { return static_cast<T*>(c); });
    return info;
}

template <class T, class Base>
ComponentTypeInfo& Register() {
    if constexpr (Record<T>) {
        return Register<T, Base>(T::Fields());
    } else {
        return TypeRegistry::Register<T, Base>();
    }
}

}  // namespace ComponentFields

}  // namespace eng
