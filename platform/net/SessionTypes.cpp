/*
 * Gives failure reasons a printable name and tests session names and property sets against the
 * limits in the header. Nothing here keeps state, and the two checks only answer yes or no, so
 * acting on a refusal is the caller's part.
 */
#include "platform/net/SessionTypes.h"

namespace eng::net {

// Returns string literals, valid for the whole run and never to be freed. The switch has no
// default; a value outside the enum falls through to "Unknown".
const char* NameOf(FailReason reason) {
    switch (reason) {
    case FailReason::Ok: return "Ok";
    case FailReason::SessionNameExists: return "SessionNameExists";
    case FailReason::ServerAlreadyInSession: return "ServerAlreadyInSession";
    case FailReason::GameNotFound: return "GameNotFound";
    case FailReason::NoOpenGame: return "NoOpenGame";
    case FailReason::GameIsFull: return "GameIsFull";
    case FailReason::VersionMismatch: return "VersionMismatch";
    case FailReason::Refused: return "Refused";
    case FailReason::ConnectFailed: return "ConnectFailed";
    case FailReason::DirectoryUnreachable: return "DirectoryUnreachable";
    case FailReason::NotSignedIn: return "NotSignedIn";
    case FailReason::TooManyAttempts: return "TooManyAttempts";
    case FailReason::InvalidArguments: return "InvalidArguments";
    case FailReason::Timeout: return "Timeout";
    case FailReason::HostMigration: return "HostMigration";
    case FailReason::ServerLost: return "ServerLost";
    case FailReason::Kicked: return "Kicked";
    case FailReason::ProtocolError: return "ProtocolError";
    case FailReason::Shutdown: return "Shutdown";
    }
    return "Unknown";
}

bool IsValidSessionName(const std::string& name) {
    if (name.empty() || name.size() > kMaxSessionNameLength) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Lengths count bytes, not characters. An empty set passes and so does an empty value, but not an
// empty key.
bool AreValidProperties(const SessionProperties& properties) {
    if (properties.size() > kMaxProperties) return false;
    for (const auto& [k, v] : properties) {
        if (k.empty() || k.size() > kMaxPropertyKeyLength || v.size() > kMaxPropertyValueLength) return false;
        for (char c : k + v) {
            // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would count as a control
            // character; the cast makes it 195, so it passes.
            if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return false;
        }
    }
    return true;
}

}  // namespace eng::net
