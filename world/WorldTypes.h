#pragma once

namespace offroad {
// The driving world's components, for documents, and the ground's material programs.
void RegisterWorldTypes();
}  // namespace offroad
