#pragma once
// The workshop's test area: flat ground, a ramp, a mud pit and a rock garden, drawn as one model
// and written as the document "Home" places it by, with a collider under every piece that is
// drawn and the map scenes' driving view.
#include <string>

namespace contentgen {

bool WriteTestArea(const std::string& root);

}  // namespace contentgen
