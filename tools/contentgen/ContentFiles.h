#pragma once
// Writing what the content tool makes under the content folder: a picture as PNG, a sound as WAV,
// each naming itself on the output when written and the reason when not.
#include <string>
#include <vector>

#include "platform/render/Image.h"

namespace contentgen {

bool WritePicture(const std::string& root, const std::string& relative, const eng::Image& image);
// Mono samples in [-1, 1] at that rate.
bool WriteSound(const std::string& root, const std::string& relative, const std::vector<float>& samples, int rate);

}  // namespace contentgen
