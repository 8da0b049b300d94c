#pragma once
// Components: behaviour attached to a game object and driven by the runtime.
//   Awake      once, when created on an active object (or on its first activation)
//   OnEnable   each time it becomes enabled and active
//   Start      once, just before its first Update (a component added during Update starts next frame)
//   FixedUpdate every physics step; Update then LateUpdate every frame
//   OnDisable  each time it stops being enabled and active; OnDestroy once, at the end of the frame
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Unshared.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct RoutineState;
class Routine;
struct RoutineHandle;

class Component;
template <class T>
class RecordFields;
namespace detail {
// Records in the copy's field table are the copy's own (see RecordCopy): a copy of a template never
// changes the template's records, nor another copy's.
template <class B>
void CopyRecordsApart(const RecordFields<B>& table, std::type_identity_t<B>* copy) {
    if (currentClone) {
        table.CopyApart(copy, currentClone->records);
    } else {
        RecordCopies copies;
        table.CopyApart(copy, copies);
    }
}

// The copy Instantiate makes; none for a type that cannot be copied.
template <class T>
std::shared_ptr<Component> CloneAs(const T& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        auto copy = std::make_shared<T>(source);
        if constexpr (requires { T::Fields(); }) CopyRecordsApart(T::Fields(), copy.get());
        return copy;
    } else {
        return nullptr;
    }
}
}  // namespace detail

// Put at the top of every component class: gives its type name (used by documents and method
// tables) and the copy used by Instantiate.
#define ENG_COMPONENT(T)                                                                  \
public:                                                                                   \
    static constexpr std::string_view StaticTypeName() { return #T; }                     \
    std::string_view TypeName() const override { return #T; }                            \
    std::shared_ptr<::eng::Component> CloneComponent() const override {                   \
        return ::eng::detail::CloneAs<T>(*this);                                          \
    }                                                                                     \
                                                                                          \
public:

class Component : public Object {
public:
    Component() = default;
    // A copy belongs to no object yet and has no running state; only serialisable fields come along.
    Component(const Component& other) : Object(other), enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual std::string_view TypeName() const { return "Component"; }
    virtual std::shared_ptr<Component> CloneComponent() const { return nullptr; }

    // Lifecycle, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty base versions tell the runtime to stop calling them on this component.
    virtual void Update() { phaseUnused[1] = true; }
    virtual void FixedUpdate() { phaseUnused[0] = true; }
    virtual void LateUpdate() { phaseUnused[2] = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerBegin(Collider* /*other*/) {}
    virtual void OnTriggerEnd(Collider* /*other*/) {}
    virtual void OnCollisionBegin(Collider* /*other*/) {}

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool IsEnabledAndActive() const;

    GameObject* gameObject = nullptr;
    Transform* transform() const;

    // Routines owned by this component: stopped when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    // Calls fn after delay seconds of game time, or repeatedly from first at each period.
    void Invoke(std::function<void()> fn, float delaySeconds);
    void InvokeEvery(std::function<void()> fn, float firstSeconds, float periodSeconds);
    void CancelInvokes();
    bool HasPendingInvokes() const;

    // Component queries on the same object, its children, its parents.
    template <class T> T* FindComponent() const;
    template <class T> T* FindComponentBelow(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindComponentsBelow(bool includeInactive = false) const;
    template <class T> T* FindComponentAbove() const;

private:
    friend class Runtime;
    friend class GameObject;
    friend struct RuntimeInternal;
    void MoveToInvokes(const RoutineHandle& handle);
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledCalled = false;  // OnEnable was the last of OnEnable/OnDisable to be called
    size_t registryIndex = SIZE_MAX;
    size_t startIndex = SIZE_MAX;  // place in the start queue while startQueued
    size_t phaseIndex[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    bool phaseUnused[3] = {false, false, false};
    std::vector<std::weak_ptr<RoutineState>> routines;
    std::vector<std::weak_ptr<RoutineState>> invokes;
};

}  // namespace eng
