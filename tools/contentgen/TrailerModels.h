#pragma once
// The flatbed trailer, its cargo crate and the winch hook, built like the vehicle models.
#include <string>

namespace contentgen {

// Writes them under root/Models; false when one could not be written.
bool WriteTrailerModels(const std::string& root);

}  // namespace contentgen
