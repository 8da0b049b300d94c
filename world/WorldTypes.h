#pragma once

namespace offroad {
// The driving world's components, for documents.
void RegisterWorldTypes();
}  // namespace offroad
