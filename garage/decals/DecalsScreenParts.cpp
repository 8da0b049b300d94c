/*
 * Builds UI objects in code, each helper making or extending one game object and returning the new
 * part so that calls can be chained. Rect and Fill create the object and its rectangle, and
 * Picture and Label attach a graphic to a rectangle that already exists. MakeButton combines them:
 * a picture as background, the button on the same object, and the text on a stretched child.
 */
#include "garage/decals/DecalsScreenParts.h"

namespace offroad::decals {

eng::ui::RectTransform* Rect(eng::Transform* parent, const std::string& name, eng::Vector2 corner, eng::Vector2 at,
                             eng::Vector2 size) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* rt = eng::ui::AddRectTransform(go);
    // With both anchors on one point the parent's size adds nothing, so sizeOverAnchors is the
    // rectangle's own size.
    rt->anchorMin = corner;
    rt->anchorMax = corner;
    rt->pivot = corner;
    rt->anchorOffset = at;
    rt->sizeOverAnchors = size;
    return rt;
}

eng::ui::RectTransform* Fill(eng::Transform* parent, const std::string& name) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* rt = eng::ui::AddRectTransform(go);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->anchorOffset = {0, 0};
    rt->sizeOverAnchors = {0, 0};
    return rt;
}

eng::ui::Image* Picture(eng::ui::RectTransform* rect, const std::string& sprite, eng::Color color, bool takesPointer) {
    auto* img = rect->gameObject->AttachComponent<eng::ui::Image>();
    img->sprite = sprite;
    img->color = color;
    img->takesPointer = takesPointer;
    // A picture with no sprite is a plain colour block and may stretch freely.
    img->preserveAspect = !sprite.empty();
    return img;
}

eng::ui::Text* Label(eng::ui::RectTransform* rect, const std::string& text, float fontSize, eng::ui::TextAlignment alignment) {
    auto* label = rect->gameObject->AttachComponent<eng::ui::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->richText = false;
    return label;
}

eng::ui::Button* MakeButton(eng::ui::RectTransform* rect, const std::string& label, eng::Color background,
                            std::function<void()> onClick, const std::string& sprite) {
    auto* img = Picture(rect, sprite, background, true);
    // Undoes what Picture set for a sprite: a button background has to fill its whole rectangle,
    // and slicing keeps the borders from being stretched.
    img->preserveAspect = false;
    if (!sprite.empty()) img->type = eng::ui::Image::Type::Sliced;
    auto* button = rect->gameObject->AttachComponent<eng::ui::Button>();
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    // The text takes 55% of the height up to 22: a height of 30 gives 16.5, and 40 or more gives
    // 22. The height comes from sizeOverAnchors, so rect should be one with a fixed size, as Rect
    // makes.
    if (!label.empty()) Label(Fill(rect->transform(), "Label"), label, std::min(22.0f, rect->sizeOverAnchors.y * 0.55f));
    return button;
}

}  // namespace offroad::decals
