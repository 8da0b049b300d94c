#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Color Graphic::DrawColor() const {
    Color c = color;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject);
    return c;
}

std::vector<RichSpan> Text::Spans() const {
    if (richText) return ParseRichText(text);
    if (text.empty()) return {};
    RichSpan s;
    s.text = text;
    return {s};
}

size_t Text::VisibleLength() const { return Utf16Length(richText ? StripRichText(text) : text); }

}  // namespace eng::ui
