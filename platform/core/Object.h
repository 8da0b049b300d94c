#pragma once
// Base of everything that lives in a scene, and the weak handles that read as none once it is destroyed.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/DebugCheck.h"
#include "platform/core/RecordCopies.h"

namespace eng {

class Object;
class Component;
class GameObject;
void Destroy(Component* component);

namespace detail {
// While an object tree is being copied, every handle copied into the copy is recorded here, so that
// handles pointing into the source tree can be turned to point into the copy once all of it exists.
struct CloneContext {
    using FixFn = void (*)(void* handle, const std::unordered_map<const Object*, std::shared_ptr<Object>>& map);
    std::unordered_map<void*, FixFn> pending;
    std::unordered_map<const Object*, std::shared_ptr<Object>> map;
    // Records the copied components hold by reference, copied once for the whole tree.
    RecordCopies records;
    void Apply();
};
// constinit: every translation unit reads it directly, with no check for a dynamic initialiser
// (the optimised sanitizer build misreads that check as a load through a null pointer).
extern thread_local constinit CloneContext* currentClone;
}  // namespace detail

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    // Copies never share identity or destroyed state with their source.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    bool IsDestroyed() const { return destroyed; }

protected:
    friend class Runtime;
    friend class GameObject;
    friend struct RuntimeInternal;
    friend void Destroy(Component* component);
    bool destroyed = false;
};

// A weak reference to an object or component. Reads as none once the target is destroyed,
// from the moment Destroy is called, although the memory is reclaimed at the end of the frame.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) ptr = std::static_pointer_cast<T>(static_cast<Object*>(target)->shared_from_this());
    }
    Handle(const std::shared_ptr<T>& target) : ptr(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr(other.Weak()) { Track(); }

    Handle(const Handle& other) : ptr(other.ptr) { Track(); }
    Handle(Handle&& other) noexcept : ptr(std::move(other.ptr)) { Track(); }
    Handle& operator=(const Handle& other) {
        ptr = other.ptr;
        Track();
        return *this;
    }
    Handle& operator=(Handle&& other) noexcept {
        ptr = std::move(other.ptr);
        Track();
        return *this;
    }
    ~Handle() {
        if (detail::currentClone) detail::currentClone->pending.erase(this);
    }

    T* Get() const {
        T* p = ptr.lock().get();
        if (!p || static_cast<const Object*>(p)->IsDestroyed()) return nullptr;
        return p;
    }
    // Only on a live target: test the handle first where it may be gone.
    T* operator->() const {
        T* p = Get();
        ENG_DEBUG_CHECK(p, "'->' on a handle whose target is destroyed or was never set");
        return p;
    }
    T& operator*() const {
        T* p = Get();
        ENG_DEBUG_CHECK(p, "'*' on a handle whose target is destroyed or was never set");
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    const std::weak_ptr<T>& Weak() const { return ptr; }
    void Reset() { ptr.reset(); }

private:
    void Track() {
        if (detail::currentClone) detail::currentClone->pending[this] = &Fix;
    }
    static void Fix(void* self, const std::unordered_map<const Object*, std::shared_ptr<Object>>& map) {
        auto* h = static_cast<Handle*>(self);
        auto target = h->ptr.lock();
        if (!target) return;
        auto it = map.find(static_cast<const Object*>(target.get()));
        if (it != map.end()) h->ptr = std::static_pointer_cast<T>(it->second);
    }
    std::weak_ptr<T> ptr;
};

}  // namespace eng
