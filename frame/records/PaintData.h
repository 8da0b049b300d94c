#pragma once
#include <memory>
#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

// A paint finish and its colour.
class PaintData {
public:
    std::string paint = "normal";
    eng::Color color = eng::Color::Grey();

    PaintData() = default;
    PaintData(std::string paint_, float r, float g, float b, float a) : paint(std::move(paint_)), color(r, g, b, a) {}
    // A copy of no record is the initial finish.
    static PaintData CopyOf(const PaintData* source) { return source ? *source : PaintData(); }

    // The finish texts are equal and all four channels exactly equal.
    bool IsEquals(const PaintData* other) const;

    ENG_FIELDS(PaintData, paint, color)
};

}  // namespace offroad
