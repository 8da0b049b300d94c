#pragma once
// Content larger than its viewport, moved by dragging or by the normalised position: 0 shows the
// left or bottom edge of the content, 1 the right or top edge. The viewport (the scroll view's own
// rectangle when unset) clips the content; a RectClip is added to it on Awake when it has none.
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class ScrollView : public Component, public PointerReceiver {
    ENG_COMPONENT(ScrollView)

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    // Code listeners only: nothing in a document binds to it.
    Event<Vector2> onValueChanged;
    ENG_FIELDS(ScrollView, content, viewport, horizontal, vertical, horizontalScrollbar, verticalScrollbar)

    void Awake() override;
    void Start() override;

    RectTransform* ViewRect() const;
    // The content's box in the viewport's space.
    Bounds ContentBounds() const;
    Bounds ViewBounds() const;

    Vector2 normalizedPosition() const;
    void SetScrollFraction(Vector2 p);
    float horizontalScrollFraction() const;
    float verticalScrollFraction() const;
    void SetHorizontalScrollFraction(float v);
    void SetVerticalScrollFraction(float v);
    float ScrollFraction(int axis) const;
    void SetScrollFraction(float value, int axis);
    // What the painter clips the content with.
    Rect ClipRect() const;

    void OnDrag(const PointerEvent& e) override;

private:
    void SyncScrollbars();
};

}  // namespace eng::ui
