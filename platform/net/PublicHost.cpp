/*
 * Reads the configured host, rejects one that could not be a plain name or IPv4 address, and
 * writes an accepted one into a session's config.
 */
#include "platform/net/PublicHost.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/DirectoryProtocol.h"

namespace eng::net {

std::string PublicHostFromSettings() {
    std::string host = Settings::GetString(kPublicHostSetting, "");
    if (host.empty()) return host;
    bool ok = host.size() < kMaxAddressLength - 6;
    for (char c : host) {
        // A colon fails here, so "example:7000" and IPv6 literals are refused and give the same
        // empty result as an unset host.
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
    }
    if (!ok) {
        Log::Warning(std::string("the setting ") + kPublicHostSetting + " is not a host name or address; sessions stay on this machine");
        return {};
    }
    return host;
}

void ApplyPublicHost(SessionConfig& config, const std::string& publicHost) {
    if (publicHost.empty()) return;
    config.listenHost = "0.0.0.0";
    config.advertiseHost = publicHost;
}

}  // namespace eng::net
