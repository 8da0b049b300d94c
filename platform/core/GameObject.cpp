/*
 * Builds, places, activates, copies, searches and destroys trees of game objects. A new or cloned
 * tree starts outside every scene with activeInTree false; placing it gives it an owner, registers
 * its components with the runtime, and then runs Awake and OnEnable. Owners hold shared pointers,
 * either a scene's roots or a parent transform's children, while callers get raw pointers. Cloning
 * fills a map from source to copy and redirects handles through it before the copy is placed, so
 * that callbacks meet a finished tree. Destroying marks the target and queues the rest with the
 * runtime.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

namespace {
// The object must already be owned by a shared_ptr, or shared_from_this has nothing to share; Make
// sees to that.
std::shared_ptr<GameObject> Shared(GameObject* o) { return std::static_pointer_cast<GameObject>(o->shared_from_this()); }
}  // namespace

// Adds no state. Its implicit constructor is public, so make_shared can build a GameObject through
// it.
struct GameObject::Made : GameObject {};

std::shared_ptr<GameObject> GameObject::Make() { return std::make_shared<Made>(); }

std::shared_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    std::shared_ptr<GameObject> object = Make();
    object->name = std::move(name);
    object->activeInTree = false;
    auto t = std::make_shared<Transform>();
    t->gameObject = object.get();
    object->transformComponent = t;
    // The transform is held twice, as transformComponent and as an entry in components;
    // ReplaceTransform must keep the two in step.
    object->components.push_back(t);
    return object;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // The raw pointer returned stays valid because the parent or the scene now owns the object.
    return Place(CreateDetached(std::move(name)), parent);
}

bool GameObject::IsDetached() const { return ownerScene == nullptr; }

// A parent takes precedence over scene, which is then ignored. Without either, the object becomes
// a root of the active scene.
GameObject* GameObject::Place(std::shared_ptr<GameObject> object, Transform* parent, Scene* scene) {
    GameObject* raw = object.get();
    if (parent) {
        raw->transformComponent->SetParent(parent, false);
        return raw;
    }
    if (!scene) scene = SceneManager::GetActiveScene();
    // The order matters: detaching clears the scene, so it comes before the new one is set, and
    // activation comes last because an object without a scene counts as inactive. A tree that was
    // already active keeps activeInTree throughout, so moving it between scenes runs no callbacks
    // again.
    raw->DetachFromOwner();
    scene->roots.push_back(object);
    raw->SetSceneRecursive(scene);
    raw->UpdateActiveInTree(true);
    return raw;
}

// A move between scenes passes through null and then the new scene. The null step leaves
// registrations alone, and the registryIndex test then skips components that already have one, so
// none is registered twice.
void GameObject::SetSceneRecursive(Scene* scene) {
    ownerScene = scene;
    // Only objects in a scene are driven; a detached template's components stay out of the loop.
    if (scene)
        for (auto& c : components)
            if (c->registryIndex == SIZE_MAX && !c->destroyed) Runtime::Register(c.get());
    for (auto& child : transformComponent->children) child->SetSceneRecursive(scene);
}

void GameObject::DetachFromOwner() {
    // Erasing the list entry may drop the last other reference, so a caller that wants the object
    // to survive this call must hold one itself, as Place does.
    auto self = Shared(this);  // keeps this alive while it moves
    if (Transform* p = transformComponent->parentTransform) {
        auto& list = p->children;
        std::erase_if(list, [this](const std::shared_ptr<GameObject>& o) { return o.get() == this; });
        transformComponent->LinkParent(nullptr);
    } else if (ownerScene) {
        auto& list = ownerScene->roots;
        std::erase_if(list, [this](const std::shared_ptr<GameObject>& o) { return o.get() == this; });
    }
    SetSceneRecursive(nullptr);
}

// Only drops the object's reference; no callback runs here.
void GameObject::DetachComponent(Component* c) {
    std::erase_if(components, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
}

void GameObject::SetActivation(bool value) {
    if (active == value) return;
    active = value;
    Transform* p = transformComponent->parentTransform;
    // A root has no parent to ask, so being in a scene stands in for an active parent. For a
    // detached object this is false: the new flag is remembered and takes effect on placement.
    const bool parentActive = p ? p->gameObject->activeInTree : ownerScene != nullptr;
    UpdateActiveInTree(parentActive);
}

void GameObject::UpdateActiveInTree(bool parentActive) {
    // The whole subtree takes its new state first, so that an Awake or OnEnable already sees its
    // children as active; then the callbacks run, parents before children.
    std::vector<std::shared_ptr<GameObject>> changed;
    CollectActivation(parentActive, changed);
    for (auto& o : changed) o->RunActivationCallbacks();
}

void GameObject::CollectActivation(bool parentActive, std::vector<std::shared_ptr<GameObject>>& changed) {
    // The flag actually in force: the object's own switch, every ancestor's, a scene, and not
    // being destroyed.
    const bool now = active && parentActive && ownerScene != nullptr && !destroyed;
    if (now != activeInTree) {
        activeInTree = now;
        // Shared references keep the objects alive while callbacks run, even if one of them
        // removes an object from its tree.
        changed.push_back(Shared(this));
    } else if (!now) {
        // Below an inactive object everything is inactive already, so an unchanged inactive one
        // ends the descent. Say A has children B, switched off itself, and C: deactivating A
        // collects A and C, and B gets no callback.
        return;
    }
    for (auto& child : transformComponent->children) child->CollectActivation(activeInTree, changed);
}

void GameObject::RunActivationCallbacks() {
    // The state is read now, not when the object was collected, since an earlier callback may have
    // changed it. If a callback flips it during the loop, the remaining components are skipped
    // here; the nested change runs its own pass over them.
    const bool now = activeInTree;
    // Iterate over a copy: a callback may add components, or change this object's state again.
    auto list = components;
    for (auto& c : list) {
        if (c->destroyed || activeInTree != now) continue;
        if (now) {
            if (!c->awoken) {
                // Set before the call, so that a nested activation from within Awake does not run
                // it a second time. Awake does not depend on enabled.
                c->awoken = true;
                c->Awake();
            }
            // Tested again because Awake may have disabled or destroyed the component or
            // deactivated the object.
            if (c->enabled && !c->enabledCalled && activeInTree && !c->destroyed) {
                c->enabledCalled = true;
                c->OnEnable();
                // Re-enabling a component that has started already queues no second start.
                if (!c->started) Runtime::QueueStart(c.get());
            }
        } else {
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
            // Routines are stopped for disabled components too, not just for those that got
            // OnDisable.
            c->StopAllRoutines();
        }
    }
}

Component* GameObject::Attach(std::shared_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject = this;
    components.push_back(std::move(component));
    // On a detached object registration waits for SetSceneRecursive, and on an inactive one Awake
    // waits for RunActivationCallbacks.
    if (ownerScene) Runtime::Register(c);
    if (activeInTree) {
        c->awoken = true;
        c->Awake();
        if (c->enabled && activeInTree && !c->destroyed) {
            c->enabledCalled = true;
            c->OnEnable();
            Runtime::QueueStart(c);
        }
    }
    return c;
}

// Swaps in another transform while keeping pose, parent, children and the slot in the component
// list. The parent's child list needs no change, because it holds game objects and not transforms.
void GameObject::ReplaceTransform(std::shared_ptr<Transform> replacement) {
    const std::shared_ptr<Transform> keepOld = transformComponent;  // alive until the swap is done
    Transform* old = keepOld.get();
    replacement->gameObject = this;
    replacement->SetLocalPosition(old->localPosition());
    replacement->SetLocalRotation(old->localRotation());
    replacement->SetLocalScale(old->localScale());
    replacement->LinkParent(old->parentTransform);
    replacement->children = std::move(old->children);
    old->children.clear();
    // The children still point to the old transform as their parent and must be relinked before it
    // goes.
    for (auto& child : replacement->children) child->transformComponent->LinkParent(replacement.get());
    for (auto& c : components)
        if (c.get() == old) c = replacement;
    old->destroyed = true;
    old->gameObject = nullptr;
    transformComponent = replacement;
    if (old->registryIndex != SIZE_MAX) Runtime::Unregister(old);
    if (ownerScene) Runtime::Register(replacement.get());
    if (activeInTree) {
        replacement->awoken = true;
        replacement->Awake();
        replacement->enabledCalled = true;
        replacement->OnEnable();
        Runtime::QueueStart(replacement.get());
    }
}

Component* GameObject::AttachComponentCopy(const Component& source) {
    auto copy = source.CloneComponent();
    if (!copy) {
        Log::Error(std::string("component type cannot be copied: ") + std::string(source.TypeName()));
        return nullptr;
    }
    // An object has exactly one transform, so a copied one takes the place of the present one and
    // is not added beside it.
    if (auto t = std::dynamic_pointer_cast<Transform>(copy)) {
        ReplaceTransform(t);
        return t.get();
    }
    return Attach(std::move(copy));
}

namespace {
void SendTo(GameObject* o, std::string_view method) {
    // A copy, so that a called method may add or remove components; one destroyed along the way is
    // skipped.
    auto list = o->Components();
    for (auto& c : list) {
        if (c->IsDestroyed()) continue;
        const ComponentTypeInfo* info = TypeRegistry::Find(c->TypeName());
        if (!info) continue;
        const MethodEntry* m = info->FindMethod(method);
        // Components whose type is not registered, or whose method is absent or takes an argument,
        // are passed over silently. Activity plays no part: inactive objects get the call too.
        if (m && m->argKind == MethodArg::Kind::None) m->call(c.get(), MethodArg::None());
    }
}
void Broadcast(GameObject* o, std::string_view method) {
    SendTo(o, method);
    // Taken after the object's own calls, so children they added are included, and copied so that
    // a child's method may change the list.
    auto kids = o->transform()->Children();
    for (auto& child : kids)
        if (!child->IsDestroyed()) Broadcast(child.get(), method);
}
}  // namespace

void GameObject::CallOnObject(std::string_view method) { SendTo(this, method); }
void GameObject::CallOnTree(std::string_view method) { Broadcast(this, method); }

namespace {
// Depth first, parents before children. An inactive or destroyed object hides its whole subtree.
// With firstOnly, out must start empty, since any entry in it ends the search.
template <class Pred>
void Visit(GameObject* o, Pred&& pred, std::vector<GameObject*>& out, bool firstOnly) {
    if (o->IsDestroyed() || !o->ActiveInScene()) return;
    if (pred(o)) {
        out.push_back(o);
        if (firstOnly) return;
    }
    for (auto& child : o->transform()->Children()) {
        Visit(child.get(), pred, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
// Results follow the order of loaded scenes, then of their roots, then depth first; that order
// decides which match counts as the first.
template <class Pred>
std::vector<GameObject*> FindAll(Pred&& pred, bool firstOnly) {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->Roots()) {
            Visit(root.get(), pred, out, firstOnly);
            if (firstOnly && !out.empty()) return out;
        }
    return out;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    // A path "A/B" starts from a root named A.
    const auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        // For "A/B/C" the root must be named A and the rest, "B/C", is looked up from its
        // transform. Several roots may share the name, so the search goes on until one of them has
        // an active match.
        const auto rootName = name.substr(0, slash);
        for (Scene* s : SceneManager::LoadedScenes())
            for (auto& root : s->Roots())
                if (!root->IsDestroyed() && root->ActiveInScene() && root->name == rootName)
                    if (Transform* t = root->transform()->Find(name.substr(slash + 1));
                        t && t->gameObject->ActiveInScene())
                        return t->gameObject;
        return nullptr;
    }
    // Without a slash, the name may match at any depth, not just among the roots.
    auto found = FindAll([&](GameObject* o) { return o->name == name; }, true);
    return found.empty() ? nullptr : found.front();
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto found = FindAll([&](GameObject* o) { return o->tag == tag; }, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    // Matches below other matches are included, as the visit goes on past each one.
    return FindAll([&](GameObject* o) { return o->tag == tag; }, false);
}

GameObject::~GameObject() {
    // A component may outlive its object through another shared pointer; clearing the back pointer
    // keeps it from dangling.
    for (auto& c : components) c->gameObject = nullptr;
}

// ---- copying trees ----

std::shared_ptr<GameObject> CloneTree(const GameObject* source,
                                      std::unordered_map<const Object*, std::shared_ptr<Object>>& map) {
    // Copies one object and then its children, entering every object and component in map under
    // its source. No callbacks run and no scene is set; activeInTree stays false so that placement
    // later sees a change and wakes the copy. The active switch is copied, so a switched-off
    // original gives a switched-off copy.
    std::shared_ptr<GameObject> copy = GameObject::Make();
    copy->name = source->name;
    copy->tag = source->tag;
    copy->layer = source->layer;
    copy->active = source->active;
    copy->activeInTree = false;
    map[source] = copy;
    for (const auto& c : source->components) {
        if (c->IsDestroyed()) continue;
        auto cc = c->CloneComponent();
        if (!cc) {
            Log::Error(std::string("component type cannot be copied: ") + std::string(c->TypeName()));
            // One component that cannot be copied costs only itself; the rest of the tree is still
            // cloned.
            continue;
        }
        cc->gameObject = copy.get();
        map[c.get()] = cc;
        if (c.get() == source->transformComponent.get()) {
            copy->transformComponent = std::static_pointer_cast<Transform>(cc);
        }
        copy->components.push_back(std::move(cc));
    }
    // Reached when the source's transform was destroyed or could not be copied. The child links
    // below, and nearly every other method, need a transform to be there.
    if (!copy->transformComponent) {
        auto t = std::make_shared<Transform>();
        t->gameObject = copy.get();
        copy->transformComponent = t;
        copy->components.insert(copy->components.begin(), t);
    }
    for (const auto& child : source->transformComponent->children) {
        if (child->IsDestroyed()) continue;
        auto cc = CloneTree(child.get(), map);
        // Linked by hand on both sides, since a tree outside every scene has no activation to
        // update.
        cc->transformComponent->LinkParent(copy->transformComponent.get());
        copy->transformComponent->children.push_back(cc);
    }
    return copy;
}

void detail::CloneContext::Apply() {
    // Must wait until the whole tree is cloned: a handle may refer to an object copied later than
    // its holder, which the map would not contain yet.
    for (auto& [handle, fix] : pending) fix(handle, map);
    pending.clear();
}

// The clone running on this thread, or null when there is none.
constinit thread_local detail::CloneContext* detail::currentClone = nullptr;

namespace {
// The copy, outside every scene, with its handles turned to point into itself.
std::shared_ptr<GameObject> CloneWithReferences(const GameObject* original) {
    detail::CloneContext context;
    // Saved and put back, so a clone started within another one leaves the outer context in place.
    detail::CloneContext* outer = detail::currentClone;
    detail::currentClone = &context;
    std::shared_ptr<GameObject> copy = CloneTree(original, context.map);
    detail::currentClone = outer;
    context.Apply();
    return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || original->IsDestroyed()) return nullptr;
    std::shared_ptr<GameObject> copy = CloneWithReferences(original);
    // Awake runs once the whole copy exists, with its references already turned to the copy.
    if (parent) {
        // The parent's child list takes over ownership, which keeps the returned pointer valid
        // once the local reference is gone.
        copy->transform()->SetParent(parent, false);
        return copy.get();
    }
    return GameObject::Place(copy, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original || original->IsDestroyed()) return nullptr;
    std::shared_ptr<GameObject> copy = CloneWithReferences(original);
    // Posed before it is placed, so that Awake already sees its pose.
    copy->transform()->SetLocalPosition(position);
    copy->transform()->SetLocalRotation(rotation);
    if (parent) {
        // Up to here the copy had no parent, so the local pose set above was also its world pose.
        copy->transform()->SetParent(parent, true);
        return copy.get();
    }
    return GameObject::Place(copy, nullptr);
}

Task<GameObject*> InstantiateAsync(Handle<GameObject> original, Handle<Transform> parent) {
    co_await NextFrame{};
    // Both handles are resolved after the wait, because either object may have gone in the
    // meantime. A lost original gives null, while a lost parent makes the copy a root of the
    // active scene.
    GameObject* source = original.Get();
    if (!source) co_return nullptr;
    co_return Instantiate(source, parent.Get());
}

void Destroy(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    object->destroyedFlag();
    Runtime::QueueDestroy(object, nullptr);
}

void Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    // Refused because the object's own code uses its transform without checking for null.
    if (auto* t = dynamic_cast<Transform*>(component); t && t->gameObject && t == t->gameObject->transform()) {
        Log::Warning("a transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    // Marked at once, so loops that are already running skip the component; the runtime does the
    // rest from its queue.
    component->destroyed = true;
    Runtime::QueueDestroy(nullptr, component);
}

namespace {
// A delayed destroy is a game-time timer of its own, not tied to any component.
Task<> DestroyLater(Handle<GameObject> handle, float seconds) {
    co_await WaitSeconds{seconds};
    // The handle is asked only after the wait, as the object may have been destroyed sooner by
    // another call.
    if (auto* o = handle.Get()) Destroy(o);
}
}  // namespace

void Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    // Zero and negative delays destroy right away. With a positive one the object stays fully
    // alive until the timer ends.
    if (delaySeconds <= 0.0f) return Destroy(object);
    DestroyLater(Handle<GameObject>(object), delaySeconds);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    // Only roots belong to a scene's list, so the whole tree moves, even when the call names a
    // deeply nested child.
    Transform* root = object->transform()->root();
    GameObject* top = root->gameObject;
    if (top->scene() == SceneManager::PersistentScene()) return;
    GameObject::Place(Shared(top), nullptr, SceneManager::PersistentScene());
}

}  // namespace eng
