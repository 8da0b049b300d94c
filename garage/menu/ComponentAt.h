#pragma once
// The menus' look-up of an element's part by its path under the element.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace offroad {

// The component of that type on the object at path below root; none when either is missing.
template <class T>
T* ComponentAt(eng::GameObject* root, std::string_view path) {
    eng::Transform* at = root ? root->transform()->Find(path) : nullptr;
    return at ? at->gameObject->FindComponent<T>() : nullptr;
}

}  // namespace offroad
