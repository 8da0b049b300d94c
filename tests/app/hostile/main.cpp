// offroad_hostile_peer: a program speaking the session protocol to a game that hosts a session,
// as no game would. It signs in to the directory, finds the session by its join code, plays its
// table one connection a row, then asks the directory for the code over and over. One JSON line a
// row on the standard output, then the lookups' counts.
//   offroad_hostile_peer --directory HOST:PORT --code CODE [--lookups N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/DirectoryClient.h"
#include "platform/net/EnetTransport.h"
#include "tests/app/hostile/HostileConnection.h"
#include "tests/app/hostile/HostileRows.h"

namespace {

using namespace offroad::hostile;
using namespace eng::net;

void Say(const nlohmann::json& line) {
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

long long UnixMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <class F>
bool Pump(DirectoryClient& d, F done, double seconds) {
    const double until = WallSeconds() + seconds;
    while (!done()) {
        if (WallSeconds() > until) return false;
        d.Update(WallSeconds());
        SleepMillis(1);
    }
    return true;
}

int Fail(const std::string& why) {
    Say({{"error", why}});
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string directoryAddress, code;
    int lookups = 10000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--directory") directoryAddress = value;
        else if (flag == "--code") code = value;
        else if (flag == "--lookups") lookups = std::atoi(value.c_str());
    }
    if (directoryAddress.empty() || code.empty()) {
        std::fprintf(stderr, "usage: offroad_hostile_peer --directory HOST:PORT --code CODE [--lookups N]\n");
        return 2;
    }

    // Signed in as a game is; a new client after the rows, since nothing pumped this one meanwhile.
    auto signIn = [&] {
        auto d = std::make_unique<DirectoryClient>(directoryAddress, EnetTransport::Make());
        std::optional<FailReason> signedIn;
        d->SignIn([&](FailReason r) { signedIn = r; });
        if (!Pump(*d, [&] { return signedIn.has_value(); }, 5.0) || *signedIn != FailReason::Ok) d.reset();
        return d;
    };
    auto client = signIn();
    if (!client) return Fail("no sign-in");
    DirectoryClient& directory = *client;
    std::optional<FailReason> found;
    std::optional<SessionEntry> entry;
    directory.Lookup("", code, [&](FailReason r, std::optional<SessionEntry> e) {
        found = r;
        entry = std::move(e);
    });
    if (!Pump(directory, [&] { return found.has_value(); }, 5.0) || *found != FailReason::Ok || !entry)
        return Fail("the session " + code + " is not found");
    SessionFacts facts{entry->address, code, entry->properties["version"]};

    for (const HostileRow& row : HostileRows()) {
        HostileConnection c(facts);
        nlohmann::json line{{"row", row.what}, {"expect", row.outcome == Outcome::Cut ? "cut" : "kept"}};
        const double started = WallSeconds();
        bool ready = c.Open();
        if (ready && row.joins) ready = c.JoinAsGame() && c.OtherPlayer() != 0;
        line["ready"] = ready;
        if (ready) {
            row.send(c);
            // The row that is kept stays a while, so that what it sent reaches every peer.
            const bool cut = c.WaitForCut(row.outcome == Outcome::Cut ? 5.0 : 2.0);
            line["cut"] = cut;
            if (!cut) c.Leave();
        }
        line["seconds"] = WallSeconds() - started;
        line["clock_ms"] = UnixMillis();
        Say(line);
        SleepMillis(300);
    }

    // Joins by code, as fast as the directory answers, in rounds small enough that none times out.
    auto again = signIn();
    if (!again) return Fail("no sign-in after the rows");
    int answered = 0, sessions = 0, refused = 0, other = 0;
    std::map<std::string, int> others;
    for (int sent = 0; sent < lookups;) {
        const int round = std::min(500, lookups - sent);
        for (int i = 0; i < round; ++i, ++sent) {
            again->Lookup("", code, [&](FailReason r, std::optional<SessionEntry>) {
                ++answered;
                if (r == FailReason::Ok) ++sessions;
                else if (r == FailReason::TooManyAttempts) ++refused;
                else ++other, ++others[NameOf(r)];
            });
        }
        Pump(*again, [&] { return answered == sent; }, 10.0);
    }
    Say({{"lookups", lookups}, {"answered", answered}, {"found", sessions}, {"refused", refused}, {"other", other},
         {"others", others}, {"clock_ms", UnixMillis()}});
    return 0;
}
