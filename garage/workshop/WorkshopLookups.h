#pragma once
// Small look-ups the workshop's files share: children of a list entry or row by name, axle names
// as labels show them, row ids by their beginning, and a suspension's catalogue tune.
#include <cctype>
#include <string>
#include <string_view>

#include "frame/catalogue/SuspensionItem.h"
#include "frame/records/SuspensionsData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace offroad::workshop {

inline eng::GameObject* ChildAt(eng::GameObject* root, std::string_view path) {
    eng::Transform* at = root ? root->transform()->Find(path) : nullptr;
    return at ? at->gameObject : nullptr;
}

template <class T>
T* FindAt(eng::GameObject* root, std::string_view path) {
    eng::GameObject* at = ChildAt(root, path);
    return at ? at->FindComponent<T>() : nullptr;
}

// "front" as a label shows it: "FRONT".
inline std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// The tune a suspension comes with from the catalogue.
inline SuspensionsData CatalogueTune(const SuspensionItem& item) {
    return SuspensionsData(item.name_id, item.default_width, item.default_travel, item.default_stiffness,
                           item.default_damping, item.default_rebound, item.default_steering);
}

}  // namespace offroad::workshop
