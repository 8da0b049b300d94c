/*
 * Keeps a process-wide table of component types by name, through which data can create components
 * and call their methods. Entry fills the table and Find reads it, so a type must be registered
 * before it is used. PersistentCall::Invoke pairs a live component on the target with the method
 * entry found for its type.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Log.h"

namespace eng {

namespace {
std::map<std::string, ComponentTypeInfo, std::less<>>& Types() {
    static std::map<std::string, ComponentTypeInfo, std::less<>> types;
    return types;
}
}  // namespace

const MethodEntry* ComponentTypeInfo::FindMethod(std::string_view methodName) const {
    const ComponentTypeInfo* info = this;
    // The nearest type wins, so a derived method hides a base's. The depth limit ends the walk if
    // base names form a loop.
    for (int depth = 0; info && depth < 16; ++depth) {
        auto it = info->methods.find(methodName);
        if (it != info->methods.end()) return &it->second;
        info = info->baseName.empty() ? nullptr : TypeRegistry::Find(info->baseName);
    }
    return nullptr;
}

const ComponentTypeInfo* TypeRegistry::Find(std::string_view typeName) {
    auto it = Types().find(typeName);
    return it == Types().end() ? nullptr : &it->second;
}

ComponentTypeInfo& TypeRegistry::Entry(const std::string& typeName) {
    auto& info = Types()[typeName];
    if (info.name.empty()) info.name = typeName;
    return info;
}

Component* TypeRegistry::AttachComponent(GameObject* object, std::string_view typeName) {
    const ComponentTypeInfo* info = Find(typeName);
    if (!info || !info->factory) {
        Log::Error("unknown component type: " + std::string(typeName));
        return nullptr;
    }
    auto prototype = info->factory();
    return object->AttachComponentCopy(*prototype);
}

bool PersistentCall::Invoke(const MethodArg* eventArgument) const {
    GameObject* object = target.Get();
    if (!object) {
        Log::Warning("bound call to " + componentType + "." + method + " has no target");
        return false;
    }
    Component* component = nullptr;
    // Names must be equal: a component of a derived type under its own name is passed over.
    for (const auto& c : object->Components())
        if (!c->IsDestroyed() && c->TypeName() == componentType) {
            component = c.get();
            break;
        }
    const ComponentTypeInfo* info = TypeRegistry::Find(componentType);
    const MethodEntry* entry = info ? info->FindMethod(method) : nullptr;
    if (!component || !entry) {
        Log::Warning("bound call " + componentType + "." + method + " not found on '" + object->name + "'");
        return false;
    }
    // A kind mismatch falls back to the constant: a float event bound to an int method passes the
    // stored argument.
    if (dynamic && eventArgument && eventArgument->kind == entry->argKind) {
        entry->call(component, *eventArgument);
    } else {
        entry->call(component, argument);
    }
    return true;
}

}  // namespace eng
