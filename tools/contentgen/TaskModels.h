#pragma once
// The task loads: passengers who wait at a taxi's pick-up place, and a load of logs for the
// flatbed trailer beside its crates.
#include <string>

namespace contentgen {

bool WriteTaskModels(const std::string& root);

}  // namespace contentgen
