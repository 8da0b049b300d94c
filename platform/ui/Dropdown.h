#pragma once
// A choice among text options. A tap opens the list (expanded); choosing closes it.
#include <string>
#include <vector>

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
    // Clamped to the options; notifies only on a change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    bool IsExpanded() const { return expanded; }
    void Show();
    void Hide();
    // A choice in the open list.
    void Choose(int index);
    void OnPointerClick(const PointerEventData&) override;

private:
    int Clamp(int v) const;
    bool expanded = false;
};

}  // namespace eng::ui
