/*
 * Keeps the chosen index, the caption and the open list in step. A tap toggles between Show, which
 * has DropdownList build the list, and Hide, which destroys it; a tap on an option comes back
 * through Choose.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/DropdownList.h"
#include "platform/ui/Graphic.h"

namespace eng::ui {

void Dropdown::Start() { RefreshShownOption(); }

void Dropdown::OnDisable() { Hide(); }
void Dropdown::OnDestroy() { Hide(); }

int Dropdown::Clamp(int v) const {
    if (options.empty()) return 0;
    return Scalar::Clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
    const int c = Clamp(v);
    // Compared after clamping: with three options and value 2, SetValue(9) raises nothing.
    if (c == value) return;
    value = c;
    RefreshShownOption();
    onValueChanged.Invoke(value);
}

void Dropdown::SetValueQuietly(int v) {
    value = Clamp(v);
    RefreshShownOption();
}

void Dropdown::RefreshShownOption() {
    auto* caption = captionText.Get();
    if (!caption) return;
    // The value can point at no option, as 0 does when there are none; the caption is then blank.
    caption->text = (value >= 0 && value < static_cast<int>(options.size())) ? options[value].text : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, {}});
    RefreshShownOption();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownOption();
}

void Dropdown::Show() {
    if (!IsInteractable() || open.expanded) return;
    open.expanded = true;
    open.list = DropdownList::Build(*this);
}

void Dropdown::Hide() {
    // Runs on closing, disabling and destruction alike, so the list may already be gone or never
    // have been built.
    open.expanded = false;
    if (GameObject* list = open.list.Get()) Destroy(list);
    open.list.Reset();
}

void Dropdown::Choose(int index) {
    // Closed before the listeners hear of the choice: one of them may open it again.
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerTap(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (open.expanded) Hide();
    else Show();
}

}  // namespace eng::ui
