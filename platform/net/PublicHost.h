#pragma once
// Where other machines reach this player's sessions: the stored setting "MP_PublicHost" (an
// address or a host name). Unset, a session listens on 127.0.0.1 and only this machine can join
// it; set, it listens on every interface and tells the directory that host.
#include <string>

#include "platform/net/SessionRunner.h"

namespace eng::net {

inline constexpr const char* kPublicHostSetting = "MP_PublicHost";

// Empty when unset or not a host name or address (with a warning).
std::string PublicHostFromSettings();
// The runner's listening and advertised hosts as the setting asks.
void ApplyPublicHost(SessionConfig& config, const std::string& publicHost);

}  // namespace eng::net
