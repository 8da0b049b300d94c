#pragma once
// Writes decal stamps into a texture that a surface's UVs address, in order, later stamps over
// earlier ones. Both paths touch the same texels with the same rule (DecalStamp.h); they differ
// only in where the work is done.
#include <vector>

#include "platform/paint/DecalStamp.h"
#include "platform/render/Image.h"

namespace eng::paint {

void StampOnProcessor(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target);
// Needs a current GL 3.3 context; false, leaving the picture as it was, when it cannot run.
bool StampOnGpu(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target);

enum class StampPath { Automatic, Processor, Gpu };
// Automatic: the GPU when the renderer draws with GL, else the processor. A GPU run that fails
// falls back to the processor.
void Stamp(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target,
           StampPath path = StampPath::Automatic);

}  // namespace eng::paint
