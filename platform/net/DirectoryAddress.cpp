/*
 * Turns the stored directory setting into an address that can be connected to, and builds a client
 * on it with an ENet transport of its own.
 */
#include "platform/net/DirectoryAddress.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/EnetTransport.h"

namespace eng::net {

std::string DirectoryAddressFromSettings() {
    std::string address = Settings::GetString(kDirectorySetting, kDefaultDirectoryAddress);
    std::string host;
    uint16_t port = 0;
    // SplitAddress accepts port 0, which suits listening but cannot be connected to, so it is
    // refused here.
    if (address.size() > kMaxAddressLength || !SplitAddress(address, host, port) || port == 0) {
        Log::Warning(std::string("the setting ") + kDirectorySetting + " is not HOST:PORT; the directory at " +
                     kDefaultDirectoryAddress + " is used");
        return kDefaultDirectoryAddress;
    }
    return address;
}

std::shared_ptr<DirectoryClient> MakeDirectoryClient() {
    return std::make_shared<DirectoryClient>(DirectoryAddressFromSettings(), EnetTransport::Make());
}

}  // namespace eng::net
