/*
 * Keeps a line of text, its label and its placeholder in step. Typing and deleting work only while
 * focused, and each change of text goes through Apply, which cuts, stores, shows and then
 * announces it. Focus comes from a tap or a call, and giving it up reports the final text.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace eng::ui {

namespace {
// Length in bytes of the UTF-8 sequence starting with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}
}  // namespace

std::string InputField::Truncate(const std::string& utf8, int limit) {
    if (limit <= 0) return utf8;
    size_t units = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        // A sequence cut off by the end of the string counts only the bytes that are there.
        size_t len = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const size_t u = Utf16Length(std::string_view(utf8).substr(i, len));
        // With limit 3, "ab" plus an emoji of two units stops here (2 + 2 > 3) and gives "ab".
        if (units + u > static_cast<size_t>(limit)) break;
        units += u;
        i += len;
    }
    return utf8.substr(0, i);
}

void InputField::Start() { Apply(text, false); }

void InputField::Apply(const std::string& value, bool notify) {
    const std::string cut = Truncate(value, characterLimit);
    // Compared before text is overwritten; typing past the limit leaves the text as it was and
    // raises no event.
    const bool changed = cut != text;
    text = cut;
    if (auto* t = textComponent.Get()) t->text = text;
    if (auto* p = placeholder.Get()) p->SetEnabled(text.empty());
    if (changed && notify) onValueChanged.Invoke(text);
}

void InputField::SetText(const std::string& value) { Apply(value, true); }
void InputField::SetTextQuietly(const std::string& value) { Apply(value, false); }

void InputField::FocusField() {
    if (IsInteractable()) focused = true;
}

void InputField::UnfocusField() {
    if (!focused) return;
    // Cleared first, so a listener that unfocuses again does not end the edit twice.
    focused = false;
    onEndEdit.Invoke(text);
}

void InputField::AppendText(const std::string& typed) {
    if (focused) SetText(text + typed);
}

void InputField::Backspace() {
    if (!focused || text.empty()) return;
    // Steps back over continuation bytes to the lead byte: "aé" is three bytes, i goes from 2 to
    // 1, and "a" is left.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    SetText(text.substr(0, i));
}

void InputField::OnPointerTap(const PointerEvent&) { FocusField(); }

}  // namespace eng::ui
