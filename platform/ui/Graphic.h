#pragma once
// Something an element draws: a tinted sprite (Image) or a label (Text). A graphic with
// takesPointer set is what pointer presses hit.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace eng {
class Texture;
}

namespace eng::ui {

class RectTransform;

class Graphic : public Component {
    ENG_COMPONENT(Graphic)

    Color color = Color::White();
    bool takesPointer = true;
    ENG_FIELDS(Graphic, color, takesPointer)

    RectTransform* rectTransform() const;
    // The colour to draw with: the alpha is multiplied by the groups' alpha above.
    Color DrawColor() const;
};

class Image : public Graphic {
    ENG_COMPONENT(Image)

    // Name of the sprite in the content (empty: a plain rectangle of the colour).
    std::string sprite;
    enum class Type { Simple, Sliced, Filled };
    Type type = Type::Simple;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    ENG_FIELDS(Image, sprite, type, fillAmount, preserveAspect)
    // A picture made at run time (a camera's capture), drawn instead of the sprite while set.
    std::shared_ptr<Texture> texture;
};

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
};

class Text : public Graphic {
    ENG_COMPONENT(Text)

    Text() { takesPointer = false; }
    Text(const Text&) = default;

    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool richText = true;
    // Name of the inline sprite set of <sprite> tags.
    std::string spriteAsset;
    ENG_FIELDS(Text, text, fontSize, alignment, richText, spriteAsset)

    // The label as styled spans: parsed markup, or one plain span when rich text is off.
    std::vector<RichSpan> Spans() const;
    // The same, parsed again only when the text or richText changed since the last call.
    const std::vector<RichSpan>& CachedSpans() const;
    // The characters a player reads, in UTF-16 units.
    size_t VisibleLength() const;

private:
    mutable std::string parsedText;
    mutable bool parsedRich = true;
    mutable bool parsed = false;
    mutable std::vector<RichSpan> parsedSpans;
};

}  // namespace eng::ui
