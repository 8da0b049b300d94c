#pragma once
// A named node of a scene: active flag, tag, layer, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
public:
    // Creates a root object in the active scene, or a child of parent.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // An object outside every scene (a loaded template): its components do not run until it is placed.
    static std::shared_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    // Puts a detached object under parent, or among the roots of scene (the active scene by default).
    static GameObject* Place(std::shared_ptr<GameObject> object, Transform* parent, Scene* scene = nullptr);
    bool IsDetached() const;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transformComponent.get(); }
    Scene* scene() const { return ownerScene; }

    bool LocallyActive() const { return active; }
    bool ActiveInScene() const { return activeInTree; }
    void SetActivation(bool value);
    bool HasTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AttachComponent(Args&&... args);
    // The first component of type T on this object, or none.
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents() const;
    // This object first, then its children depth-first in hierarchy order.
    template <class T>
    T* FindComponentBelow(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponentsBelow(bool includeInactive = false) const;
    // This object, then each parent up to the root.
    template <class T>
    T* FindComponentAbove() const;

    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }
    Component* AttachComponentCopy(const Component& source);

    // Calls the named no-argument method on every component of this object (CallOnObject) or of its
    // whole hierarchy (CallOnTree) that has it in its method table; no receiver is needed.
    void CallOnObject(std::string_view method);
    void CallOnTree(std::string_view method);

    // Scene-wide look-ups over every loaded scene, persistent objects included.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend class Runtime;
    friend class Transform;
    friend class SceneManager;
    friend class Scene;
    friend struct RuntimeInternal;
    friend void Destroy(GameObject* object);
    friend void DontDestroyOnLoad(GameObject* object);
    friend std::shared_ptr<GameObject> CloneTree(const GameObject*, std::unordered_map<const Object*, std::shared_ptr<Object>>&);
    GameObject() = default;
    // One allocation for the object and its count, though only the engine may make one.
    struct Made;
    static std::shared_ptr<GameObject> Make();
    void destroyedFlag();
    // Runs the destroy callbacks of the whole tree, children first. The children leave this object
    // in one sweep; this object stays where it is until LeaveDestroyed, so that destroying many
    // siblings or roots costs one pass over their list, not one per object.
    void TearDown();
    static void LeaveDestroyed(const std::vector<GameObject*>& tornDown);
    void DetachFromOwner();
    void DetachComponent(Component* c);
    void SetSceneRecursive(Scene* scene);
    Component* Attach(std::shared_ptr<Component> component);
    void ReplaceTransform(std::shared_ptr<Transform> replacement);
    void UpdateActiveInTree(bool parentActive);
    void CollectActivation(bool parentActive, std::vector<std::shared_ptr<GameObject>>& changed);
    void RunActivationCallbacks();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    bool active = true;
    bool activeInTree = true;
    bool tornDown = false;
    Scene* ownerScene = nullptr;
    std::shared_ptr<Transform> transformComponent;
    std::vector<std::shared_ptr<Component>> components;
};

// Copies an object tree: handles inside the copy that pointed into the source tree point into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    if (!originalComponent) return nullptr;
    GameObject* copy = Instantiate(originalComponent->gameObject, parent);
    return copy ? copy->template FindComponent<T>() : nullptr;
}
// The copy made on a later frame, for callers that await it; none when the original is gone by then.
Task<GameObject*> InstantiateAsync(Handle<GameObject> original, Handle<Transform> parent = nullptr);
// Deferred to the end of the frame; handles read as none from this call on.
void Destroy(GameObject* object);
void Destroy(Component* component);
void Destroy(GameObject* object, float delaySeconds);
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindFirstOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive = false);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AttachComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
    } else {
        Attach(std::move(component));
    }
    return raw;
}

template <class T>
T* GameObject::FindComponent() const {
    for (const auto& c : components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (destroyed || (!includeInactive && !activeInTree)) return;
    for (const auto& c : components) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : transformComponent->Children()) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::FindComponentBelow(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::FindComponentsBelow(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::FindComponentAbove() const {
    for (Transform* t = transformComponent.get(); t; t = t->parent())
        if (auto* found = t->gameObject->FindComponent<T>()) return found;
    return nullptr;
}

template <class T> T* Component::FindComponent() const { return gameObject ? gameObject->FindComponent<T>() : nullptr; }
template <class T> T* Component::FindComponentBelow(bool includeInactive) const {
    return gameObject ? gameObject->FindComponentBelow<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::FindComponentsBelow(bool includeInactive) const {
    return gameObject ? gameObject->FindComponentsBelow<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::FindComponentAbove() const {
    return gameObject ? gameObject->FindComponentAbove<T>() : nullptr;
}

}  // namespace eng

#include "platform/core/SceneManager.h"

namespace eng {
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (const auto& root : scene->Roots()) {
            auto found = root->template FindComponentsBelow<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}
template <class T>
T* FindFirstOfType(bool includeInactive) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (const auto& root : scene->Roots())
            if (T* found = root->template FindComponentBelow<T>(includeInactive)) return found;
    return nullptr;
}
}  // namespace eng
