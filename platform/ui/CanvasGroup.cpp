/*
 * Answers what the enabled groups on an object and its ancestors add up to: a product of alphas
 * and two yes-or-no permissions. The queries share one upward walk, which a callback can end
 * early. A null object visits no group and yields 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace eng::ui {

namespace {
template <class Fn>
void ForEachGroup(const GameObject* object, Fn fn) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!fn(*g)) return;
            // The flag ends the climb only after this object's remaining groups have been visited.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

}  // namespace eng::ui
