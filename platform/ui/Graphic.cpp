/*
 * Computes what graphics draw: a colour faded by the element groups on or above the object, and
 * label text split into styled spans.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCast.h"

namespace eng::ui {

RectTransform* Graphic::rectTransform() const { return As<RectTransform>(transform()); }

Color Graphic::DrawColor() const {
    Color c = color;
    c.a *= ElementGroup::EffectiveAlpha(gameObject);
    return c;
}

std::vector<RichSpan> Text::Spans() const {
    if (richText) return ParseRichText(text);
    if (text.empty()) return {};
    RichSpan s;
    s.text = text;
    return {s};
}

// The reference points into the component; a call after text or richText changes replaces its
// contents, so copy spans that must outlast that.
const std::vector<RichSpan>& Text::CachedSpans() const {
    if (!parsed || parsedRich != richText || parsedText != text) {
        parsedSpans = Spans();
        parsedText = text;
        parsedRich = richText;
        parsed = true;
    }
    return parsedSpans;
}

size_t Text::VisibleLength() const { return Utf16Length(richText ? StripRichText(text) : text); }

}  // namespace eng::ui
