#pragma once
// Simple layouts: children placed in a row, a column or a grid from the top-left corner of the
// group's rectangle. Children are anchored top-left; inactive children take no place.
//
// A group lays out again when it is marked (MarkDirty) or when anything its layout reads or writes
// has changed since its last layout: its own rectangle and settings, and each child's presence,
// activity, size, pivot, anchors and position. Fields are written directly all over (tweens,
// panels), so the group compares what it last left rather than relying on every writer to mark it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    ENG_FIELDS(Padding, left, right, top, bottom)
};

class Layout : public Component {
    ENG_COMPONENT(Layout)

    Padding padding;
    // Grow or shrink the group's own rectangle to hold its children (along the layout's axes).
    bool fitContent = false;
    ENG_FIELDS(Layout, padding, fitContent)

    ~Layout() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void Rebuild() {}
    // Lays out at the next refresh even when nothing seems to have changed.
    void MarkDirty() { dirty = true; }
    // Rebuilds when marked or changed; true when it did.
    bool RebuildIfChanged();

protected:
    RectTransform* rect() const;
    // The subclass's own settings, for the comparison.
    virtual void AppendSettings(std::vector<float>& /*out*/) const {}

private:
    void Snapshot(std::vector<float>& out) const;
    std::vector<float> lastState;
    bool dirty = true;
};

class RowLayout : public Layout {
    ENG_COMPONENT(RowLayout)
    float spacing = 0.0f;
    ENG_FIELDS(RowLayout, spacing)
    void Rebuild() override;

protected:
    void AppendSettings(std::vector<float>& out) const override { out.push_back(spacing); }
};

class ColumnLayout : public Layout {
    ENG_COMPONENT(ColumnLayout)
    float spacing = 0.0f;
    ENG_FIELDS(ColumnLayout, spacing)
    void Rebuild() override;

protected:
    void AppendSettings(std::vector<float>& out) const override { out.push_back(spacing); }
};

class GridLayout : public Layout {
    ENG_COMPONENT(GridLayout)
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    // Columns; 0 fits as many as the width allows (at least one).
    int constraintCount = 0;
    ENG_FIELDS(GridLayout, cellSize, spacing, constraintCount)
    void Rebuild() override;

protected:
    void AppendSettings(std::vector<float>& out) const override {
        out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(constraintCount)});
    }
};

class LayoutPass {
public:
    // Every enabled layout group under root, deepest first, so fitted children size their parents.
    static void Run(RectTransform* root);
    // Every enabled group that is marked or has changed, deepest first.
    static void RunChanged();
    // The group on root's object (if any) lays out at the next refresh.
    static void MarkDirty(RectTransform* root);
};

}  // namespace eng::ui
