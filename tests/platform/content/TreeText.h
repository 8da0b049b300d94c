#pragma once
// An object tree as text, one line per object and per component: names, flags, poses and every
// field the components' tables write (references as paths), so that trees read from two different
// documents can be compared, and a difference shows where it is.
#include <cstdio>
#include <string>

#include "platform/core/ComponentFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonRecord.h"

namespace contenttest {

inline std::string NumbersText(std::initializer_list<float> values) {
    std::string out;
    char buffer[32];
    for (float v : values) {
        std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(v));
        out += buffer;
    }
    return out;
}

inline void AppendTreeText(const eng::GameObject& object, const std::string& path, std::string& out) {
    const eng::Transform* t = object.transform();
    const eng::Vector3& p = t->localPosition();
    const eng::Quaternion& q = t->localRotation();
    const eng::Vector3& s = t->localScale();
    out += path + (object.LocallyActive() ? " active" : " inactive") + " tag=" + object.tag +
           " layer=" + std::to_string(object.layer) + " position" + NumbersText({p.x, p.y, p.z}) + " rotation" +
           NumbersText({q.w, q.x, q.y, q.z}) + " scale" + NumbersText({s.x, s.y, s.z}) + "\n";
    for (const auto& component : object.Components()) {
        eng::Component* c = component.get();
        out += "  " + std::string(c->TypeName()) + (c->IsEnabled() ? " enabled" : " disabled");
        for (const eng::ComponentFieldSlot* slot : eng::ComponentFields::Chain(c->TypeName()))
            out += " " + eng::Json::Write(*slot->table, slot->self(c));
        out += "\n";
    }
    for (size_t i = 0; i < t->childCount(); ++i) {
        const eng::GameObject& child = *t->GetChild(i)->gameObject;
        AppendTreeText(child, path + "/" + child.name, out);
    }
}

inline std::string TreeText(const eng::GameObject& root) {
    std::string out;
    AppendTreeText(root, root.name, out);
    return out;
}

}  // namespace contenttest
