/*
 * Copies the loader's tree for a model path under the component's object, once per instance,
 * whether Awake or BuildAll gets there first.
 */
#include "platform/render/ModelInstance.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ModelLoader.h"

namespace eng {

bool ModelInstance::Build() {
    if (built) return true;
    if (model.empty()) return false;
    built = true;
    auto tree = ModelLoader::Load(model);
    if (!tree) return false;
    for (const auto& child : tree->transform()->Children()) {
        // The loader returns the same cached tree to later callers, so its children are copied,
        // not moved; name and local pose are then set from the original.
        GameObject* copy = Instantiate(child.get(), transform());
        if (!copy) continue;
        copy->name = child->name;
        Transform* t = copy->transform();
        t->SetLocalPosition(child->transform()->localPosition());
        t->SetLocalRotation(child->transform()->localRotation());
        t->SetLocalScale(child->transform()->localScale());
    }
    return true;
}

void ModelInstance::BuildAll(GameObject* root) {
    if (!root) return;
    for (ModelInstance* m : root->FindComponentsBelow<ModelInstance>(true)) m->Build();
}

}  // namespace eng
