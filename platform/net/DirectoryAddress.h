#pragma once
// Where the game finds the directory: the stored setting "MP_Directory" ("HOST:PORT"), by default
// the directory run on this machine.
#include <memory>
#include <string>

#include "platform/net/DirectoryClient.h"

namespace eng::net {

inline constexpr const char* kDirectorySetting = "MP_Directory";
inline constexpr const char* kDefaultDirectoryAddress = "127.0.0.1:7777";

// The setting's address; the default, with a warning, when the setting is not HOST:PORT.
std::string DirectoryAddressFromSettings();
// A client of that directory over ENet.
std::shared_ptr<DirectoryClient> MakeDirectoryClient();

}  // namespace eng::net
