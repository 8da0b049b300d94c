#pragma once
// The --screenshot picture. It goes to a regular file only, a new one or one that is a regular
// file already, in a folder that exists: the atomic write renames its temporary over whatever
// stands at the path, which would turn a device, a named pipe or a link into a PNG, and it would
// make missing folders.
#include <string>

#include "platform/render/Image.h"

namespace offroad {

// Why the picture cannot be written at path; empty when it can.
std::string ScreenshotPathProblem(const std::string& path);
// False with why when the path is refused or the write fails.
bool WriteScreenshot(const std::string& path, const eng::Image& picture, std::string& why);

}  // namespace offroad
