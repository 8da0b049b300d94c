/*
 * Holds process-wide settings, namely the identity, a replaceable clock and a replaceable page
 * opener, in function-local statics that are created on first use. The setters overwrite that
 * state, and the other calls read it each time, so a new clock or opener takes effect at the next
 * call. An empty clock means the system clock.
 */
#include "platform/core/Application.h"

#include <chrono>

#include "platform/core/Log.h"

namespace eng {

namespace {
std::function<long long()>& MillisSource() {
    static std::function<long long()> source;
    return source;
}
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
struct Identity {
    std::string name;
    std::string contentDirectory;
};
Identity& TheIdentity() {
    static Identity identity;
    return identity;
}
}  // namespace

void Application::SetIdentity(std::string name, std::string contentDirectory) {
    TheIdentity() = {std::move(name), std::move(contentDirectory)};
}
// The reference is to the shared string itself, so a later SetIdentity changes what its holder
// sees.
const std::string& Application::Name() { return TheIdentity().name; }
const std::string& Application::ContentDirectory() { return TheIdentity().contentDirectory; }

const std::string& Application::Version() {
    static const std::string version = "0.1.0";
    return version;
}

long long Application::UnixMillis() {
    if (MillisSource()) return MillisSource()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Application::SetUnixMillisSource(std::function<long long()> source) { MillisSource() = std::move(source); }

bool Application::OpenWebAddress(const std::string& url) {
    if (!StartsWith(url, "https://") && !StartsWith(url, "http://")) {
        Log::Warning("refused to open '" + url + "': only http and https pages are opened");
        return false;
    }
    // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and would
    // be refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') {
            Log::Warning("refused to open an address with spaces or control characters");
            return false;
        }
    if (!Opener()) {
        Log::Info("open page: " + url);
        return true;
    }
    return Opener()(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace eng
