#pragma once
// The driving view's dial pictures: faces for the tachometer and the speedometer (their scales
// drawn over the needle's sweep), the needle and the hub that covers its pivot.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"

namespace contentgen {

// Each picture with the path under the content folder it belongs at.
std::vector<std::pair<std::string, eng::Image>> GaugePictures();

}  // namespace contentgen
