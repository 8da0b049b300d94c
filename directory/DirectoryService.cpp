/*
 * Turns one decoded request into one reply, with the session store holding players, tokens and
 * sessions. Sign-in, regions and ping are answered first, without requiring a token; the other
 * requests must carry a token the store knows, and the player it belongs to is the one they act
 * for. Sign-ins that need a new id and lookups by name also draw on a bucket per address, refilled
 * from the time the caller hands in.
 */
#include "directory/DirectoryService.h"

#include <openssl/rand.h>

#include <algorithm>

namespace offroad::directory {

using eng::net::DirectoryReply;
using eng::net::DirectoryRequest;
using eng::net::MessageKind;

// Each byte gives two digits, high half first, so 0xa7 becomes "a7" and the token is 64 characters
// long. It is empty when the random source fails, which callers must check.
std::string NewAccessToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

DirectoryService::DirectoryService(DirectoryConfig c, std::unique_ptr<SessionStore> s)
    : config(std::move(c)), store(std::move(s)) {
    // The list players choose from always has at least this region in it.
    if (config.regions.empty()) config.regions.push_back({config.region, config.ownAddress});
}

bool DirectoryService::Take(Buckets& buckets, double burst, double perSecond, const std::string& fromAddress,
                            double now) {
    // The key is the host part alone: a new port is not a new player.
    std::string who = fromAddress.substr(0, fromAddress.rfind(':'));
    // An address seen for the first time starts with a full bucket; a known one keeps what it has.
    auto [it, fresh] = buckets.try_emplace(who, Bucket{burst, now});
    Bucket& b = it->second;
    // Refills for the time since the last attempt, up to the burst. With a burst of 10 and 2 a
    // second, an empty bucket holds 6 after 3 seconds and 10 after 8.
    b.tokens = std::min(burst, b.tokens + (now - b.at) * perSecond);
    b.at = now;
    if (buckets.size() > 100000) {
        // Forget the addresses whose buckets have filled up again.
        for (auto i = buckets.begin(); i != buckets.end();) {
            if (i->second.tokens + (now - i->second.at) * perSecond >= burst) i = buckets.erase(i);
            else ++i;
        }
    }
    // An attempt needs a whole token; a refused one takes nothing, so the fraction goes on
    // growing.
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

DirectoryReply DirectoryService::Handle(const DirectoryRequest& q, const std::string& fromAddress, double now) {
    DirectoryReply a;
    a.requestId = q.requestId;
    a.answers = q.kind;
    switch (q.kind) {
    case MessageKind::DirSignIn: {
        int32_t known = q.token.empty() ? 0 : store->PlayerOfToken(q.token);
        // The token must belong to the very id the player claims. Such a return costs no attempt;
        // any other pair goes on to a new id, under the limit.
        if (known != 0 && known == q.playerId) {
            a.playerId = known;
            a.token = q.token;
            return a;
        }
        if (!Take(signInBuckets, config.signInBurst, config.signInsPerSecond, fromAddress, now)) {
            a.status = FailReason::TooManyAttempts;
            return a;
        }
        a.playerId = store->NewPlayerId();
        a.token = NewAccessToken();
        // Either half may fail. Both are cleared then, so the player never gets an id without a
        // token, and nothing is saved.
        if (a.playerId <= 0 || a.token.empty()) {
            a.status = FailReason::DirectoryUnreachable;
            a.playerId = 0;
            a.token.clear();
            return a;
        }
        store->SaveToken(a.token, a.playerId);
        return a;
    }
    case MessageKind::DirRegions:
        a.region = config.region;
        a.regions = config.regions;
        return a;
    case MessageKind::DirPing:
        a.region = config.region;
        a.sentAt = q.sentAt;
        return a;
    default: break;
    }

    // Counted before the token is looked at, so that a flood of guesses costs the store nothing.
    if (q.kind == MessageKind::DirLookup &&
        !Take(lookupBuckets, config.lookupBurst, config.lookupsPerSecond, fromAddress, now)) {
        a.status = FailReason::TooManyAttempts;
        return a;
    }
    // 0 stands for nobody, so a missing token and an unknown one are refused alike.
    int32_t player = q.token.empty() ? 0 : store->PlayerOfToken(q.token);
    if (player == 0) {
        a.status = FailReason::NotSignedIn;
        return a;
    }
    // A request that names no region means this directory's own.
    std::string region = q.session.region.empty() ? config.region : q.session.region;
    switch (q.kind) {
    case MessageKind::DirRegister: {
        if (!eng::net::IsValidSessionName(q.session.name) || q.session.address.empty()) {
            a.status = FailReason::InvalidArguments;
            return a;
        }
        StoredSession s;
        s.entry = q.session;
        s.entry.region = region;
        // The owner comes from the token, not from anything the request says about itself.
        s.owner = player;
        a.status = store->Claim(s, now, config.staleAfter, config.expiry);
        return a;
    }
    case MessageKind::DirHeartbeat:
        a.status = store->Beat(region, q.session.name, player, q.session.players, now, config.expiry)
                       ? FailReason::Ok
                       : FailReason::GameNotFound;
        return a;
    case MessageKind::DirUnregister:
        store->Remove(region, q.session.name, player);
        return a;
    case MessageKind::DirLookup: {
        auto s = store->Get(region, q.session.name, now);
        // A session at its limit, say 8 of 8 players, is reported as full and its entry is not
        // handed out.
        if (!s) a.status = FailReason::GameNotFound;
        else if (s->entry.players >= s->entry.maxPlayers) a.status = FailReason::GameIsFull;
        else a.session = s->entry;
        return a;
    }
    case MessageKind::DirMatch: {
        auto s = store->Match(region, q.session.properties, now);
        if (!s) a.status = FailReason::NoOpenGame;
        else a.session = s->entry;
        return a;
    }
    default:
        // Kinds with no answer here end up refused, after the token check.
        a.status = FailReason::InvalidArguments;
        return a;
    }
}

}  // namespace offroad::directory
