#pragma once
// An editable line of text. characterLimit (0: none) counts UTF-16 units, as players' keyboards do.
#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class InputField : public Selectable {
    ENG_COMPONENT(InputField)

    std::string text;
    int characterLimit = 0;
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    PersistentEvent<std::string> onValueChanged;
    PersistentEvent<std::string> onEndEdit;
    ENG_FIELDS(InputField, text, characterLimit, textComponent, placeholder, onValueChanged, onEndEdit)

    void Start() override;
    // Cut to the limit; notifies only on a change.
    void SetText(const std::string& value);
    void SetTextQuietly(const std::string& value);

    bool isFocused() const { return focused; }
    void FocusField();
    // Ends the edit: onEndEdit with the text.
    void UnfocusField();
    // Typing while focused.
    void AppendText(const std::string& typed);
    void Backspace();
    void OnPointerTap(const PointerEvent&) override;

    // The longest prefix of utf8 within limit UTF-16 units, never splitting a character.
    static std::string Truncate(const std::string& utf8, int limit);

private:
    void Apply(const std::string& value, bool notify);
    bool focused = false;
};

}  // namespace eng::ui
