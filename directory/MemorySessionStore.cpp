/*
 * Keeps sessions in a hash map keyed by region and name, beside an index from each region and
 * property pair to the names that carry it. Claim and Erase change both together, and Match relies
 * on that: it takes names from the index and looks them up without testing for absence. Expiry is
 * lazy, so a lapsed session stays until Get, Claim, a removal or the walk in Match meets it, and
 * Count has to test the time itself. Callers pass the time in; no clock is read here.
 */
#include "directory/MemorySessionStore.h"

namespace offroad::directory {

// A session whose expiry equals `now` is already over. Extra properties do no harm: one with
// mode=race and map=dunes matches a wish for mode=race alone, and an empty wish tests just
// visibility, expiry and room.
bool Matches(const StoredSession& s, const SessionProperties& wanted, double now) {
    if (!s.entry.visible || s.expiresAt <= now || s.entry.players >= s.entry.maxPlayers) return false;
    for (const auto& [k, v] : wanted) {
        auto it = s.entry.properties.find(k);
        if (it == s.entry.properties.end() || it->second != v) return false;
    }
    return true;
}

void MemorySessionStore::Index::Add(const std::string& name) {
    if (at.count(name)) return;
    // The size before the push is the slot the name is about to take.
    at[name] = names.size();
    names.push_back(name);
}

void MemorySessionStore::Index::Drop(const std::string& name) {
    auto it = at.find(name);
    if (it == at.end()) return;
    size_t i = it->second;
    at.erase(it);
    if (i + 1 != names.size()) {
        // The last name fills the hole, so nothing else shifts: dropping a from [a, b, c] gives
        // [c, b], with c now recorded at 0. Order in the list therefore means nothing.
        names[i] = std::move(names.back());
        at[names[i]] = i;
    }
    names.pop_back();
}

void MemorySessionStore::IndexIt(const StoredSession& s) {
    if (!s.entry.visible) return;
    indexes[s.entry.region + "\n"].Add(s.entry.name);
    for (const auto& [k, v] : s.entry.properties) indexes[s.entry.region + "\n" + k + "=" + v].Add(s.entry.name);
}

// Needs the session as it was when indexed, since its region and properties rebuild the same keys.
void MemorySessionStore::Unindex(const StoredSession& s) {
    if (!s.entry.visible) return;
    auto drop = [&](const std::string& key) {
        auto it = indexes.find(key);
        if (it == indexes.end()) return;
        it->second.Drop(s.entry.name);
        // An emptied index goes away, which lets Match read a missing key as "no such session".
        if (it->second.names.empty()) indexes.erase(it);
    };
    drop(s.entry.region + "\n");
    for (const auto& [k, v] : s.entry.properties) drop(s.entry.region + "\n" + k + "=" + v);
}

void MemorySessionStore::Erase(const std::string& key) {
    auto it = sessions.find(key);
    if (it == sessions.end()) return;
    Unindex(it->second);
    sessions.erase(it);
}

FailReason MemorySessionStore::Claim(const StoredSession& session, double now, double staleAfter, double expiry) {
    std::string key = Key(session.entry.region, session.entry.name);
    auto it = sessions.find(key);
    if (it != sessions.end()) {
        const StoredSession& old = it->second;
        bool live = old.expiresAt > now;
        if (live && old.owner != session.owner && now - old.beatAt < staleAfter) return FailReason::SessionNameExists;
        // Erased through the old record, whose properties may differ from the new ones;
        // overwriting it would leave the name under stale keys.
        Erase(key);
    }
    StoredSession s = session;
    s.beatAt = now;
    s.expiresAt = now + expiry;
    sessions[key] = s;
    IndexIt(s);
    return FailReason::Ok;
}

std::optional<StoredSession> MemorySessionStore::Get(const std::string& region, const std::string& name, double now) {
    std::string key = Key(region, name);
    auto it = sessions.find(key);
    if (it == sessions.end()) return std::nullopt;
    if (it->second.expiresAt <= now) {
        Erase(key);
        return std::nullopt;
    }
    return it->second;
}

bool MemorySessionStore::Beat(const std::string& region, const std::string& name, int32_t owner, int32_t players,
                              double now, double expiry) {
    auto s = Get(region, name, now);
    if (!s || s->owner != owner) return false;
    // Changed in place without reindexing, as neither player count nor times are part of an index
    // key.
    StoredSession& live = sessions[Key(region, name)];
    live.entry.players = players;
    live.beatAt = now;
    live.expiresAt = now + expiry;
    return true;
}

void MemorySessionStore::Remove(const std::string& region, const std::string& name, int32_t owner) {
    std::string key = Key(region, name);
    auto it = sessions.find(key);
    if (it != sessions.end() && it->second.owner == owner) Erase(key);
}

std::optional<StoredSession> MemorySessionStore::Match(const std::string& region, const SessionProperties& wanted,
                                                       double now) {
    // The smallest index that every answer must be in; a few random picks from it usually find
    // one, and a walk through it from a random place finds one when there is any.
    const Index* smallest = nullptr;
    auto consider = [&](const std::string& key) {
        auto it = indexes.find(key);
        if (it == indexes.end()) return false;
        if (!smallest || it->second.names.size() < smallest->names.size()) smallest = &it->second;
        return true;
    };
    if (wanted.empty()) {
        if (!consider(region + "\n")) return std::nullopt;
    }
    for (const auto& [k, v] : wanted) {
        // One pair that nobody has rules out every session, so the search ends here.
        if (!consider(region + "\n" + k + "=" + v)) return std::nullopt;
    }
    if (!smallest || smallest->names.empty()) return std::nullopt;
    size_t n = smallest->names.size();
    std::vector<std::string> expired;
    std::optional<StoredSession> found;
    for (int i = 0; i < 8 && !found; ++i) {
        const StoredSession& s = sessions[Key(region, smallest->names[random() % n])];
        if (Matches(s, wanted, now)) found = s;
    }
    size_t start = random() % n;
    for (size_t i = 0; i < n && !found; ++i) {
        const std::string& name = smallest->names[(start + i) % n];
        const StoredSession& s = sessions[Key(region, name)];
        if (Matches(s, wanted, now)) found = s;
        else if (s.expiresAt <= now) expired.push_back(name);
    }
    // Put off until both loops are done, because Erase reorders the names being walked and may
    // free the index `smallest` points to.
    for (const auto& name : expired) Erase(Key(region, name));
    return found;
}

int32_t MemorySessionStore::PlayerOfToken(const std::string& token) {
    auto it = tokens.find(token);
    return it == tokens.end() ? 0 : it->second;
}

size_t MemorySessionStore::Count(const std::string& region, double now) {
    size_t n = 0;
    for (const auto& [key, s] : sessions) {
        if (s.entry.region == region && s.expiresAt > now) ++n;
    }
    return n;
}

}  // namespace offroad::directory
