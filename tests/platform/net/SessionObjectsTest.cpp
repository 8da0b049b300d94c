/*
 * Drives networked objects through spawning, state and pose writes, input ticks, despawning and
 * shutdown, and compares what the host and its clients hold afterwards. A test acts on the host's
 * runner, steps the shared world for a moment so that the messages arrive, then looks the object
 * up by id on each peer. Ids are what peers have in common; each runner has its own object behind
 * them. Calls that must be refused are checked by their return value, and the hooks by the lists
 * each peer fills.
 */
#include <gtest/gtest.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

// The base class is built before these references are bound, so both clients have joined by then.
// The count of 2 passed to it is what makes clients[0] and clients[1] exist.
struct Trio : JoinedSession {
    TestPeer& a = *clients[0];
    TestPeer& b = *clients[1];
    Trio() : JoinedSession(2) {}
};

TEST(SessionObjects, ASpawnedObjectHasOneIdAndItsOwnerOnEveryPeer) {
    Trio t;
    PlayerRef owner = t.a.runner->LocalPlayer();
    NetworkObject* o = t.host.runner->Spawn("player", {0, 10000, 2000}, Quaternion(1, 0, 0, 0), owner);
    ASSERT_NE(o, nullptr);
    uint32_t id = o->id;
    ASSERT_TRUE(t.host.runner->SetPlayerObject(owner, id));
    // Some ten steps of the clock, for the spawn and the player object to reach the clients.
    t.w.RunFor(0.1);
    for (TestPeer* p : {&t.host, &t.a, &t.b}) {
        const NetworkObject* seen = p->runner->Find(id);
        ASSERT_NE(seen, nullptr) << p->name;
        EXPECT_EQ(seen->inputAuthority, owner) << p->name;
        // The two kinds of authority are split: the owner may give input, while the right to write
        // state stays with the host.
        EXPECT_EQ(seen->hasInputAuthority, p == &t.a) << p->name;
        EXPECT_EQ(seen->hasStateAuthority, p == &t.host) << p->name;
        EXPECT_FLOAT_EQ(seen->position.z, 2000) << p->name;
        EXPECT_EQ(p->runner->GetPlayerObject(owner).value_or(0), id) << p->name;
        // Comparing the whole list also catches a hook that ran twice, on the host as well as on
        // the clients.
        EXPECT_EQ(p->spawned, std::vector<uint32_t>{id}) << p->name;
    }
    // A late joiner gets the session's objects and lookups as they stand.
    TestPeer& late = t.w.AddPeer("late");
    // This peer was not in the session when the spawn was sent, so what it finds must come from
    // its joining.
    ASSERT_TRUE(t.w.Start(late, JoinArgs("1234")).ok);
    t.w.RunFor(0.1);
    ASSERT_NE(late.runner->Find(id), nullptr);
    EXPECT_EQ(late.runner->GetPlayerObject(owner).value_or(0), id);
}

TEST(SessionObjects, OnlyTheHostSpawnsWritesStateAndPose) {
    Trio t;
    uint32_t id = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.a.runner->LocalPlayer())->id;
    t.w.RunFor(0.1);
    // The client tries this with an object it owns itself: input authority gives no right to
    // spawn, write, pose or despawn.
    EXPECT_EQ(t.a.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.a.runner->LocalPlayer()), nullptr);
    EXPECT_FALSE(t.a.runner->SetState(id, 1, 200));
    EXPECT_FALSE(t.a.runner->SetPose(id, {5, 5, 5}, Quaternion(1, 0, 0, 0)));
    EXPECT_FALSE(t.a.runner->Despawn(id));
    EXPECT_FALSE(t.a.runner->SetPlayerObject(t.a.runner->LocalPlayer(), id));
    ASSERT_TRUE(t.host.runner->SetState(id, 1, 200));
    // The object has three state bytes, so the indexes run from 0 to 2 and 3 is the first one
    // refused.
    EXPECT_FALSE(t.host.runner->SetState(id, 3, 1));  // past the array's capacity
    // This rotation has length 2, so it is scaled to (0, 0, 1, 0) and the clients read a y of 1.
    ASSERT_TRUE(t.host.runner->SetPose(id, {1, 2, 3}, Quaternion(0, 0, 2, 0)));
    t.w.RunFor(0.1);
    for (TestPeer* p : {&t.a, &t.b}) {
        const NetworkObject* o = p->runner->Find(id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->state, (std::vector<uint8_t>{0, 200, 0})) << p->name;
        EXPECT_FLOAT_EQ(o->position.y, 2) << p->name;
        EXPECT_FLOAT_EQ(o->rotation.y, 1) << p->name;  // normalised on the host
    }
}

TEST(SessionObjects, APoseThatIsNotFiniteOrHasNoRotationNeverReachesTheObject) {
    Trio t;
    uint32_t id = t.host.runner->Spawn("player", {1, 1, 1}, Quaternion(1, 0, 0, 0), t.a.runner->LocalPlayer())->id;
    float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 p;
        Quaternion q;
    };
    // Being finite is not enough: 2e6 is turned down as too far out, though 10000 is accepted in
    // an earlier test. A zero rotation is refused because it has no length to divide by.
    for (const Case& c : {Case{{nan, 0, 0}, Quaternion(1, 0, 0, 0)}, Case{{0, inf, 0}, Quaternion(1, 0, 0, 0)},
                          Case{{0, 0, 2e6f}, Quaternion(1, 0, 0, 0)}, Case{{0, 0, 0}, Quaternion(0, 0, 0, 0)},
                          Case{{0, 0, 0}, Quaternion(nan, 0, 0, 1)}}) {
        EXPECT_FALSE(t.host.runner->SetPose(id, c.p, c.q));
        EXPECT_EQ(t.host.runner->Spawn("x", c.p, c.q, PlayerRef{}), nullptr);
    }
    // The refused poses have an x of 0 or NaN, so one that got through would have moved x off 1.
    EXPECT_FLOAT_EQ(t.host.runner->Find(id)->position.x, 1);
}

TEST(SessionObjects, InputReachesTheHostFromTheOwnerOnlyAndTicksTheOwnersObject) {
    Trio t;
    uint32_t ofA = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.a.runner->LocalPlayer())->id;
    uint32_t ofHost = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.host.runner->LocalPlayer())->id;
    // Each peer sends a different value, so a record shows whose input it was. The 9 must turn up
    // nowhere, as its sender owns no object.
    t.a.input = std::vector<uint8_t>(29, 7);
    t.b.input = std::vector<uint8_t>(29, 9);
    t.host.input = std::vector<uint8_t>(29, 1);
    t.w.RunFor(0.3);
    // The host ticks every object with its owner's record; a client only its own.
    EXPECT_EQ(t.host.ticks[ofA], std::vector<uint8_t>(29, 7));
    EXPECT_EQ(t.host.ticks[ofHost], std::vector<uint8_t>(29, 1));
    EXPECT_EQ(t.a.ticks[ofA], std::vector<uint8_t>(29, 7));
    // Asks with count, since indexing the map would add an empty entry for the object.
    EXPECT_FALSE(t.a.ticks.count(ofHost));
    EXPECT_TRUE(t.b.ticks.empty());
}

TEST(SessionObjects, ShutdownDespawnsEveryObjectWithItsHook) {
    Trio t;
    uint32_t one = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.a.runner->LocalPlayer())->id;
    uint32_t two = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), t.b.runner->LocalPlayer())->id;
    t.w.RunFor(0.1);
    // The client goes first, while the host still runs, and no step follows before the check. Its
    // hooks must therefore have run inside Shutdown itself, in the order the objects were spawned.
    t.a.runner->Shutdown();
    EXPECT_EQ(t.a.despawned, (std::vector<uint32_t>{one, two}));
    EXPECT_TRUE(t.a.runner->Objects().empty());
    EXPECT_FALSE(t.a.runner->IsRunning());
    t.b.restartOnMigration = false;
    t.host.runner->Shutdown();
    EXPECT_EQ(t.host.despawned, (std::vector<uint32_t>{one, two}));
    EXPECT_TRUE(t.host.runner->Objects().empty());
}

TEST(SessionObjects, ADespawnReachesEveryPeerAndClearsThePlayerObject) {
    Trio t;
    PlayerRef owner = t.b.runner->LocalPlayer();
    uint32_t id = t.host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), owner)->id;
    t.host.runner->SetPlayerObject(owner, id);
    // Lets the clients receive the object first, so that each has something to lose.
    t.w.RunFor(0.1);
    ASSERT_TRUE(t.host.runner->Despawn(id));
    t.w.RunFor(0.1);
    for (TestPeer* p : {&t.host, &t.a, &t.b}) {
        EXPECT_EQ(p->runner->Find(id), nullptr) << p->name;
        // No call clears this lookup; it has to go with the object it named.
        EXPECT_FALSE(p->runner->GetPlayerObject(owner).has_value()) << p->name;
        EXPECT_EQ(p->despawned, std::vector<uint32_t>{id}) << p->name;
    }
}

}  // namespace
}  // namespace offroad::nettest
