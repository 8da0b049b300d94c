#pragma once
// The catalogue's vehicle pictures: a side view of each vehicle and build on a dark card, shown by
// the dealer's entries and by the depot until a vehicle's own thumbnail exists.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"

namespace contentgen {

// Each picture with the path under the content folder it belongs at.
std::vector<std::pair<std::string, eng::Image>> VehicleCardPictures();

}  // namespace contentgen
