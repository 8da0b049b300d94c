#pragma once
// Component types known by name: how to make one, and the methods that data can call on it
// (persistent event bindings, messages by name). Documents add their field tables here too.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

// The constant argument of a call bound in data.
struct MethodArg {
    enum class Kind { None, Int, Float, Bool, String };
    Kind kind = Kind::None;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;
    static MethodArg None() { return {}; }
    static MethodArg Int(int v) { MethodArg a; a.kind = Kind::Int; a.intValue = v; return a; }
    static MethodArg Float(float v) { MethodArg a; a.kind = Kind::Float; a.floatValue = v; return a; }
    static MethodArg Bool(bool v) { MethodArg a; a.kind = Kind::Bool; a.boolValue = v; return a; }
    static MethodArg String(std::string v) { MethodArg a; a.kind = Kind::String; a.stringValue = std::move(v); return a; }
};

struct MethodEntry {
    MethodArg::Kind argKind = MethodArg::Kind::None;
    std::function<void(Component*, const MethodArg&)> call;
};

class ComponentTypeInfo {
public:
    std::string name;
    std::string baseName;  // methods and fields of the base type are found through it
    std::function<std::shared_ptr<Component>()> factory;
    std::map<std::string, MethodEntry, std::less<>> methods;
    // Slot for the document loader's field table of this type.
    std::shared_ptr<void> fields;

    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)()) {
        methods[methodName] = {MethodArg::Kind::None, [fn](Component* c, const MethodArg&) { (static_cast<T*>(c)->*fn)(); }};
        return *this;
    }
    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)(int)) {
        methods[methodName] = {MethodArg::Kind::Int, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.intValue); }};
        return *this;
    }
    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)(float)) {
        methods[methodName] = {MethodArg::Kind::Float, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.floatValue); }};
        return *this;
    }
    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)(bool)) {
        methods[methodName] = {MethodArg::Kind::Bool, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.boolValue); }};
        return *this;
    }
    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)(const std::string&)) {
        methods[methodName] = {MethodArg::Kind::String, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.stringValue); }};
        return *this;
    }
    template <class T>
    ComponentTypeInfo& Method(const std::string& methodName, void (T::*fn)(std::string)) {
        methods[methodName] = {MethodArg::Kind::String, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.stringValue); }};
        return *this;
    }
    // The method by name on this type or its bases.
    const MethodEntry* FindMethod(std::string_view methodName) const;
};

class TypeRegistry {
public:
    // Registers T under its type name (idempotent) and returns its entry to add methods to.
    template <class T, class Base = void>
    static ComponentTypeInfo& Register() {
        ComponentTypeInfo& info = Entry(std::string(T::StaticTypeName()));
        if constexpr (std::is_default_constructible_v<T>) {
            if (!info.factory) info.factory = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        }
        if constexpr (!std::is_void_v<Base>) info.baseName = std::string(Base::StaticTypeName());
        return info;
    }
    static const ComponentTypeInfo* Find(std::string_view typeName);
    static ComponentTypeInfo& Entry(const std::string& typeName);
    // Adds a component by type name to an object; none (and an error) for an unknown type.
    static Component* AttachComponent(GameObject* object, std::string_view typeName);
};

// One call bound in data: on the target object, the first component of the named type, the method.
struct PersistentCall {
    Handle<GameObject> target;
    std::string componentType;
    std::string method;
    MethodArg argument;
    // Takes the event's own argument instead of the constant (a slider's value, a toggle's state).
    bool dynamic = false;
    // False, with a warning, when the target, component or method cannot be found.
    bool Invoke(const MethodArg* eventArgument = nullptr) const;
};

// An event with listeners added by code and calls bound in data. A bound call marked dynamic takes
// the event's argument when the event has exactly one of int, float, bool or std::string; any
// other arguments (a widget, a vector, several values) reach listeners added by code only, and
// bound calls take their constant.
template <class... Args>
class PersistentEvent {
public:
    std::vector<PersistentCall> persistentCalls;

    PersistentEvent() = default;
    // Listeners added by code belong to the running object; a copy keeps only the bound calls.
    PersistentEvent(const PersistentEvent& o) : persistentCalls(o.persistentCalls) {}
    PersistentEvent& operator=(const PersistentEvent& o) {
        persistentCalls = o.persistentCalls;
        return *this;
    }

    int Subscribe(std::function<void(Args...)> fn) {
        listeners.push_back({nextId, std::move(fn)});
        return nextId++;
    }
    void Unsubscribe(int id) {
        for (auto& l : listeners)
            if (l.id == id) l.fn = nullptr;
    }
    void UnsubscribeAll() {
        for (auto& l : listeners) l.fn = nullptr;
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& l : listeners) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        const MethodArg dynamicArg = ToArg(args...);
        for (const auto& call : persistentCalls) call.Invoke(&dynamicArg);
        const size_t n = listeners.size();
        for (size_t i = 0; i < n && i < listeners.size(); ++i)
            if (auto fn = listeners[i].fn) fn(args...);
        std::erase_if(listeners, [](const Listener& l) { return !l.fn; });
    }

private:
    struct Listener {
        int id;
        std::function<void(Args...)> fn;
    };
    template <class... Other>
    static MethodArg ToArg(const Other&...) { return MethodArg::None(); }
    static MethodArg ToArg(int v) { return MethodArg::Int(v); }
    static MethodArg ToArg(float v) { return MethodArg::Float(v); }
    static MethodArg ToArg(bool v) { return MethodArg::Bool(v); }
    static MethodArg ToArg(const std::string& v) { return MethodArg::String(v); }
    std::vector<Listener> listeners;
    int nextId = 1;
};

}  // namespace eng
