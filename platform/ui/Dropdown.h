#pragma once
// A choice among text options. A tap opens the list (expanded), drawn over the canvas it is on
// (DropdownList.h); a tap on an option chooses it, and a tap anywhere else closes the list.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class Dropdown : public Selectable {
    ENG_COMPONENT(Dropdown)

    struct OptionData {
        std::string text;
        std::string image;
        ENG_FIELDS(OptionData, text, image)
    };

    std::vector<OptionData> options;
    int value = 0;
    Handle<Text> captionText;
    PersistentEvent<int> onValueChanged;
    ENG_FIELDS(Dropdown, options, value, captionText, onValueChanged)

    void Start() override;
    // A dropdown that goes away or out of sight takes its open list with it.
    void OnDisable() override;
    void OnDestroy() override;
    // Clamped to the options; notifies only on a change.
    void SetValue(int v);
    void SetValueQuietly(int v);
    void RefreshShownOption();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    bool IsExpanded() const { return open.expanded; }
    // The shown list while expanded on a canvas; none otherwise.
    GameObject* ListObject() const { return open.list.Get(); }
    void Show();
    void Hide();
    // A choice in the open list.
    void Choose(int index);
    void OnPointerTap(const PointerEvent&) override;

private:
    int Clamp(int v) const;
    // The list belongs to this dropdown alone: a copy starts closed.
    struct OpenList {
        bool expanded = false;
        Handle<GameObject> list;
        OpenList() = default;
        OpenList(const OpenList&) {}
        OpenList& operator=(const OpenList&) {
            expanded = false;
            list.Reset();
            return *this;
        }
    };
    OpenList open;
};

}  // namespace eng::ui
