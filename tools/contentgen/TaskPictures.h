#pragma once
// The task board's pictures: an icon and a picture for each of the four kinds of task, the marks a
// task button shows (play, completed, equipment missing), the lock over a button not yet open, and
// the map markers of task targets.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"

namespace contentgen {

// Each picture with the path under the content folder it belongs at.
std::vector<std::pair<std::string, eng::Image>> TaskPictures();

}  // namespace contentgen
