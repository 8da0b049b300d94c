#pragma once
// Simple layouts: children placed in a row, a column or a grid from the top-left corner of the
// group's rectangle. Children are anchored top-left; inactive children take no place.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    ENG_FIELDS(Padding, left, right, top, bottom)
};

class LayoutGroup : public Component {
    ENG_COMPONENT(LayoutGroup)

    Padding padding;
    // Grow or shrink the group's own rectangle to hold its children (along the layout's axes).
    bool fitContent = false;
    ENG_FIELDS(LayoutGroup, padding, fitContent)

    void OnEnable() override { Rebuild(); }
    virtual void Rebuild() {}

protected:
    RectTransform* rect() const;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENG_COMPONENT(HorizontalLayoutGroup)
    float spacing = 0.0f;
    ENG_FIELDS(HorizontalLayoutGroup, spacing)
    void Rebuild() override;
};

class VerticalLayoutGroup : public LayoutGroup {
    ENG_COMPONENT(VerticalLayoutGroup)
    float spacing = 0.0f;
    ENG_FIELDS(VerticalLayoutGroup, spacing)
    void Rebuild() override;
};

class GridLayoutGroup : public LayoutGroup {
    ENG_COMPONENT(GridLayoutGroup)
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    // Columns; 0 fits as many as the width allows (at least one).
    int constraintCount = 0;
    ENG_FIELDS(GridLayoutGroup, cellSize, spacing, constraintCount)
    void Rebuild() override;
};

class LayoutRebuilder {
public:
    // Every enabled layout group under root, deepest first, so fitted children size their parents.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace eng::ui
