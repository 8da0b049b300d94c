#include "platform/core/ComponentFields.h"

namespace eng {

void ComponentFields::detail::Store(ComponentTypeInfo& info, const FieldTable* table, void* (*self)(Component*)) {
    auto slot = std::make_shared<ComponentFieldSlot>();
    slot->table = table;
    slot->self = self;
    info.fields = std::move(slot);
}

std::vector<const ComponentFieldSlot*> ComponentFields::Chain(std::string_view typeName) {
    std::vector<const ComponentFieldSlot*> chain;
    const ComponentTypeInfo* info = TypeRegistry::Find(typeName);
    // Bounded like the method look-up: a base named by mistake as its own descendant must not hang.
    for (int depth = 0; info && depth < 16; ++depth) {
        if (info->fields) chain.push_back(static_cast<const ComponentFieldSlot*>(info->fields.get()));
        info = info->baseName.empty() ? nullptr : TypeRegistry::Find(info->baseName);
    }
    return chain;
}

}  // namespace eng
