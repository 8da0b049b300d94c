#include <gtest/gtest.h>

#include <string>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/PlayerRpcs.h"
#include "multiplayer/session/VehicleInputRecord.h"
#include "multiplayer/session/VehicleStateBytes.h"
#include "platform/core/JsonRecord.h"
#include "tests/multiplayer/session/ManagerWorld.h"

namespace offroad {
namespace {

using namespace offroad::nettest;
using namespace offroad::mptest;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

PlayerData Player(const std::string& nickname, const std::string& vehicle, size_t decals = 0) {
    PlayerData d;
    d.nickname = nickname;
    d.vehicleData.name_id = vehicle;
    for (size_t i = 0; i < decals; ++i) {
        auto layer = std::make_shared<DecalsData::LayerData>();
        layer->size = 1.0f;
        d.vehicleData.decalsData.layer_datas.push_back(layer);
    }
    return d;
}

// The manager hosts; other players are test peers that speak the player object's protocol by hand.
struct HostedSession {
    ManagerWorld w;
    SessionRunner* runner = nullptr;
    std::vector<std::pair<std::string, std::string>> chat;

    HostedSession() {
        w.manager->localPlayerData = [] { return Player("Host", "pickup"); };
        auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
        EXPECT_TRUE(r && r->ok);
        runner = w.manager->Runner();
        w.manager->OnChatMessageEvent.Subscribe(
            [this](const std::string& who, const std::string& text) { chat.emplace_back(who, text); });
    }
    TestPeer& Join(const std::string& name) {
        TestPeer& p = w.AddSignedIn(name);
        RegisterPlayerRpcs(*p.runner);
        p.Start(JoinArgs(runner->SessionName(), {{"version", eng::Application::Version()}}));
        const int before = runner->ActivePlayerCount();
        EXPECT_TRUE(w.runtime.RunUntil([&] { return runner->ActivePlayerCount() == before + 1; }, 3.0));
        w.runtime.RunFor(0.3);
        return p;
    }
    uint32_t ObjectOf(const TestPeer& p) const { return w.manager->spawnedPlayerObjectsServer.at(p.runner->LocalPlayer().id); }
    NetworkPlayerObject* HostCopyOf(const TestPeer& p) const { return w.manager->PlayerObjectOf(p.runner->LocalPlayer()); }
    uint32_t HostObject() const { return w.manager->spawnedPlayerObjectsServer.at(runner->LocalPlayer().id); }
    // Whether the host has cut the peer: no longer a player of the session, its object gone.
    bool WasCut(const TestPeer& p) const {
        for (PlayerRef player : runner->ActivePlayers())
            if (player == p.runner->LocalPlayer()) return false;
        return !w.manager->spawnedPlayerObjectsServer.count(p.runner->LocalPlayer().id);
    }
};

TEST(NetworkPlayerObject, EveryPlayerHasOneObjectWithItsComponentOnEveryPeerAndTheOwnerPublishes) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    ASSERT_NE(s.w.manager->networkPlayerObject.Get(), nullptr);
    EXPECT_EQ(s.w.manager->spawnedPlayerObjects.size(), 2u);
    NetworkPlayerObject* own = s.w.manager->networkPlayerObject.Get();
    EXPECT_TRUE(own->isOwner);
    EXPECT_EQ(own->playerData.nickname, "Host");
    EXPECT_EQ(own->PlayerDataJSON, eng::Json::Write(Player("Host", "pickup")));
    NetworkPlayerObject* theirs = s.HostCopyOf(a);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->isOwner);
    // Until the owner's upload, the copy has empty data, never none.
    EXPECT_TRUE(theirs->PlayerDataJSON.empty());
    EXPECT_EQ(theirs->playerData.nickname, "");
}

TEST(NetworkPlayerObject, AClientsUploadIsCheckedAndClampedOntoItsOwnObjectOnly) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    TestPeer& b = s.Join("b");
    TestPeer& b2 = s.Join("b2");
    std::string upload = eng::Json::Write(Player("A\nfake row", "pickup", 40));
    ASSERT_TRUE(a.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes(upload)));
    // Another key, and a reply key sent to the host, change nothing, and their senders are cut.
    NetworkPlayerObject* cb = s.HostCopyOf(b);
    ASSERT_TRUE(cb);
    EXPECT_TRUE(cb->PlayerDataJSON.empty());
    ASSERT_TRUE(b.runner->SendReliableDataToServer(PlayerDataReplyKey(s.ObjectOf(a)), Bytes(eng::Json::Write(Player("spoof", "x")))));
    ASSERT_TRUE(b2.runner->SendReliableDataToServer({9, 9, 9, 9}, Bytes(eng::Json::Write(Player("spoof", "x")))));
    s.w.runtime.RunFor(0.3);
    NetworkPlayerObject* ca = s.HostCopyOf(a);
    ASSERT_TRUE(ca);
    EXPECT_EQ(ca->playerData.nickname, "A fake row");
    EXPECT_EQ(ca->playerData.vehicleData.decalsData.layer_datas.size(), 16u);
    EXPECT_TRUE(s.WasCut(b));
    EXPECT_TRUE(s.WasCut(b2));
    for (const auto& object : s.w.manager->spawnedPlayerObjects)
        if (object) EXPECT_NE(object->playerData.nickname, "spoof");
    // A record that is not finite, or not JSON, is refused whole and its sender cut; the data the
    // others were handed before is all they ever get of it.
    TestPeer& c = s.Join("c");
    TestPeer& watcher = s.Join("watcher");
    ASSERT_TRUE(c.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes(upload)));
    s.w.runtime.RunFor(0.3);
    auto handedOn = [&](const TestPeer& from) {
        std::vector<std::string> seen;
        for (const auto& d : watcher.data)
            if (d.key == PlayerDataReplyKey(s.ObjectOf(from))) seen.emplace_back(d.bytes.begin(), d.bytes.end());
        return seen;
    };
    const uint32_t cObject = s.ObjectOf(c);
    const auto before = handedOn(c);
    ASSERT_EQ(before.size(), 1u);
    std::string bad = eng::Json::Write(Player("A2", "pickup", 1));
    bad.replace(bad.find("\"size\":1"), 8, "\"size\":1e999");
    ASSERT_TRUE(c.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes(bad)));
    ASSERT_TRUE(a.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes("{not json")));
    s.w.runtime.RunFor(0.3);
    EXPECT_TRUE(s.WasCut(c));
    EXPECT_TRUE(s.WasCut(a));
    int later = 0;
    for (const auto& d : watcher.data) later += d.key == PlayerDataReplyKey(cObject);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(s.WasCut(watcher));
    EXPECT_TRUE(s.runner->IsRunning());
}

TEST(NetworkPlayerObject, TheHostAnswersARequestToThePeerThatAskedAtMostOnceASecond) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    TestPeer& b = s.Join("b");
    const uint32_t hostObject = s.HostObject();
    // a names b as the requester; the answer still goes to a alone.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(a.runner->Rpc(hostObject, kRpcGetVehicleDataJSON, EncodePlayerArg(b.runner->LocalPlayer())));
    s.w.runtime.RunFor(0.5);
    auto replies = [hostObject](const TestPeer& p) {
        int n = 0;
        for (const auto& d : p.data) n += d.key == PlayerDataReplyKey(hostObject);
        return n;
    };
    EXPECT_EQ(replies(a), 1);
    EXPECT_EQ(replies(b), 0);
    ASSERT_FALSE(a.data.empty());
    EXPECT_EQ(std::string(a.data.back().bytes.begin(), a.data.back().bytes.end()), eng::Json::Write(Player("Host", "pickup")));
    s.w.runtime.RunFor(1.1);
    ASSERT_TRUE(a.runner->Rpc(hostObject, kRpcGetVehicleDataJSON, EncodePlayerArg(a.runner->LocalPlayer())));
    s.w.runtime.RunFor(0.3);
    EXPECT_EQ(replies(a), 2);
}

// Players coming in together (or all back at once after a migration) each ask at the same moment;
// each is answered, and a player's upload reaches the others without a round of requests.
TEST(NetworkPlayerObject, TheHostAnswersEachRequesterAndHandsAnUploadOnToTheOthersUnasked) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    TestPeer& b = s.Join("b");
    const uint32_t hostObject = s.HostObject();
    auto replies = [](const TestPeer& p, uint32_t object) {
        int n = 0;
        for (const auto& d : p.data) n += d.key == PlayerDataReplyKey(object);
        return n;
    };
    ASSERT_TRUE(a.runner->Rpc(hostObject, kRpcGetVehicleDataJSON, EncodePlayerArg(a.runner->LocalPlayer())));
    ASSERT_TRUE(b.runner->Rpc(hostObject, kRpcGetVehicleDataJSON, EncodePlayerArg(b.runner->LocalPlayer())));
    s.w.runtime.RunFor(0.3);
    EXPECT_EQ(replies(a, hostObject), 1);
    EXPECT_EQ(replies(b, hostObject), 1);

    const std::string upload = eng::Json::Write(Player("A", "pickup"));
    ASSERT_TRUE(a.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes(upload)));
    s.w.runtime.RunFor(0.3);
    EXPECT_EQ(replies(b, s.ObjectOf(a)), 1);
    EXPECT_EQ(replies(a, s.ObjectOf(a)), 0);
    ASSERT_FALSE(b.data.empty());
    EXPECT_EQ(b.data.back().sender, s.runner->LocalPlayer().id);
    EXPECT_EQ(std::string(b.data.back().bytes.begin(), b.data.back().bytes.end()), upload);
    // What is refused is handed on to nobody, and its sender is cut.
    const uint32_t aObject = s.ObjectOf(a);
    ASSERT_TRUE(a.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes("{not json")));
    s.w.runtime.RunFor(0.3);
    EXPECT_EQ(replies(b, aObject), 1);
    EXPECT_TRUE(s.WasCut(a));
}

TEST(NetworkPlayerObject, ChatIsRelayedOnlyForItsOwnerAndShownInert) {
    HostedSession s;
    TestPeer& b = s.Join("b");
    const PlayerRef host = s.runner->LocalPlayer();
    struct Case {
        const char* what;
        bool onOwnObject;
        bool namesItself;
        bool relayed;
        bool cut;
    };
    // The client's own runner never sends an RPC on another player's object.
    std::vector<Case> cases = {
        {"another player named as the sender", true, false, false, true},
        {"on another player's object", false, true, false, false},
        {"its own line", true, true, true, false},
    };
    // Each case from a player of its own: a line the host refuses cuts its sender.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPeer& a = s.Join("a" + std::to_string(&c - cases.data()));
        ASSERT_TRUE(a.runner->SendReliableDataToServer(PlayerDataUploadKey, Bytes(eng::Json::Write(Player("Ann", "pickup")))));
        s.w.runtime.RunFor(0.3);
        s.chat.clear();
        b.rpcs.clear();
        a.runner->Rpc(c.onOwnObject ? s.ObjectOf(a) : s.HostObject(), kRpcSendChatMessageServer,
                      EncodeChatArgs({c.namesItself ? a.runner->LocalPlayer() : host, "hi\n<color=red>all</color>\x07"}));
        s.w.runtime.RunFor(0.3);
        int seenByB = 0;
        for (const auto& r : b.rpcs) seenByB += r.rpc == kRpcSendChatMessageBroadcast;
        EXPECT_EQ(s.chat.size(), c.relayed ? 1u : 0u);
        EXPECT_EQ(seenByB, c.relayed ? 1 : 0);
        EXPECT_EQ(s.WasCut(a), c.cut);
        EXPECT_FALSE(s.WasCut(b));
        if (c.relayed && !s.chat.empty()) {
            EXPECT_EQ(s.chat[0].first, "Ann");
            EXPECT_EQ(s.chat[0].second, "hi <color=red>all</color> ");
        }
    }
    // The host's own line goes the same way.
    s.chat.clear();
    ASSERT_TRUE(s.w.manager->SendChat("from the host"));
    s.w.runtime.RunFor(0.3);
    ASSERT_EQ(s.chat.size(), 1u);
    EXPECT_EQ(s.chat[0].first, "Host");
}

TEST(NetworkPlayerObject, TheOwnersInputMovesItsObjectOnTheHostAndAnInventedPoseIsIgnored) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    const uint32_t aObject = s.ObjectOf(a);
    NetworkVehicleInputData in;
    in.Position = eng::Vector3(10, 2, -30);
    in.Rotation = eng::Quat::Euler(0, 45, 0);
    in.Rpm = 180;
    a.input = EncodeVehicleInput(in);
    s.w.runtime.RunFor(0.5);
    const NetworkObject* o = s.runner->Find(aObject);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->position, in.Position);
    ASSERT_GE(o->state.size(), 3u);
    EXPECT_EQ(o->state[kStateRpm], 180);
    // The others see it too.
    EXPECT_EQ(a.runner->Find(aObject)->position, in.Position);
    // Steering and dirt come by their RPC, clamped to the scale.
    ASSERT_TRUE(a.runner->Rpc(aObject, kRpcUpdateVehicleState, std::vector<uint8_t>{255, 40}));
    s.w.runtime.RunFor(0.3);
    EXPECT_EQ(s.runner->Find(aObject)->state[kStateSteering], 250);
    EXPECT_EQ(s.runner->Find(aObject)->state[kStateDirt], 40);
    // An invented pose, or a state cut short, never reaches the object: its sender is cut, and
    // the others last saw the object where its owner last put it.
    TestPeer& watcher = s.Join("watcher");
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k ? "a state cut short" : "a pose that is not a number");
        TestPeer& bad = k ? s.Join("short") : a;
        const uint32_t badObject = s.ObjectOf(bad);
        bad.input = EncodeVehicleInput(in);
        s.w.runtime.RunFor(0.5);
        ASSERT_TRUE(watcher.runner->Find(badObject));
        if (k) {
            ASSERT_TRUE(bad.runner->Rpc(badObject, kRpcUpdateVehicleState, std::vector<uint8_t>{1}));
        } else {
            std::vector<uint8_t> nan = bad.input;
            const float notANumber = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(nan.data(), &notANumber, 4);
            bad.input = nan;
        }
        const NetworkObject* seen = watcher.runner->Find(badObject);
        ASSERT_NE(seen, nullptr);
        const std::vector<uint8_t> stateBefore = seen->state;
        bool moved = false, changed = false;
        for (int step = 0; step < 30 && watcher.runner->Find(badObject); ++step) {
            s.w.runtime.RunFor(1.0 / 60.0);
            if (const NetworkObject* o = watcher.runner->Find(badObject)) {
                moved = moved || !(o->position == in.Position);
                changed = changed || o->state != stateBefore;
            }
        }
        EXPECT_FALSE(moved);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(s.WasCut(bad));
        EXPECT_FALSE(s.WasCut(watcher));
    }
    // The host's own object follows its own input.
    const NetworkObject* mine = s.runner->Find(s.HostObject());
    ASSERT_NE(mine, nullptr);
    EXPECT_FLOAT_EQ(mine->position.y, 10000.0f);
}

TEST(NetworkPlayerObject, ANewPlayerTakesTheSpawnPointAPlayerWhoLeftHadNeverOneInUse) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    TestPeer& b = s.Join("b");
    TestPeer& c = s.Join("c");
    auto slot = [&](const TestPeer& p) { return s.w.manager->spawnSlotsServer.at(p.runner->LocalPlayer().id); };
    EXPECT_EQ(slot(a), 1);
    EXPECT_EQ(slot(b), 2);
    EXPECT_EQ(slot(c), 3);
    b.runner->Shutdown();
    ASSERT_TRUE(s.w.runtime.RunUntil([&] { return s.runner->ActivePlayerCount() == 3; }, 3.0));
    TestPeer& d = s.Join("d");
    EXPECT_EQ(slot(d), 2);
    EXPECT_EQ(s.w.manager->SpawnPointIndex(s.runner->LocalPlayer()), 0u);
    EXPECT_EQ(s.w.manager->SpawnPointIndex(d.runner->LocalPlayer()), 2u);
}

// A host alone (one whose session moved to it, its truck already on the map, or one still in
// "Home") has no one else's data coming to list it by.
TEST(NetworkPlayerObject, ThePlayersOwnNameIsListedOnceItsDataIsOut) {
    ManagerWorld w;
    std::vector<std::vector<std::string>> lists;
    w.manager->OnPlayerListEvent.Subscribe([&](const std::vector<std::string>& names) { lists.push_back(names); });
    w.manager->localPlayerData = [] { return Player("Alone", "pickup"); };
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
    ASSERT_TRUE(r && r->ok);
    w.runtime.RunFor(0.5);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back(), std::vector<std::string>{"Alone"});
}

TEST(NetworkPlayerObject, ALeavingPlayersObjectLeavesTheListAndTheOwnObjectIsClearedOnLeaving) {
    HostedSession s;
    TestPeer& a = s.Join("a");
    ASSERT_EQ(s.w.manager->spawnedPlayerObjects.size(), 2u);
    a.runner->Shutdown();
    ASSERT_TRUE(s.w.runtime.RunUntil([&] { return s.w.manager->spawnedPlayerObjects.size() == 1u; }, 3.0));
    bool left = false;
    s.w.manager->LeaveRoom([&] { left = true; });
    EXPECT_TRUE(left);
    s.w.runtime.RunFor(0.1);
    EXPECT_EQ(s.w.manager->networkPlayerObject.Get(), nullptr);
    EXPECT_TRUE(s.w.manager->spawnedPlayerObjects.empty());
}

// The manager joins a session a test peer hosts.
TEST(NetworkPlayerObject, AClientTakesAPlayersDataOnlyFromTheHost) {
    ManagerWorld w;
    w.manager->localPlayerData = [] { return Player("Me", "pickup"); };
    TestPeer& host = w.OtherHost("7777");
    RegisterPlayerRpcs(*host.runner);
    // The test host spawns player objects as the manager would.
    std::map<int32_t, uint32_t> objects;
    auto spawnFor = [&](PlayerRef p) {
        NetworkObject* o = host.runner->Spawn("NetworkPlayerObject", eng::Vector3(0, 10000, 1000.0f * (objects.size() + 1)),
                                              eng::Quat::Identity(), p, 3);
        ASSERT_NE(o, nullptr);
        objects[p.id] = o->id;
        host.runner->SetPlayerObject(p, o->id);
    };
    spawnFor(host.runner->LocalPlayer());
    TestPeer& rogue = w.AddSignedIn("rogue");
    rogue.Start(JoinArgs("7777", {{"version", eng::Application::Version()}}));
    ASSERT_TRUE(w.runtime.RunUntil([&] { return rogue.result.has_value(); }, 3.0));
    spawnFor(rogue.runner->LocalPlayer());
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Client, "", false, "7777", cb); });
    ASSERT_TRUE(r && r->ok);
    SessionRunner* mine = w.manager->Runner();
    spawnFor(mine->LocalPlayer());
    w.runtime.RunFor(0.5);
    NetworkPlayerObject* hostCopy = w.manager->PlayerObjectOf(host.runner->LocalPlayer());
    ASSERT_NE(hostCopy, nullptr);
    // The manager asks the host for the data of the players it does not own.
    bool asked = false;
    for (const auto& rpc : host.rpcs) asked = asked || (rpc.rpc == kRpcGetVehicleDataJSON && rpc.object == objects[host.runner->LocalPlayer().id]);
    EXPECT_TRUE(asked);
    // A reply key from another player is refused; the host's is taken.
    rogue.runner->SendReliableDataToPlayer(mine->LocalPlayer(), PlayerDataReplyKey(hostCopy->playerObjectID),
                                           Bytes(eng::Json::Write(Player("Impostor", "pickup"))));
    w.runtime.RunFor(0.3);
    EXPECT_TRUE(hostCopy->PlayerDataJSON.empty());
    host.runner->SendReliableDataToPlayer(mine->LocalPlayer(), PlayerDataReplyKey(hostCopy->playerObjectID),
                                          Bytes(eng::Json::Write(Player("Real host", "pickup"))));
    w.runtime.RunFor(0.3);
    EXPECT_EQ(hostCopy->playerData.nickname, "Real host");
    // The client's own object uploads its data to the host once.
    int uploads = 0;
    for (const auto& d : host.data) uploads += d.key == PlayerDataUploadKey && d.sender == mine->LocalPlayer().id;
    EXPECT_EQ(uploads, 1);
    // And hands in a 29-byte input record each tick.
    ASSERT_TRUE(host.ticks.count(objects[mine->LocalPlayer().id]));
    EXPECT_EQ(host.ticks[objects[mine->LocalPlayer().id]].size(), kVehicleInputBytes);
}

}  // namespace
}  // namespace offroad
