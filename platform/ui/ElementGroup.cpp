/*
 * Works out an element's opacity and input permissions from the enabled groups at or above it.
 * Each query hands a callback to one shared parent walk and folds the results. Nothing is cached,
 * so a changed field counts at the next call.
 */
#include "platform/ui/ElementGroup.h"

#include "platform/core/GameObject.h"

namespace eng::ui {

namespace {
template <class Fn>
void ForEachGroup(const GameObject* object, Fn fn) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject->FindComponents<ElementGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float ElementGroup::EffectiveAlpha(const GameObject* object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const ElementGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool ElementGroup::AllowsPointer(const GameObject* object) {
    bool ok = true;
    // The assignment's value is also the callback's result, so the first false ends the walk.
    ForEachGroup(object, [&](const ElementGroup& g) { return ok = g.blocksPointer; });
    return ok;
}

bool ElementGroup::AllowsInteraction(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const ElementGroup& g) { return ok = g.interactable; });
    return ok;
}

}  // namespace eng::ui
