/*
 * Builds the open list of a dropdown as a fresh tree of objects and routes taps on it back to the
 * dropdown. Build measures the dropdown in the space of the outermost canvas, picks a place for
 * the panel, then creates the blocker, the panel and one item per option. Items and blocker hold a
 * handle to their dropdown and do nothing once it is gone. The list is a snapshot: options changed
 * while it is open appear the next time it is built.
 */
#include "platform/ui/DropdownList.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void DropdownItem::OnPointerTap(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (Dropdown* d = owner.Get()) d->Choose(index);
}

void DropdownBlocker::OnPointerTap(const PointerEvent&) {
    if (Dropdown* d = owner.Get()) d->Hide();
}

namespace {

// Walks all the way up and overwrites the result at each enabled canvas, so the last one found is
// the outermost; disabled canvases are passed over.
RectTransform* OutermostCanvasRect(const Dropdown& owner) {
    RectTransform* found = nullptr;
    for (Transform* t = owner.transform(); t; t = t->parent())
        if (auto* c = t->gameObject->FindComponent<Canvas>(); c && c->IsEnabled())
            if (auto* rt = dynamic_cast<RectTransform*>(t)) found = rt;
    return found;
}

// Anchored to the parent's opposite corners with no extra size, so the rectangle follows the
// parent's size.
RectTransform* Stretched(GameObject* go) {
    auto* rt = AddRectTransform(go);
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->pivot = Vector2(0.5f);
    rt->anchorOffset = Vector2(0.0f);
    rt->sizeOverAnchors = Vector2(0.0f);
    return rt;
}

// A rectangle at (x, y, w, h) from the parent's bottom-left corner.
RectTransform* Placed(GameObject* go, float x, float y, float w, float h) {
    auto* rt = AddRectTransform(go);
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.0f);
    rt->anchorOffset = {x, y};
    rt->sizeOverAnchors = {w, h};
    return rt;
}

const Color kBlockerColor{0.0f, 0.0f, 0.0f, 0.45f};
const Color kPanelColor{0.07f, 0.08f, 0.10f, 0.96f};
const Color kChosenColor{1.0f, 0.82f, 0.35f, 1.0f};

}  // namespace

GameObject* DropdownList::Build(Dropdown& owner) {
    RectTransform* canvasRect = OutermostCanvasRect(owner);
    RectTransform* ownerRect = owner.rectTransform();
    if (!canvasRect || !ownerRect) return nullptr;

    // The dropdown's rectangle in the canvas's own space, from its bottom-left corner.
    const Rect area = canvasRect->rect();
    Vector3 corners[4];
    ownerRect->WorldCorners(corners);
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // The box around all four corners, since a turned or scaled dropdown need not have its first
    // corner at the lower left in canvas space.
    for (const Vector3& c : corners) {
        const Vector3 local = UiWorldToLocalPoint(canvasRect, c);
        lo = glm::min(lo, Vector2(local));
        hi = glm::max(hi, Vector2(local));
    }
    // Local points are relative to the canvas's pivot, while Placed counts from the corner: if the
    // rectangle starts at x = -960, a local x of -860 becomes 100.
    lo -= area.min();
    hi -= area.min();

    const Image* look = dynamic_cast<const Image*>(owner.tintTarget.Get());
    if (!look) look = owner.FindComponent<Image>();
    const Text* caption = owner.captionText.Get();

    const int count = static_cast<int>(owner.options.size());
    // The floor of 1 keeps a collapsed dropdown from giving items without size.
    const float width = std::max(hi.x - lo.x, 1.0f);
    const float itemHeight = std::max(hi.y - lo.y, 1.0f);
    const float pad = std::max(4.0f, itemHeight * 0.08f);
    const float spacing = pad * 0.5f;
    // Three options 50 high give pad 4 and spacing 2, so 150 + 4 + 8 = 162.
    const float height = count * itemHeight + std::max(count - 1, 0) * spacing + 2 * pad;
    const float gap = 2.0f;

    // Below the dropdown; above it when only there is room; else as low as the canvas allows.
    float bottom = lo.y - gap - height;
    // With that height and a dropdown from y = 100 to 150, below would start at -64, so the panel
    // goes above, at 152, if the canvas reaches 314.
    if (bottom < 0 && hi.y + gap + height <= area.height) bottom = hi.y + gap;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // list taller than the canvas starts at the bottom and runs past the top.
    bottom = std::clamp(bottom, 0.0f, std::max(area.height - height, 0.0f));
    const float left = std::clamp(lo.x, 0.0f, std::max(area.width - width, 0.0f));

    GameObject* root = GameObject::Create(kName, canvasRect);
    Stretched(root);

    // Created before the panel: later siblings draw on top and are hit first, so the items stay
    // reachable above the sheet.
    GameObject* blocker = GameObject::Create("Blocker", root->transform());
    Stretched(blocker);
    blocker->AttachComponent<Image>()->color = kBlockerColor;
    blocker->AttachComponent<DropdownBlocker>()->owner = &owner;

    GameObject* panel = GameObject::Create("Items", root->transform());
    Placed(panel, left, bottom, width, height);
    // A raycast target without a receiver: a tap between the options does nothing.
    panel->AttachComponent<Image>()->color = kPanelColor;

    const float inset = itemHeight * 0.2f;
    for (int i = 0; i < count; ++i) {
        const Dropdown::OptionData& option = owner.options[static_cast<size_t>(i)];
        const bool chosen = i == owner.value;
        GameObject* item = GameObject::Create("Item " + std::to_string(i), panel->transform());
        // Option 0 is at the top although y counts upwards: in the example above the items sit at
        // 108, 56 and 4, the last one exactly pad above the panel's bottom.
        const float y = height - pad - (i + 1) * itemHeight - i * spacing;
        Placed(item, pad, y, width - 2 * pad, itemHeight);
        auto* background = item->AttachComponent<Image>();
        if (look) {
            background->sprite = look->sprite;
            background->color = look->color;
        }
        auto* receiver = item->AttachComponent<DropdownItem>();
        receiver->owner = &owner;
        receiver->index = i;
        receiver->tintTarget = background;

        if (chosen) {
            GameObject* mark = GameObject::Create("Mark", item->transform());
            const float markWidth = std::max(4.0f, itemHeight * 0.1f);
            Placed(mark, itemHeight * 0.3f, itemHeight * 0.2f, markWidth, itemHeight * 0.6f);
            auto* bar = mark->AttachComponent<Image>();
            bar->color = kChosenColor;
            // Lies over the item's background, so it must let presses through to it; the icon does
            // the same.
            bar->takesPointer = false;
        }
        float textLeft = inset;
        if (!option.image.empty()) {
            const float side = itemHeight - 2 * pad;
            GameObject* icon = GameObject::Create("Icon", item->transform());
            Placed(icon, inset, pad, side, side);
            auto* picture = icon->AttachComponent<Image>();
            picture->sprite = option.image;
            picture->preserveAspect = true;
            picture->takesPointer = false;
            textLeft += side + inset;
        }
        GameObject* labelObject = GameObject::Create("Label", item->transform());
        auto* labelRect = Stretched(labelObject);
        // Moves the left edge to textLeft and keeps the right one at inset. With an icon in a 50
        // high item, textLeft is 10 + 42 + 10 = 62: the label is 72 narrower than the item and its
        // centre shifts by 26, leaving 62 on the left and 10 on the right.
        labelRect->anchorOffset = {(textLeft - inset) * 0.5f, 0.0f};
        labelRect->sizeOverAnchors = {-(textLeft + inset), 0.0f};
        auto* label = labelObject->AttachComponent<Text>();
        label->text = option.text;
        // Option texts are shown as written, markup characters included.
        label->richText = false;
        label->fontSize = caption ? caption->fontSize : itemHeight * 0.5f;
        label->color = chosen ? kChosenColor : caption ? caption->color : Color::White();
        label->alignment = caption ? caption->alignment : TextAlignment::Center;
    }
    return root;
}

}  // namespace eng::ui
