#pragma once
// The enabled components of one type, kept as they are enabled and disabled, so that per-frame code
// (drawing, choosing levels of detail, laying out) never walks the scene to find them.
//
// A component joins in OnEnable and leaves in OnDisable and in its destructor (a runtime reset drops
// objects without disabling them). The order is the order of enabling. A component destroyed this
// frame stays enabled until the frame's end: Live() says whether it still counts.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

class GameObject;

template <class T>
class EnabledList {
public:
    void Add(T* item) {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void Remove(T* item) {
        auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end()) items.erase(it);
    }
    const std::vector<T*>& Items() const { return items; }
    size_t size() const { return items.size(); }

private:
    std::vector<T*> items;
};

// The one list of T's. Never destroyed: components may outlive it at exit and still leave it.
template <class T>
EnabledList<T>& EnabledListOf() {
    static auto* list = new EnabledList<T>();
    return *list;
}

template <class T>
bool Live(const T* c) {
    return !c->IsDestroyed() && c->gameObject && !c->gameObject->IsDestroyed();
}

// Where an object stands in the loaded scenes, for ordering a few components as a walk of the
// scenes would meet them: scene, then each ancestor's place among its siblings, top down.
std::vector<size_t> HierarchyPosition(const GameObject* object);

}  // namespace eng
