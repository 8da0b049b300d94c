#pragma once
// The open list of a Dropdown, built under the outermost canvas above it so that it draws over
// every other element of that canvas:
//
//   <canvas>/Dropdown List            full-screen holder, last child of the canvas
//            Dropdown List/Blocker    full-screen dimmed sheet: a tap on it closes the list
//            Dropdown List/Items      the panel below the dropdown (above it when there is no room)
//            Dropdown List/Items/Item N          one per option: a tap chooses option N
//            Dropdown List/Items/Item N/Label    the option's text (Icon: its image, when it has one)
//
// The list takes its look from the dropdown: each item is as wide and as high as the dropdown,
// uses the sprite of the dropdown's image, and the font size and colour of its caption.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace eng {
class GameObject;
}

namespace eng::ui {

class Dropdown;

// One option of an open list.
class DropdownItem : public Selectable {
    ENG_COMPONENT(DropdownItem)

    Handle<Dropdown> owner;
    int index = 0;

    void OnPointerTap(const PointerEvent&) override;
};

// The sheet behind an open list.
class DropdownBlocker : public Component, public PointerReceiver {
    ENG_COMPONENT(DropdownBlocker)

    Handle<Dropdown> owner;

    void OnPointerTap(const PointerEvent&) override;
};

namespace DropdownList {
inline constexpr const char* kName = "Dropdown List";
// Builds the open list of the dropdown; none when the dropdown is not on a canvas.
GameObject* Build(Dropdown& owner);
}  // namespace DropdownList

}  // namespace eng::ui
