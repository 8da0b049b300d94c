#pragma once
// The names keys go by (see Input.h): every name a device back end can give, so that text naming a
// key (a script line, a binding) can be checked before it waits for a key that never comes.
#include <string_view>

namespace eng::KeyNames {
bool Known(std::string_view name);
}  // namespace eng::KeyNames
