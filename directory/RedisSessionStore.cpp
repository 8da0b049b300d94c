/*
 * Keeps each session as a JSON value under its own expiring key, and its name in one Redis set per
 * property pair of the region plus one set for all visible sessions. Claim and Beat write the
 * record first and then the sets; Match goes the other way, from the smallest set to the records,
 * and takes out names whose record is gone. Nearly every call shares one blocking connection in
 * `context`, which is null while disconnected, so public calls try Reconnect first. Failures come
 * back as empty, zero or false results, or as DirectoryUnreachable from Claim.
 */
#include "directory/RedisSessionStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace offroad::directory {

namespace {
using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

std::string SessionKey(const std::string& region, const std::string& name) { return "offroad:s:" + region + ":" + name; }
// Property pairs contain "=", so the pair "*" used for the set of all visible sessions cannot
// collide with one.
std::string IndexKey(const std::string& region, const std::string& pair) { return "offroad:i:" + region + ":" + pair; }

std::string ToJson(const StoredSession& s) {
    nlohmann::json j;
    j["region"] = s.entry.region;
    j["name"] = s.entry.name;
    j["address"] = s.entry.address;
    j["properties"] = s.entry.properties;
    j["visible"] = s.entry.visible;
    j["players"] = s.entry.players;
    j["maxPlayers"] = s.entry.maxPlayers;
    j["owner"] = s.owner;
    j["expiresAt"] = s.expiresAt;
    j["beatAt"] = s.beatAt;
    return j.dump();
}

// Returns nothing for text that is not JSON, is not an object, or has a field missing or of the
// wrong type. A new field read with at() would therefore make records already stored without it
// unreadable.
std::optional<StoredSession> FromJson(const char* text, size_t length) {
    // The last argument turns parse exceptions off; bad text gives a discarded value instead.
    auto j = nlohmann::json::parse(text, text + length, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    try {
        StoredSession s;
        s.entry.region = j.at("region").get<std::string>();
        s.entry.name = j.at("name").get<std::string>();
        s.entry.address = j.at("address").get<std::string>();
        s.entry.properties = j.at("properties").get<SessionProperties>();
        s.entry.visible = j.at("visible").get<bool>();
        s.entry.players = j.at("players").get<int32_t>();
        s.entry.maxPlayers = j.at("maxPlayers").get<int32_t>();
        s.owner = j.at("owner").get<int32_t>();
        s.expiresAt = j.at("expiresAt").get<double>();
        s.beatAt = j.at("beatAt").get<double>();
        return s;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Rounds up and stays at 1 or more, because Redis refuses an expiry of 0: 2.5 seconds gives 2500,
// and 0.0004 gives 1.
long long Millis(double seconds) { return std::max(1LL, static_cast<long long>(std::ceil(seconds * 1000.0))); }
}  // namespace

bool ParseRedisUrl(const std::string& url, std::string& host, int& port) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = rest.substr(0, colon);
    try {
        size_t used = 0;
        port = std::stoi(rest.substr(colon + 1), &used);
        // stoi stops at the first non-digit, so the count of characters used must cover all that
        // follows the colon: "6379/0" uses 4 of 6 and is refused.
        return used == rest.size() - colon - 1 && port > 0 && port < 65536;
    } catch (const std::exception&) {
        return false;
    }
}

RedisSessionStore::RedisSessionStore(const std::string& url) {
    if (!ParseRedisUrl(url, host, port)) {
        error = "not a redis://HOST:PORT address: " + url;
        return;
    }
    Reconnect();
}

RedisSessionStore::~RedisSessionStore() {
    if (context) redisFree(context);
}

// Drops the present connection, along with any replies still unread on it, and opens a new one. On
// failure `context` is null and `error` holds the reason.
bool RedisSessionStore::Reconnect() {
    if (context) redisFree(context);
    timeval timeout{1, 0};
    context = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (!context || context->err) {
        // The text lives inside the context, so it is copied before the context is freed.
        error = context ? context->errstr : "cannot connect";
        if (context) redisFree(context);
        context = nullptr;
        return false;
    }
    // The same one second limit then holds for commands, so a silent server cannot block the
    // caller for good.
    redisSetTimeout(context, timeout);
    return true;
}

// Yields an owning Reply that is null when the connection failed; used as a bare statement, it
// frees the reply at once. Each %b takes a pointer and a length, so spaces or zero bytes in a name
// cannot split the command.
#define OFFROAD_REDIS(...) Reply(static_cast<redisReply*>(redisCommand(context, __VA_ARGS__)), freeReplyObject)

void RedisSessionStore::Write(const std::string& key, const StoredSession& s, double expiry) {
    std::string value = ToJson(s);
    // Redis lets the key lapse a little after the directory's own expiry would, so that a test on a
    // virtual clock decides by the recorded expiry and a real one loses the key soon after.
    OFFROAD_REDIS("SET %b %b PX %lld", key.data(), key.size(), value.data(), value.size(), Millis(expiry + 1.0));
}

// Adds the name to, or takes it from, the set of all visible sessions and the set of each property
// pair. Hidden sessions are in no set, so Match cannot find them, though Get still can.
void RedisSessionStore::Index(const StoredSession& s, bool add) {
    if (!s.entry.visible) return;
    std::vector<std::string> keys{IndexKey(s.entry.region, "*")};
    for (const auto& [k, v] : s.entry.properties) keys.push_back(IndexKey(s.entry.region, k + "=" + v));
    for (const auto& key : keys) {
        // Commands are queued and sent together, saving a round trip per property.
        redisAppendCommand(context, add ? "SADD %b %b" : "SREM %b %b", key.data(), key.size(), s.entry.name.data(),
                           s.entry.name.size());
    }
    // One reply must be read for each queued command, or the next command on this connection would
    // receive a leftover one.
    for (size_t i = 0; i < keys.size(); ++i) {
        void* r = nullptr;
        if (redisGetReply(context, &r) != REDIS_OK) break;
        freeReplyObject(r);
    }
}

FailReason RedisSessionStore::Claim(const StoredSession& session, double now, double staleAfter, double expiry) {
    if (!context && !Reconnect()) return FailReason::DirectoryUnreachable;
    std::string key = SessionKey(session.entry.region, session.entry.name);
    auto old = Get(session.entry.region, session.entry.name, now);
    // Get may have lost the connection, and its empty result would then say nothing about whether
    // the name is free.
    if (!context) return FailReason::DirectoryUnreachable;
    if (old) {
        if (old->owner != session.owner && now - old->beatAt < staleAfter) return FailReason::SessionNameExists;
        // Taken out before the new entry is added: the old properties may differ, and the reverse
        // order would remove the pairs both have in common.
        Index(*old, false);
    }
    StoredSession s = session;
    s.beatAt = now;
    s.expiresAt = now + expiry;
    Write(key, s, expiry);
    Index(s, true);
    return context ? FailReason::Ok : FailReason::DirectoryUnreachable;
}

std::optional<StoredSession> RedisSessionStore::Get(const std::string& region, const std::string& name, double now) {
    if (!context && !Reconnect()) return std::nullopt;
    std::string key = SessionKey(region, name);
    auto r = OFFROAD_REDIS("GET %b", key.data(), key.size());
    if (!r) {
        Reconnect();
        return std::nullopt;
    }
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    auto s = FromJson(r->str, r->len);
    // The key outlives the recorded expiry by about a second, so finding it does not yet mean the
    // session is live.
    if (!s || s->expiresAt <= now) return std::nullopt;
    return s;
}

bool RedisSessionStore::Beat(const std::string& region, const std::string& name, int32_t owner, int32_t players,
                             double now, double expiry) {
    auto s = Get(region, name, now);
    if (!s || s->owner != owner) return false;
    s->entry.players = players;
    s->beatAt = now;
    s->expiresAt = now + expiry;
    Write(SessionKey(region, name), *s, expiry);
    // The sets are written again too: a store restarted empty under a live directory gets them back.
    Index(*s, true);
    return true;
}

void RedisSessionStore::Remove(const std::string& region, const std::string& name, int32_t owner) {
    // A time of 0 gets past the expiry test, so a session that lapsed while its key remains is
    // still deleted and taken from its sets.
    auto s = Get(region, name, 0);
    if (!s || s->owner != owner) return;
    std::string key = SessionKey(region, name);
    OFFROAD_REDIS("DEL %b", key.data(), key.size());
    Index(*s, false);
}

std::optional<StoredSession> RedisSessionStore::Match(const std::string& region, const SessionProperties& wanted,
                                                      double now) {
    if (!context && !Reconnect()) return std::nullopt;
    std::vector<std::string> sets;
    if (wanted.empty()) sets.push_back(IndexKey(region, "*"));
    for (const auto& [k, v] : wanted) sets.push_back(IndexKey(region, k + "=" + v));
    // The sizes of all candidate sets are asked for in one round trip, and the replies come back
    // in the order of `sets`.
    for (const auto& key : sets) redisAppendCommand(context, "SCARD %b", key.data(), key.size());
    std::string smallest;
    long long smallestSize = -1;
    for (const auto& key : sets) {
        void* raw = nullptr;
        if (redisGetReply(context, &raw) != REDIS_OK) {
            Reconnect();
            return std::nullopt;
        }
        Reply r(static_cast<redisReply*>(raw), freeReplyObject);
        long long n = r->type == REDIS_REPLY_INTEGER ? r->integer : 0;
        if (smallestSize < 0 || n < smallestSize) {
            // With mode=race at 40 names and map=dunes at 3, the search goes on in the 3; Matches
            // checks the other pairs on each record.
            smallestSize = n;
            smallest = key;
        }
    }
    // A missing set counts as size 0, so one unknown pair ends the search.
    if (smallestSize <= 0) return std::nullopt;

    // Candidates fetched in one round trip; the ones that lapsed leave the set.
    auto tryNames = [&](const std::vector<std::string>& names) -> std::optional<StoredSession> {
        // MGET without a key is an error, and a page of a set scan may be empty.
        if (names.empty()) return std::nullopt;
        std::vector<const char*> argv{"MGET"};
        std::vector<size_t> lens{4};
        std::vector<std::string> keys;
        keys.reserve(names.size());
        for (const auto& n : names) keys.push_back(SessionKey(region, n));
        for (const auto& k : keys) {
            argv.push_back(k.data());
            // Pointers are taken only after `keys` is complete, since they point into its strings,
            // which must stay put until the command is sent.
            lens.push_back(k.size());
        }
        Reply r(static_cast<redisReply*>(redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lens.data())),
                freeReplyObject);
        if (!r || r->type != REDIS_REPLY_ARRAY) return std::nullopt;
        std::vector<StoredSession> found;
        std::vector<std::string> gone;
        for (size_t i = 0; i < r->elements && i < names.size(); ++i) {
            redisReply* e = r->element[i];
            std::optional<StoredSession> s;
            if (e->type == REDIS_REPLY_STRING) s = FromJson(e->str, e->len);
            // MGET answers in key order, so element i belongs to names[i]. Unreadable records
            // count as gone too, while full or otherwise unsuitable sessions keep their place in
            // the set.
            if (!s) gone.push_back(names[i]);
            else if (Matches(*s, wanted, now)) found.push_back(*s);
        }
        // Only the set being searched is tidied; the name stays in its other sets until a search
        // goes through them.
        for (const auto& n : gone) OFFROAD_REDIS("SREM %b %b", smallest.data(), smallest.size(), n.data(), n.size());
        if (found.empty()) return std::nullopt;
        return found[random() % found.size()];
    };

    // A positive count gives up to 16 different names, so a small set is covered whole.
    auto sample = OFFROAD_REDIS("SRANDMEMBER %b 16", smallest.data(), smallest.size());
    if (!sample) {
        Reconnect();
        return std::nullopt;
    }
    std::vector<std::string> names;
    if (sample->type == REDIS_REPLY_ARRAY) {
        for (size_t i = 0; i < sample->elements; ++i) names.emplace_back(sample->element[i]->str, sample->element[i]->len);
    }
    if (auto s = tryNames(names)) return s;
    // Few of them match: walk the whole set.
    std::string cursor = "0";
    do {
        auto page = OFFROAD_REDIS("SSCAN %b %b COUNT 500", smallest.data(), smallest.size(), cursor.data(), cursor.size());
        if (!page || page->type != REDIS_REPLY_ARRAY || page->elements != 2) return std::nullopt;
        // The cursor is kept as text and passed back unchanged; "0" both starts a scan and marks
        // its end, hence the test after the body.
        cursor.assign(page->element[0]->str, page->element[0]->len);
        std::vector<std::string> batch;
        redisReply* list = page->element[1];
        for (size_t i = 0; i < list->elements; ++i) batch.emplace_back(list->element[i]->str, list->element[i]->len);
        if (auto s = tryNames(batch)) return s;
    } while (cursor != "0");
    return std::nullopt;
}

void RedisSessionStore::SaveToken(const std::string& token, int32_t playerId) {
    if (!context && !Reconnect()) return;
    std::string key = "offroad:t:" + token;
    std::string value = std::to_string(playerId);
    // A token lasts 30 days, 2592000 seconds, from its last save; looking it up does not extend
    // that.
    OFFROAD_REDIS("SET %b %b EX %d", key.data(), key.size(), value.data(), value.size(), 30 * 24 * 3600);
}

int32_t RedisSessionStore::PlayerOfToken(const std::string& token) {
    if (!context && !Reconnect()) return 0;
    std::string key = "offroad:t:" + token;
    auto r = OFFROAD_REDIS("GET %b", key.data(), key.size());
    if (!r || r->type != REDIS_REPLY_STRING) return 0;
    try {
        return std::stoi(std::string(r->str, r->len));
    } catch (const std::exception&) {
        return 0;
    }
}

// INCR is atomic and starts a missing key from 0, so processes sharing the server get different
// ids, the first being 1. 0 means no id could be had.
int32_t RedisSessionStore::NewPlayerId() {
    if (!context && !Reconnect()) return 0;
    auto r = OFFROAD_REDIS("INCR offroad:nextplayer");
    if (!r || r->type != REDIS_REPLY_INTEGER || r->integer <= 0 || r->integer > INT32_MAX) return 0;
    return static_cast<int32_t>(r->integer);
}

// Scans the server's whole key space and sends one GET per key found, so its cost grows with
// everything stored there. A scan that breaks off returns the count so far.
size_t RedisSessionStore::Count(const std::string& region, double now) {
    if (!context && !Reconnect()) return 0;
    size_t n = 0;
    std::string pattern = "offroad:s:" + region + ":*";
    std::string cursor = "0";
    do {
        auto page = OFFROAD_REDIS("SCAN %b MATCH %b COUNT 1000", cursor.data(), cursor.size(), pattern.data(), pattern.size());
        if (!page || page->type != REDIS_REPLY_ARRAY || page->elements != 2) return n;
        cursor.assign(page->element[0]->str, page->element[0]->len);
        redisReply* list = page->element[1];
        for (size_t i = 0; i < list->elements; ++i) {
            std::string key(list->element[i]->str, list->element[i]->len);
            // The pattern without its "*" is the key's prefix: "offroad:s:eu:*" has 14 characters,
            // so the name starts at 13.
            std::string name = key.substr(pattern.size() - 1);
            if (Get(region, name, now)) ++n;
        }
    } while (cursor != "0");
    return n;
}

// Deletes tokens and the player id counter as well as sessions and sets, so ids start again from
// 1.
void RedisSessionStore::Clear() {
    if (!context && !Reconnect()) return;
    std::string cursor = "0";
    do {
        auto page = OFFROAD_REDIS("SCAN %b MATCH offroad:* COUNT 1000", cursor.data(), cursor.size());
        if (!page || page->type != REDIS_REPLY_ARRAY || page->elements != 2) return;
        cursor.assign(page->element[0]->str, page->element[0]->len);
        redisReply* list = page->element[1];
        for (size_t i = 0; i < list->elements; ++i) OFFROAD_REDIS("DEL %b", list->element[i]->str, list->element[i]->len);
    } while (cursor != "0");
}

}  // namespace offroad::directory
