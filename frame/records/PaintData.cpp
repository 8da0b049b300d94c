/*
 * Compares two paint records exactly; a null other counts as unequal.
 */
#include "frame/records/PaintData.h"

namespace offroad {

bool PaintData::IsEquals(const PaintData* other) const {
    return other && paint == other->paint && color.r == other->color.r && color.g == other->color.g &&
           color.b == other->color.b && color.a == other->color.a;
}

}  // namespace offroad
