#pragma once
// Type tests on the interface's per-frame paths. A dynamic_cast walks the class hierarchy (and
// compares type names across libraries) on every call; whether a dynamic type converts to T never
// changes, so the answer is kept per dynamic type and the conversion becomes a lookup.
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace eng::ui {

template <class T>
T* As(Component* c) {
    if (!c) return nullptr;
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, converts] : known)
        if (t == type) return converts ? static_cast<T*>(c) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    known.emplace_back(type, cast != nullptr);
    return cast;
}

template <class T>
const T* As(const Component* c) {
    return As<T>(const_cast<Component*>(c));
}

}  // namespace eng::ui
