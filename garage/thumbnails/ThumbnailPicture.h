#pragma once
// The thumbnail's picture: where the camera stands to frame a vehicle, and the captured picture
// brought down to the stored size.
#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace offroad {

// The camera keeps its direction (forward) and stands back along it from a point half the
// vehicle's height above its origin, far enough that 90 % of its length fills the vertical field
// of view (degrees), plus half a length. dimensions: width, height, length.
eng::Vector3 ThumbnailCameraPosition(const eng::Vector3& vehiclePosition, const eng::Vector3& dimensions,
                                     float verticalFieldOfView, const eng::Vector3& forward);

// Each target pixel is the mean of the source pixels it covers (partly covered ones by their
// share); enlarging repeats the nearest. An empty source or size gives an empty picture.
eng::Image ResizePicture(const eng::Image& source, int width, int height);

}  // namespace offroad
